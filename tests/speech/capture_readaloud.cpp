// Picture of the reader reading a page aloud, the spoken word lit, for the
// documentation. Run under a 1920 x 1080 X server; see capture_readaloud.sh.
#include "common/dialogs.h"
#include "common/textfile.h"
#include "lecteur/lecteur.h"
#include "lecteur/speech/readaloud.h"
#include "lecteur/unit2.h"
#include "maitre/marking/marking.h"
#include "tests/support/localwebspace.h"
#include "tests/support/readercapture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

// Builds a small illustrated page in a temporary web space, opens it in the reader's window
// through the same fields and button a user has, and leaves the picture to captureWhenLit, which
// is given the output path. The page, its style sheet and its images are all written before the
// window navigates, since the address is loaded over HTTP from that folder. The exit code is 2
// without an output argument, 1 if the web space does not start and 3 on timeout; otherwise it is
// whatever ends the event loop.
int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: capture_readaloud sortie.png");
        return 2;
    }
    // Resolved before the current directory changes below: sortie.png given from /home/a must stay
    // /home/a/sortie.png, not land in the temporary folder that is deleted on exit.
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir dir;
    // Set before the base URL is written and the window is built, so that configuration found
    // through this variable stays in the temporary folder.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QDir::setCurrent(dir.path());
    orvane::Dialogs::setTestMode(true);
    // The reader opens web pages only: the page is served as on the school's web space.
    LocalWebSpace space;
    if (!space.start())
        return 1;
    orvane::reader::writeBaseUrlSetting(space.publicBaseUrl());
    // The slashes at both ends let the same string follow the disk root and the base URL, and take
    // a file name directly.
    const QString pupilPath = QStringLiteral("/Quenela_LYON_LES_PRES_CM1/Martin_Lea_MAIL/");
    const QDir folder(space.root() + pupilPath);
    QDir().mkpath(folder.path());

    const QString reserve = QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/");
    const QStringList text = {QStringLiteral("Le petit loup joue dans la forêt avec ses amis."),
                              QStringLiteral("Il court, il saute et il chante une chanson."),
                              QStringLiteral("Le soir, il rentre chez lui et il dort."),
                              QStringLiteral("Demain, il partira encore à l'aventure !")};
    QStringList lines = orvane::readLines(reserve + QStringLiteral("entete.html"));
    lines << QStringLiteral("<img src=\"loup.jpg\"  width=\"70\" height= \"70\">");
    for (const QString& l : text)
        lines << l + QStringLiteral("<br>");
    lines << orvane::readLines(reserve + QStringLiteral("FinFichier.html"));
    // Marking runs on the assembled page, header and footer included, not on the bare sentences.
    lines = orvane::wordMarkedPage(lines, orvane::WordMarking::SyllableColours);
    orvane::writeLines(folder.filePath(QStringLiteral("Le loup.html")), lines);
    QStringList css = orvane::readLines(reserve + QStringLiteral("style.css"));
    css[20] = QStringLiteral(" font-size: 160%; ");
    css[23] = QStringLiteral(" line-height: 44px; ");
    orvane::writeLines(folder.filePath(QStringLiteral("style.css")), css);
    QFile::copy(reserve + QStringLiteral("fond.jpg"), folder.filePath(QStringLiteral("fond.jpg")));
    QFile::copy(reserve + QStringLiteral("Cartes/renard.jpg"),
                folder.filePath(QStringLiteral("loup.jpg")));

    orvane::reader::TForm2 form;
    form.showMaximized();
    // Called before the click that starts loading, so it is in place when the page arrives.
    captureWhenLit(app, form, 13, output);
    form.Edit5->setText(QStringLiteral("LYON"));
    form.Edit6->setText(QStringLiteral("LES_PRES"));
    form.Edit3->setText(QStringLiteral("CM1"));
    // The space in the file name written above is percent-encoded here.
    form.Edit7->setText(space.publicBaseUrl() + pupilPath + QStringLiteral("Le%20loup.html"));
    form.Button4->click();
    // Ends the run after 90 seconds if nothing else has, so a page that never loads cannot hang
    // it.
    QTimer::singleShot(90000, &app, [&] { app.exit(3); });
    return app.exec();
}
