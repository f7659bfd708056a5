// Read-aloud in the reader, measured end to end on a page in the web engine:
// time from the click on « Écouter » to the first audio, and for each word
// how long after its audio the page lights it. Offscreen; without a sound
// card the player runs on its silent clock, at the audio's pace.
//   orvane_measure_readaloud page.html [vitesse]
#include "lecteur/speech/readaloud.h"
#include "lecteur/speech/speechplayer.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s page.html [vitesse]\n", argv[0]);
        return 2;
    }
    QWidget form;
    form.resize(1320, 772);
    auto* view = new QWebEngineView(&form);
    view->setGeometry(8, 48, 817, 705);
    orvane::reader::ReadAloud readAloud(view, &form);
    const bool sound = orvane::speech::SpeechPlayer::hasSoundOutput();
    readAloud.setSilentClock(!sound);
    if (argc > 2)
        readAloud.TrackBarVitesse->setValue(int(QString::fromLocal8Bit(argv[2]).toDouble() * 100));
    form.show();

    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    view->setUrl(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1]), QDir::currentPath()));
    loop.exec();

    int words = 0;
    QObject::connect(&readAloud, &orvane::reader::ReadAloud::wordLit, [&] { ++words; });
    QObject::connect(&readAloud, &orvane::reader::ReadAloud::stateChanged, [&] {
        if (readAloud.state() == orvane::reader::ReadAloud::State::Stopped ||
            readAloud.state() == orvane::reader::ReadAloud::State::Stepping)
            QTimer::singleShot(200, &loop, &QEventLoop::quit);
    });
    // The pupil clicks once the page is shown, not in the same millisecond.
    QTimer::singleShot(500, readAloud.ButtonEcouter, &QPushButton::click);
    loop.exec();

    QList<qint64> ecarts = readAloud.highlightLags();
    std::sort(ecarts.begin(), ecarts.end());
    qint64 somme = 0;
    for (qint64 e : ecarts)
        somme += e;
    std::printf("sortie : %s\n", sound ? "carte son" : "horloge silencieuse (pas de carte son)");
    std::printf("mots de la page : %d, mots eclaires : %d\n", readAloud.wordCount(), words);
    std::printf("du clic au premier son : %lld ms\n",
                static_cast<long long>(readAloud.firstSoundDelay()));
    if (!ecarts.isEmpty())
        std::printf("ecart surlignage/son : moyen %lld ms, median %lld ms, 95 %% %lld ms, "
                    "max %lld ms\n",
                    static_cast<long long>(somme / ecarts.size()),
                    static_cast<long long>(ecarts.at(ecarts.size() / 2)),
                    static_cast<long long>(ecarts.at(ecarts.size() * 95 / 100)),
                    static_cast<long long>(ecarts.last()));
    return 0;
}
