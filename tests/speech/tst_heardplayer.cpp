// The player on a real sound server (PulseAudio on a null sink, started by
// the test): the position it calls heard and the moments of its word events
// follow what the server plays, as its monitor records it sample for sample.
#include "lecteur/speech/espeakengine.h"
#include "lecteur/speech/speechplayer.h"
#include "tests/speech/heardclock.h"
#include "tests/speech/soundserver.h"

#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

using namespace orvane::speech;

namespace {

const QString kText = QStringLiteral("Le petit chat dort sur le tapis du salon. Il rêve à une "
                                     "souris grise qui danse dans le jardin.");

// The words of a text without apostrophes or hyphens: its runs of letters.
QList<SpokenWord> wordsOf(const QString& text) {
    QList<SpokenWord> words;
    int start = -1;
    for (int i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && text.at(i).isLetter();
        if (letter && start < 0) {
            start = i;
        } else if (!letter && start >= 0) {
            words.append({start, i - start});
            start = -1;
        }
    }
    return words;
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// A moment of the reading: our clock (µs) and a time in the audio (ms).
struct Moment {
    qint64 us = 0;
    qint64 audioMs = 0;
};

} // namespace

class TestHeardPlayer : public QObject {
    Q_OBJECT
    SoundServer server;
    EspeakEngine engine;

    // What is heard at each moment that is loud enough to be found in the
    // recording: our clock (µs) and the audio time heard then (ms).
    QList<QPair<qint64, double>> heardAt(const heard::MonitorRecorder& rec,
                                         const QByteArray& reference,
                                         const QList<Moment>& moments) {
        QList<QPair<qint64, double>> out;
        for (const Moment& m : moments) {
            const qint64 expected = m.audioMs * engine.sampleRate() / 1000;
            const qint64 k = heard::referenceSampleAt(rec, reference, m.us, expected, 150);
            if (k >= 0)
                out.append({m.us, double(k) * 1000.0 / engine.sampleRate()});
        }
        return out;
    }

    // How far each moment's audio time is ahead of what is heard then (ms),
    // from the nearest moment found in the recording (within 40 ms).
    static QList<double> ahead(const QList<Moment>& moments,
                               const QList<QPair<qint64, double>>& heard) {
        QList<double> out;
        for (const Moment& m : moments) {
            const auto near = std::min_element(heard.begin(), heard.end(), [&](auto a, auto b) {
                return std::abs(a.first - m.us) < std::abs(b.first - m.us);
            });
            if (near != heard.end() && std::abs(near->first - m.us) <= 40000)
                out.append(double(m.audioMs) - near->second - double(m.us - near->first) / 1000.0);
        }
        return out;
    }

private slots:
    void initTestCase() {
        QString why;
        if (!server.start(&why))
            QSKIP(qPrintable(QStringLiteral("no PulseAudio server can be started: ") + why));
        QVERIFY(engine.start(nullptr));
        QVERIFY(SpeechPlayer::hasSoundOutput());
    }

    void cleanupTestCase() { server.stop(); }

    void positionAndWordsFollowWhatIsPlayed() {
        QByteArray reference; // the same text said into memory
        QVERIFY(engine.speak(kText, wordsOf(kText), 1.0, [&](const QByteArray& pcm, auto&, auto&) {
            reference += pcm;
            return true;
        }));
        heard::MonitorRecorder rec(engine.sampleRate());
        QVERIFY(rec.start());
        QTRY_VERIFY_WITH_TIMEOUT(rec.sampleCount() > engine.sampleRate() / 5, 15000);

        SpeechPlayer player(&engine);
        QList<Moment> positions, words;
        QTimer probe;
        probe.setInterval(15);
        connect(&probe, &QTimer::timeout, this, [&] {
            const qint64 us = heard::nowUs();
            if (player.isPlaying() && player.positionMs() > 0)
                positions.append({us, player.positionMs()});
        });
        connect(&player, &SpeechPlayer::wordReached, this, [&](int, qint64 ms) {
            words.append({heard::nowUs(), ms});
        });
        QSignalSpy finished(&player, &SpeechPlayer::finished);
        probe.start();
        QVERIFY(player.play(kText, wordsOf(kText), 1.0));
        QVERIFY(finished.wait(60000));
        probe.stop();
        // The last moments reach the recording.
        const qint64 last = heard::nowUs();
        QTRY_VERIFY_WITH_TIMEOUT(rec.playedUs(rec.sampleCount()) > last + 300000, 10000);

        const auto heard = heardAt(rec, reference, positions);
        const QList<double> position = ahead(positions, heard);
        const QList<double> word = ahead(words, heard);
        rec.stop();
        QVERIFY2(position.size() > 30 && word.size() > 8,
                 qPrintable(QStringLiteral("%1 moments, %2 words placed in the recording")
                                .arg(position.size())
                                .arg(word.size())));
        qInfo("position ahead of what is heard: median %.1f ms; words: median %.1f, most %.1f ms",
              median(position), median(word), *std::max_element(word.begin(), word.end()));
        // The position is what is heard, not what is handed over less a buffer.
        QVERIFY2(std::abs(median(position)) <= 6, qPrintable(QString::number(median(position))));
        // A word is lit when it is heard: not before, and not a tick late.
        QVERIFY2(*std::max_element(word.begin(), word.end()) <= 20,
                 qPrintable(QString::number(*std::max_element(word.begin(), word.end()))));
        QVERIFY2(median(word) >= -8, qPrintable(QString::number(median(word))));
    }

    // Paused, the server plays nothing more and the position holds; resumed,
    // it goes on from there.
    void pauseHoldsThePosition() {
        const QString text = kText.repeated(3);
        SpeechPlayer player(&engine);
        QSignalSpy words(&player, &SpeechPlayer::wordReached);
        QVERIFY(player.play(text, wordsOf(text), 1.0));
        QTRY_VERIFY_WITH_TIMEOUT(words.size() >= 3, 20000);
        player.pause();
        const qint64 at = player.positionMs();
        const qsizetype held = words.size();
        QTest::qWait(600);
        QCOMPARE(words.size(), held);
        QVERIFY2(std::abs(player.positionMs() - at) <= 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(at).arg(player.positionMs())));
        player.resume();
        QTRY_VERIFY_WITH_TIMEOUT(words.size() > held, 20000);
        // Nothing was skipped: the word after the pause is the next one.
        QCOMPARE(words.at(held).at(0).toInt(), words.at(held - 1).at(0).toInt() + 1);
        QVERIFY(player.positionMs() >= at);
        player.stop();
    }
};

QTEST_GUILESS_MAIN(TestHeardPlayer)
#include "tst_heardplayer.moc"
