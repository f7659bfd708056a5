// Picture of the layout editor on a marked page, for the documentation.
// Run from a workspace folder holding reserve/ (style.css, entete.html,
// FinFichier.html, fond.jpg, one card) under a 1920 x 1080 X server; see
// capture_editor.sh.
#include "common/dialogs.h"
#include "common/gui.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/registry/unit2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

using namespace orvane;

// Lays out one pupil folder, writes a page there, opens the editor on it with three boxes ticked
// and saves a picture of the screen once the page has loaded. The exit code tells the calling
// script what happened: 0 picture saved, 1 saving failed, 2 no output name given, 3 nothing after
// 60 seconds.
int main(int argc, char** argv) {
    prepareWebEngineEnvironment();
    // Qt WebEngine needs shared OpenGL contexts, and Qt takes the attribute into account only if
    // it is set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: capture_editor sortie.png");
        return 2;
    }
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    Dialogs::setTestMode(true); // no start-up message box in the picture

    const QString reserve = reserveFolder();
    const QString pupil =
        workspaceRoot() + QStringLiteral("/LYON_ECOLE_CM1/lecteurs/Dupont_Jean_jean@x.fr/");
    QDir().mkpath(pupil);
    // QFile::copy refuses to overwrite, so the copy of an earlier run is removed first; otherwise
    // a changed reserve would not show in the picture.
    for (const char* name : {"style.css", "fond.jpg"}) {
        QFile::remove(pupil + QLatin1String(name));
        QFile::copy(reserve + QLatin1String(name), pupil + QLatin1String(name));
    }
    QFile::remove(pupil + QStringLiteral("Le loup.jpg"));
    QFile::copy(reserve + QStringLiteral("Cartes/carte.jpg"),
                pupil + QStringLiteral("Le loup.jpg"));
    const QStringList text = {QStringLiteral("Le petit loup joue dans la forêt avec ses amis."),
                              QStringLiteral("Il court, il saute et il chante une chanson."),
                              QStringLiteral("Le soir, il rentre chez lui et il dort."),
                              QStringLiteral("Demain, il partira encore à l'aventure !")};
    const QString page = pupil + QStringLiteral("Le loup.html");
    writePageLines(page, buildTextPage(readLines(reserve + QStringLiteral("entete.html")),
                                       QStringLiteral("Le loup.jpg"), keptTextLines(text),
                                       readLines(reserve + QStringLiteral("FinFichier.html"))));

    // Declared before the editor and so destroyed after it, because the editor works on the
    // context this form hands out.
    TForm2 registry;
    registry.Label1->setText(pupil);
    registry.Edit5->setText(page);
    TForm1 editor(registry.pupilContext());
    editor.show();
    // click() and not setChecked(), since a box that reacts to clicks runs nothing when code sets
    // its state.
    editor.CheckBox2->click(); // syllables in colour
    editor.CheckBox3->click(); // highlight
    editor.Dysfont->click();

    QObject::connect(editor.WebBrowser1, &QWebEngineView::loadFinished, &app, [&] {
        // The load signal comes before the view has necessarily painted, hence the 2.5 second
        // delay before the screen is grabbed.
        QTimer::singleShot(2500, &app, [&] {
            const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
            app.exit(shot.save(output) ? 0 : 1);
        });
    });
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}
