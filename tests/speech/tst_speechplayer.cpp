// The player with the real espeak-ng engine: word events follow the audio
// position, pause holds them, stop ends everything, and a missing sound
// output is said in French without hanging.
#include "lecteur/speech/espeakengine.h"
#include "lecteur/speech/speechplayer.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace orvane::speech;

namespace {

// Keeps "d'une" as one word, so kText counts eight words.
QList<SpokenWord> wordsOf(const QString& text) {
    QList<SpokenWord> words;
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}'-]+"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        words.append({int(m.capturedStart()), int(m.capturedLength())});
    }
    return words;
}

const QString kText = QStringLiteral("Le chat dort. Il rêve d'une souris grise.");

} // namespace

// The engine is a member and each player a local of its test, so the engine outlives every player
// that holds its pointer.
class TestSpeechPlayer : public QObject {
    Q_OBJECT
    EspeakEngine engine;

private slots:
    void initTestCase() { QVERIFY(engine.start(nullptr)); }

    void wordsComeWhenTheirAudioIsHeard() {
        SpeechPlayer player(&engine);
        // Chosen before play(), so the test needs no sound output. The last test leaves the
        // default and expects play() to fail where there is none.
        player.setOutput(SpeechPlayer::Output::SilentClock);
        QList<int> order;
        bool early = false;
        // Compares each word's time with the position at the moment the signal arrives. Once one
        // word comes too soon, early stays true until the check at the end.
        connect(&player, &SpeechPlayer::wordReached, this, [&](int index, qint64 ms) {
            order << index;
            early = early || ms > player.positionMs();
        });
        // The spies are connected before play(), or a signal sent during that call would be
        // missed.
        QSignalSpy finished(&player, &SpeechPlayer::finished);
        QSignalSpy started(&player, &SpeechPlayer::audioStarted);
        // Events count from the first word given.
        QVERIFY(player.play(kText, wordsOf(kText), 1.5, 10));
        // Runs the event loop until the signal comes, at most 30 s. Only a signal sent after the
        // wait begins counts.
        QVERIFY(finished.wait(30000));
        QCOMPARE(started.size(), 1);
        // Eight words counted from 10 give 10 to 17. Comparing the whole list also catches a
        // missing, repeated or swapped word.
        QCOMPARE(order, QList<int>({10, 11, 12, 13, 14, 15, 16, 17}));
        QVERIFY(!early);
        QVERIFY(player.firstAudioMs() >= 0);
        QVERIFY(!player.isPlaying());
    }

    void pauseHoldsTheWordsAndStopEndsThem() {
        SpeechPlayer player(&engine);
        player.setOutput(SpeechPlayer::Output::SilentClock);
        QSignalSpy words(&player, &SpeechPlayer::wordReached);
        QSignalSpy finished(&player, &SpeechPlayer::finished);
        // Half speed spreads the words out, so that some are still to come after the pause; the
        // check after resume() needs at least one.
        QVERIFY(player.play(kText, wordsOf(kText), 0.5));
        QTRY_VERIFY_WITH_TIMEOUT(words.size() >= 2, 20000);
        player.pause();
        QVERIFY(player.isPaused());
        const qsizetype held = words.size();
        const qint64 at = player.positionMs();
        // The event loop runs during this wait, so a timer or queued signal that ignored the pause
        // would have time to move the count or the position.
        QTest::qWait(700);
        QCOMPARE(words.size(), held);
        QCOMPARE(player.positionMs(), at);
        player.resume();
        QTRY_VERIFY_WITH_TIMEOUT(words.size() > held, 20000);
        player.stop();
        // Counted after stop(), so only words that come later would break the comparison.
        const qsizetype stopped = words.size();
        QTest::qWait(500);
        QCOMPARE(words.size(), stopped);
        // finished means the text was spoken to its end: stop() must not send it, neither at once
        // nor during the wait.
        QCOMPARE(finished.size(), 0);
    }

    // A new text stops the one being spoken at once.
    void playAgainReplacesTheText() {
        SpeechPlayer player(&engine);
        player.setOutput(SpeechPlayer::Output::SilentClock);
        QList<int> order;
        connect(&player, &SpeechPlayer::wordReached, this, [&](int i, qint64) { order << i; });
        QSignalSpy finished(&player, &SpeechPlayer::finished);
        // Twenty copies make 160 words, so the second play() comes while the first text is still
        // being spoken.
        const QString longText = kText.repeated(20);
        QVERIFY(player.play(longText, wordsOf(longText), 1.0));
        QTRY_VERIFY_WITH_TIMEOUT(!order.isEmpty(), 20000);
        // No event loop runs between this and play(), so from here on the list shows what comes
        // after the change. A leftover word of the long text would add an entry beside 100.
        order.clear();
        QVERIFY(
            player.play(QStringLiteral("Bonjour."), wordsOf(QStringLiteral("Bonjour.")), 1.5, 100));
        QVERIFY(finished.wait(20000));
        QCOMPARE(order, QList<int>{100});
    }

    void noSoundOutputIsSaidInFrench() {
        // The failure can only be seen on a machine without sound output; elsewhere the test is
        // skipped, not passed.
        if (SpeechPlayer::hasSoundOutput())
            QSKIP("this machine has a sound output");
        SpeechPlayer player(&engine);
        QSignalSpy failed(&player, &SpeechPlayer::failed);
        QVERIFY(!player.play(kText, wordsOf(kText), 1.0));
        // Read with no event loop in between: failed must be sent once, during play() itself.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("Pas de sortie son : branche un casque ou des haut-parleurs."));
        QVERIFY(!player.isPlaying());
    }
};

// Gives a QCoreApplication without a GUI; its event loop is what the waits above run.
QTEST_GUILESS_MAIN(TestSpeechPlayer)
#include "tst_speechplayer.moc"
