// Pictures of the teacher's program for the documentation: the registry
// window after three registrations against a local web space, then the
// import form with a text pasted. Run under a 1920 x 1080 X server; see
// capture_maitre.sh.
#include "maitre/import/unit3.h"
#include "maitre/registry/unit2.h"
#include "tests/publication/publicationfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Drives the teacher's windows as a user would and saves two screen pictures, to the paths given
// as arguments. A throwaway workspace is filled and made current before the registry form is
// built; the class and pupils are then typed in, and the first picture is taken only if no dialog
// message was recorded. The second comes from a callback running inside the import form's modal
// loop. Each kind of failure ends the run with its own non-zero exit code.
const QString kText = QStringLiteral("Le loup et l'agneau\n"
                                     "Un agneau se désaltérait dans le courant d'une onde pure.\n"
                                     "Un loup survient à jeun, qui cherchait aventure,\n"
                                     "et que la faim en ces lieux attirait.\n"
                                     "« Qui te rend si hardi de troubler mon breuvage ? »\n"
                                     "dit cet animal plein de rage.");

// The window as the X server shows it.
bool grab(QWidget* window, const QString& path) {
    // qWait keeps the event loop running, so pending paints are done before the screen is read.
    QTest::qWait(1500);
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).save(path);
}

// Replaces whatever the field held; inserting the string whole spares accented letters a key code
// each. Return then submits the field as a user would.
void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

int main(int argc, char** argv) {
    fixture::configHome();
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: capture_maitre maitre.png import.png");
        return 2;
    }
    // Made absolute now, because the current directory changes below and a relative path would
    // then land in the temporary workspace.
    const QString maitrePng = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString importPng = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    fixture::prepareRun();
    LocalWebSpace space;
    if (!space.start())
        return 3;
    fixture::useWebSpace(space);

    // A new workspace with the real reserve.
    QTemporaryDir ws(QDir::tempPath() + QStringLiteral("/Orvane-XXXXXX"));
    const QString from = QStringLiteral(ORVANE_SOURCE_DIR "/resources/");
    QDirIterator it(from + QStringLiteral("reserve"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Cutting the prefix, final slash included, keeps the subfolders:
        // resources/reserve/Cartes/chat.jpg becomes reserve/Cartes/chat.jpg in the workspace.
        const QString target = ws.path() + QLatin1Char('/') + source.mid(from.size());
        // QFile::copy does not create missing folders.
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
    QDir::setCurrent(ws.path());

    TForm2 registry;
    registry.show();
    if (!QTest::qWaitForWindowExposed(&registry))
        return 3;
    type(registry.Edit8, QStringLiteral("Lyon"));
    type(registry.Edit9, QStringLiteral("École Les Prés"));
    type(registry.Edit3, QStringLiteral("CM1"));
    const QStringList pupils[] = {{"Durand", "Paul", "paul.durand@exemple.fr"},
                                  {"Benali", "Inès", "ines.benali@exemple.fr"},
                                  {"Martin", "Léa", "lea.martin@exemple.fr"}};
    for (const QStringList& p : pupils) {
        type(registry.Edit1, p[0]);
        type(registry.Edit2, p[1]);
        type(registry.Edit4, p[2]);
        registry.Button1->click();
    }
    if (!orvane::Dialogs::shownMessages().isEmpty()) {
        qWarning("%s", qPrintable(orvane::Dialogs::shownMessages().join('\n')));
        return 4;
    }
    if (!grab(&registry, maitrePng))
        return 5;

    // The import form, modal, with the text pasted.
    bool saved = false;
    // Queued before the click on Button2, which does not return while the modal form is open; the
    // timer fires inside that form's loop.
    QTimer::singleShot(0, &app, [&] {
        auto* form = qobject_cast<TForm3*>(QApplication::activeModalWidget());
        if (!form)
            return;
        QGuiApplication::clipboard()->setText(kText);
        form->Button7->click();
        saved = grab(form, importPng);
        // Ends the modal loop, so that the click returns and saved can be read.
        form->reject();
    });
    registry.Button2->click();
    return saved ? 0 : 6;
}
