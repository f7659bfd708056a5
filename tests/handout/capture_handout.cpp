// Draws docs/donner.png: « Donner ce texte à… » on a class of five pupils,
// two of them ticked. Not a test: run it from the source root,
//   QT_QPA_PLATFORM=offscreen BUILD/tests/handout/capture_handout docs/donner.png
#include "common/textfile.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/handout/handoutdialog.h"
#include "maitre/import/importfiles.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>

using namespace orvane;

// Builds a throwaway class in a temporary folder, saves one text for the first pupil, then opens
// the dialog on that page and grabs it as an image. Returns 2 without an output path, 1 if the
// image cannot be saved, 0 otherwise.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    // Resolved before setCurrent below: a relative docs/donner.png would otherwise land in the
    // temporary folder and vanish with it.
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString reserve = QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/");
    const QString cards = dir.path() + "/reserve/Cartes/";
    QDir().mkpath(cards);
    // Work on copies, because saving a text takes its card out of the stock.
    for (const QString& name : QDir(reserve + "Cartes").entryList(QDir::Files))
        QFile::copy(reserve + "Cartes/" + name, cards + name);
    const QString pupils = dir.path() + "/V_E_C/lecteurs/";
    for (const char* id : {"MARTIN_Lea_MAIL", "DUPONT_Paul_MAIL", "BERNARD_Zoe_MAIL",
                           "PETIT_Jules_MAIL", "ZOLA_Emile_MAIL"}) {
        QDir().mkpath(pupils + id);
        copyMissingTemplates(pupils + id + "/", reserve);
    }
    const QString source = pupils + "MARTIN_Lea_MAIL/";
    const QString page = source + "Le renard.html";
    // first() needs at least one card copied above.
    saveTextFiles({source,
                   QDir(cards).entryInfoList(QDir::Files).first().filePath(),
                   cards,
                   titleNames(page),
                   {QStringLiteral("Un renard roux traverse le champ.")}});
    PupilContext pupil;
    pupil.pupilFolder = source;
    pupil.pagePath = page;
    TFormDonner dialog(pupil);
    // Rows count only the other four pupils; the source pupil is not listed.
    for (int row : {0, 2})
        dialog.ListeEleves->item(row)->setCheckState(Qt::Checked);
    dialog.resize(360, 380);
    dialog.show();
    // Lets pending show and layout events run before the grab.
    QApplication::processEvents();
    return dialog.grab().save(out) ? 0 : 1;
}
