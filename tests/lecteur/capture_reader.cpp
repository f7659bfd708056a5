// Picture of the reader on a pupil's table of contents, as the teacher's
// program writes it, for the documentation. Offscreen, against the local web
// space:
//   capture_reader docs/lecteur.png
#include "common/dialogs.h"
#include "lecteur/lecteur.h"
#include "lecteur/unit2.h"
#include "maitre/import/importfiles.h"
#include "tests/support/fullhdscreen.h"
#include "tests/support/localwebspace.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

// Publishes four titles into a pupil's folder of a local web space, then opens that folder's table
// of contents in the reader's form and saves a grab of the window. The folder name on disk, the
// three place fields and the typed address all spell the same town, school, class and pupil, so
// they have to change together. The web windows are prepared before the application object exists,
// and the base address is stored before the form is built. The exit code is 2 for a wrong call, 1
// for a failure and 0 once the picture is saved.
int main(int argc, char* argv[]) {
    QTemporaryDir config;
    if (argc < 2 || !prepareWebWindows(config)) {
        qWarning("usage: capture_reader sortie.png");
        return 2;
    }
    QApplication app(argc, argv);
    // Made absolute before the current directory moves to a temporary one, or a relative path
    // would be saved there and deleted at exit.
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    orvane::Dialogs::setTestMode(true);

    LocalWebSpace space;
    if (!space.start())
        return 1;
    const QString reserve = ORVANE_SOURCE_DIR "/resources/reserve/";
    const QString folder = space.root() + "/Quenela_LYON_LES_PRES_CM1/Martin_Lea_MAIL/";
    QDir().mkpath(folder);
    // Four texts saved one after the other, as the import form does.
    const QList<QPair<QString, QString>> texts = {
        {QStringLiteral("Le loup et l'agneau"), QStringLiteral("renard.jpg")},
        {QStringLiteral("La rentrée des classes"), QStringLiteral("livre.jpg")},
        {QStringLiteral("Le jardin de grand-mère"), QStringLiteral("fleur.jpg")},
        {QStringLiteral("Le Chat botté"), QStringLiteral("chat.jpg")}};
    try {
        orvane::copyMissingTemplates(folder, reserve);
        for (const auto& [title, card] : texts) {
            const orvane::TitleNames names = orvane::titleNames(title);
            // The card takes the name that the entry line gives, since both come from the same
            // titleNames result.
            QFile::copy(reserve + "Cartes/" + card, folder + names.NomImage);
            orvane::writeTableOfContents(
                folder,
                orvane::tocEntryLine(names.NomImage, names.NomFichier, orvane::tocShownName(names)),
                names.NomFichier);
        }
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
        return 1;
    }

    QTemporaryDir data;
    QDir::setCurrent(data.path());
    orvane::reader::writeBaseUrlSetting(space.publicBaseUrl());
    orvane::reader::TForm2 form;
    // The window at its base size, as the other pictures of the documentation.
    form.setWindowState(Qt::WindowNoState);
    form.resize(1320, 772);
    form.show();
    form.Edit5->setText(QStringLiteral("LYON"));
    form.Edit6->setText(QStringLiteral("LES_PRES"));
    form.Edit3->setText(QStringLiteral("CM1"));
    form.Edit7->setText(space.publicBaseUrl() + "/Quenela_LYON_LES_PRES_CM1/Martin_Lea_MAIL/" +
                        orvane::kTocPageName);
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    if (!QTest::qWaitFor(
            [&] {
                return form.WebBrowser1->url().path().endsWith(orvane::kTocPageName) &&
                       !form.WebBrowser1->title().isEmpty();
            },
            60000))
        return 1;
    // The title can be known before the card pictures are painted, so events keep running two more
    // seconds.
    QTest::qWait(2000);
    const bool saved = form.grab().save(output);
    qInfo("%s: %s", qPrintable(output), saved ? "written" : "NOT written");
    return saved ? 0 : 1;
}
