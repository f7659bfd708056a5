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
    lecteur::LectureAVoixHaute lecture(view, &form);
    const bool sound = orvane::speech::SpeechPlayer::hasSoundOutput();
    lecture.setSilentClock(!sound);
    if (argc > 2)
        lecture.TrackBarVitesse->setValue(int(QString::fromLocal8Bit(argv[2]).toDouble() * 100));
    form.show();

    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    view->setUrl(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1]), QDir::currentPath()));
    loop.exec();

    int words = 0;
    QObject::connect(&lecture, &lecteur::LectureAVoixHaute::motSurligne, [&] { ++words; });
    QObject::connect(&lecture, &lecteur::LectureAVoixHaute::etatChange, [&] {
        if (lecture.etat() == lecteur::LectureAVoixHaute::Etat::Arret ||
            lecture.etat() == lecteur::LectureAVoixHaute::Etat::PasAPas)
            QTimer::singleShot(200, &loop, &QEventLoop::quit);
    });
    // The pupil clicks once the page is shown, not in the same millisecond.
    QTimer::singleShot(500, lecture.ButtonEcouter, &QPushButton::click);
    loop.exec();

    QList<qint64> ecarts = lecture.ecartsSurlignage();
    std::sort(ecarts.begin(), ecarts.end());
    qint64 somme = 0;
    for (qint64 e : ecarts)
        somme += e;
    std::printf("sortie : %s\n", sound ? "carte son" : "horloge silencieuse (pas de carte son)");
    std::printf("mots de la page : %d, mots eclaires : %d\n", lecture.nombreDeMots(), words);
    std::printf("du clic au premier son : %lld ms\n",
                static_cast<long long>(lecture.delaiPremierSon()));
    if (!ecarts.isEmpty())
        std::printf("ecart surlignage/son : moyen %lld ms, median %lld ms, 95 %% %lld ms, "
                    "max %lld ms\n",
                    static_cast<long long>(somme / ecarts.size()),
                    static_cast<long long>(ecarts.at(ecarts.size() / 2)),
                    static_cast<long long>(ecarts.at(ecarts.size() * 95 / 100)),
                    static_cast<long long>(ecarts.last()));
    return 0;
}
