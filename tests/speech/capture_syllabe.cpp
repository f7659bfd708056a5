// Picture of the reader reading aloud a page in « Sons en couleurs », the
// spoken word lit and, inside it, the band under the syllable being said,
// for the documentation. Run under a 1920 x 1080 X server; see
// capture_syllabe.sh.
#include "lecteur/speech/readaloud.h"
#include "lecteur/unit2.h"
#include "tests/speech/soundpage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWebEngineView>

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: capture_syllabe sortie.png");
        return 2;
    }
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    soundpage::PupilSpace space;
    const QString url =
        space.start() ? space.page(QStringLiteral("Le bateau"), soundpage::kText) : QString();
    if (url.isEmpty())
        return 1;

    orvane::reader::TForm2 form;
    orvane::reader::ReadAloud* readAloud = form.readAloud;
    readAloud->setSilentClock(true);
    form.showMaximized();
    bool started = false, shot = false;
    QObject::connect(form.WebBrowser1, &QWebEngineView::loadFinished, &app, [&](bool ok) {
        if (ok && !std::exchange(started, true))
            QTimer::singleShot(1000, readAloud->ButtonEcouter, &QPushButton::click);
    });
    // The second syllable of « bateau » (line 2): a syllable inside its word.
    QObject::connect(readAloud, &orvane::reader::ReadAloud::syllableLit, &app,
                     [&](int index, int syllable, const QString& written) {
                         if (shot || syllable != 1 ||
                             readAloud->spokenWord(index) != QStringLiteral("bateau"))
                             return;
                         shot = true;
                         qInfo("lit: « %s » in « %s »", qPrintable(written),
                               qPrintable(readAloud->spokenWord(index)));
                         readAloud->pauseOrResume();
                         QTimer::singleShot(800, &app, [&] {
                             const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(
                                 0, form.x(), form.y(), form.width(), form.height());
                             app.exit(picture.save(output) ? 0 : 1);
                         });
                     });
    form.Edit7->setText(url);
    form.Button4->click();
    QTimer::singleShot(90000, &app, [&] { app.exit(3); });
    return app.exec();
}
