// Picture of the reader reading a page aloud, the spoken word lit, for the
// documentation. Run under a 1920 x 1080 X server; see capture_lecture.sh.
#include "dialogs.h"
#include "lecteur.h"
#include "lectureavoixhaute.h"
#include "marking.h"
#include "textfile.h"
#include "unit2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

// Builds a small page in a temporary folder, opens it in the reader, starts the reading and takes
// the picture at a chosen word. Exit codes: 0 picture saved, 1 saving failed, 2 no output name
// given, 3 time ran out.
int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: capture_lecture sortie.png");
        return 2;
    }
    // Made absolute now, because the current folder changes just below and a relative name would
    // then point into the temporary folder.
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir dir;
    // Set before the base address is written, so that the setting goes into the temporary folder
    // and not into the user's own configuration.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QDir::setCurrent(dir.path());
    orvane::Dialogs::setTestMode(true);
    lecteur::writeBaseUrlSetting(QStringLiteral("http://ecole.example.fr"));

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
    lines = orvane::pageMotsMarques(lines, orvane::MarquageMots::SyllabesCouleurs);
    const QString page = dir.filePath(QStringLiteral("Le loup.html"));
    orvane::writeLines(page, lines);
    QStringList css = orvane::readLines(reserve + QStringLiteral("style.css"));
    css[20] = QStringLiteral(" font-size: 160%; ");
    css[23] = QStringLiteral(" line-height: 44px; ");
    orvane::writeLines(dir.filePath(QStringLiteral("style.css")), css);
    QFile::copy(reserve + QStringLiteral("fond.jpg"), dir.filePath(QStringLiteral("fond.jpg")));
    const QStringList cards = QDir(reserve + QStringLiteral("Cartes"))
                                  .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    // Without any card the page simply has no picture, and the run goes on.
    if (!cards.isEmpty())
        QFile::copy(reserve + QStringLiteral("Cartes/") + cards.first(),
                    dir.filePath(QStringLiteral("loup.jpg")));

    lecteur::TForm2 form;
    form.showMaximized();
    lecteur::LectureAVoixHaute* lecture = form.lecture;
    lecture->setSilentClock(true);
    form.WebBrowser1->setUrl(QUrl::fromLocalFile(page));
    // Loading goes on in the event loop, so connecting after setUrl does not miss the signal.
    QObject::connect(form.WebBrowser1, &QWebEngineView::loadFinished, &app, [&] {
        form.Edit7->setText(QStringLiteral("http://ecole.example.fr/Quenela_LYON_TILLEULS_CM1/"
                                           "Martin_Lea_MAIL/Le loup.html"));
        QTimer::singleShot(1000, lecture->ButtonEcouter, &QPushButton::click);
    });
    QObject::connect(lecture, &lecteur::LectureAVoixHaute::motSurligne, &app,
                     [&](int index, const QString&) {
                         // Words are counted from 0. The first sentence takes 0 to 9, then "Il" is
                         // 10, "court" 11, "il" 12 and "saute" 13, the word lit in the picture.
                         if (index != 13)
                             return;
                         // Paused first so that the word stays lit; the delay gives the window
                         // time to repaint.
                         lecture->pauseOuReprise();
                         QTimer::singleShot(800, &app, [&] {
                             const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
                                 0, form.x(), form.y(), form.width(), form.height());
                             app.exit(shot.save(output) ? 0 : 1);
                         });
                     });
    // Ends the run if the chosen word is never reached, for example when the page does not load.
    QTimer::singleShot(90000, &app, [&] { app.exit(3); });
    return app.exec();
}
