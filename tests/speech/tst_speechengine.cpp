// The espeak-ng engine speaks French into memory: real audio, one event per
// word in order, and a pace that follows the speed.
#include "lecteur/speech/espeakengine.h"

#include <QRegularExpression>
#include <QtTest>
#include <cmath>

using namespace orvane::speech;

namespace {

// Gathers one whole utterance: the sink's chunks joined end to end. Since ok starts false, only
// the engine's own result can turn it true.
struct Spoken {
    QByteArray pcm;
    QList<WordEvent> events;
    bool ok = false;
};

QList<SpokenWord> wordsOf(const QString& text) {
    QList<SpokenWord> words;
    // Apostrophes, straight or curly, and hyphens count as part of a word, so "d'une" and "a-t-il"
    // are one word each, while a lone ":" or "?" is none. The hyphen stands last in the class so
    // that it is literal and not a range.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}'\\x{2019}-]+"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        words.append({int(m.capturedStart()), int(m.capturedLength())});
    }
    return words;
}

Spoken speak(EspeakEngine& engine, const QString& text, double speed = 1.0) {
    Spoken s;
    // The sink writes into the local s by reference, so the result is complete only if every chunk
    // has arrived by the time speak returns.
    s.ok = engine.speak(text, wordsOf(text), speed,
                        [&](const QByteArray& pcm, const auto& events, const auto&) {
                            s.pcm += pcm;
                            s.events += events;
                            return true;
                        });
    return s;
}

// Loudness of native-endian 16-bit samples: samples of 300 and -300 give 300, where a plain mean
// would cancel to 0. Empty audio gives 0 instead of a division by zero, so it fails the loudness
// checks.
double rms(const QByteArray& pcm) {
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += double(samples[i]) * samples[i];
    return n ? std::sqrt(sum / n) : 0;
}

// Counts two bytes per sample, one channel. At 22050 Hz, 44100 bytes are 22050 samples, or 1000
// ms. Multiplying before dividing keeps the milliseconds; the rest is rounded down.
qint64 msOf(const EspeakEngine& engine, const QByteArray& pcm) {
    return pcm.size() / 2 * 1000 / engine.sampleRate();
}

// 27 words by wordsOf, with the awkward cases mixed in: elisions, hyphenated forms, a number, and
// punctuation standing between spaces.
const QString kPage = QStringLiteral(
    "Le petit chat dort sur le tapis. Il rêve d'une souris grise qui danse, "
    "puis il s'éveille : peut-être a-t-il faim ? Il mange 12 croquettes et vas-tu jouer ?");

} // namespace

class TestSpeechEngine : public QObject {
    Q_OBJECT
    EspeakEngine engine;

private slots:
    // Qt Test runs this once before the other slots and skips them if it fails. They all share the
    // engine started here.
    void initTestCase() {
        QString error;
        QVERIFY2(engine.start(&error), qPrintable(error));
        QVERIFY(engine.sampleRate() >= 8000);
    }

    void speaksEveryWordInOrderWithRisingTimes() {
        const Spoken s = speak(engine, kPage);
        QVERIFY(s.ok);
        QVERIFY2(rms(s.pcm) > 300, "the audio is silent");
        const qsizetype words = wordsOf(kPage).size();
        // The counts must match first: the loop then proves that event i is word i, and last()
        // below has an element to return.
        QCOMPARE(s.events.size(), words);
        for (int i = 0; i < s.events.size(); ++i) {
            QCOMPARE(s.events.at(i).word, i);
            if (i > 0)
                QVERIFY2(s.events.at(i).ms >= s.events.at(i - 1).ms,
                         qPrintable(QString::number(i)));
        }
        QVERIFY(s.events.last().ms < msOf(engine, s.pcm));
    }

    void audioGrowsWithTheText() {
        const Spoken one = speak(engine, QStringLiteral("Le chat dort."));
        const Spoken three = speak(engine, QStringLiteral("Le chat dort. Le chien aboie. "
                                                          "La souris danse sur la table."));
        QVERIFY(one.ok && three.ok);
        // Twelve words against three; asking only for double leaves room for the pauses and
        // differing word lengths.
        QVERIFY(msOf(engine, three.pcm) > 2 * msOf(engine, one.pcm));
    }

    void slowerSpeedGivesLongerAudio() {
        const qint64 slow = msOf(engine, speak(engine, kPage, 0.5).pcm);
        const qint64 usual = msOf(engine, speak(engine, kPage, 0.9).pcm);
        const qint64 fast = msOf(engine, speak(engine, kPage, 1.5).pcm);
        // The speeds differ by factors of 1.8 and about 1.67, so a ratio of 1.3 tolerates pace
        // that does not scale exactly.
        QVERIFY2(slow > usual * 1.3 && usual > fast * 1.3,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(slow).arg(usual).arg(fast)));
    }

    // Word places are UTF-16 offsets: a character outside the BMP before a
    // word must not shift the events.
    void eventsFollowWordsAfterWideCharacters() {
        // The wide character takes two UTF-16 units, 6 and 7, so "un" starts at 9; counting code
        // points would give 8. It is not a letter, so the words are still four and the last index
        // is 3.
        const QString text = QStringLiteral("Voici \U0001F431 un chat noir.");
        const Spoken s = speak(engine, text);
        QVERIFY(s.ok);
        QList<int> order;
        for (const WordEvent& e : s.events)
            order << e.word;
        const qsizetype n = wordsOf(text).size();
        QVERIFY(!order.isEmpty());
        QCOMPARE(order.last(), int(n - 1));
    }

    void sinkCanStopTheVoice() {
        int calls = 0;
        const bool ok =
            engine.speak(kPage, wordsOf(kPage), 1.0, [&](const auto&, const auto&, const auto&) {
                ++calls;
                return false;
            });
        // Stopping from the sink is not a failure: speak still returns true, and the sink is not
        // called again after its first false.
        QVERIFY(ok);
        QCOMPARE(calls, 1);
        // The engine speaks again afterwards.
        QVERIFY(!speak(engine, QStringLiteral("Bonjour.")).pcm.isEmpty());
    }

    // Our sounds become espeak-ng's French phoneme names.
    void soundsBecomePhonemeNames_data() {
        QTest::addColumn<QString>("ipa");
        QTest::addColumn<QString>("names");
        QTest::newRow("chapeau") << "ʃapo"
                                 << "Sapo";
        QTest::newRow("école") << "ekɔl"
                               << "ekOl";
        // Each nasal vowel here is two code points, a letter and a combining tilde, and must come
        // out as one name such as E~.
        QTest::newRow("nasal vowels") << "ɛ̃ɑ̃ɔ̃œ̃"
                                      << "E~A~O~W~";
        QTest::newRow("peu, peur, le") << "pøpœʁlə"
                                       << "pYpWrl@";
        QTest::newRow("ligne, jus") << "liɲʒy"
                                    << "lin^Zy";
        QTest::newRow("stress mark left out") << "ʃaˈpo"
                                              << "Sapo";
    }
    void soundsBecomePhonemeNames() {
        QFETCH(QString, ipa);
        QFETCH(QString, names);
        QCOMPARE(EspeakEngine::phonemeNames(ipa), names);
    }

    // Each piece is said on its own, voiced, after its events; then its
    // pause of silence, longer at a slower speed.
    void soundsAreSaidOneByOneWithTheirPauses() {
        // Each piece holds its sounds, word index, syllable index and pause in milliseconds.
        // Syllable -1 marks the whole word, said again after its syllables.
        const QList<SoundPiece> pieces{{QStringLiteral("lə"), 0, 0, 250},
                                       {QStringLiteral("ʃa"), 1, 0, 250},
                                       {QStringLiteral("po"), 1, 1, 250},
                                       {QStringLiteral("ʃapo"), 1, -1, 0}};
        QList<QByteArray> audio; // the audio after each event call
        QList<WordEvent> words;
        QList<SyllableEvent> syllables;
        const bool ok = engine.speakSounds(
            pieces, 1.0, [&](const QByteArray& pcm, const auto& w, const auto& y) {
                // A call with events opens a new slot and later calls without events add to it, so
                // each piece's audio lands in its own slot. Word and syllable events of one piece
                // must come in the same call, or there would be more than four slots.
                if (!w.isEmpty() || !y.isEmpty())
                    audio.append(QByteArray());
                words += w;
                syllables += y;
                if (!audio.isEmpty())
                    audio.last() += pcm;
                return true;
            });
        QVERIFY(ok);
        QCOMPARE(audio.size(), 4);
        // Four pieces give only two word events, as the three pieces of word 1 share one.
        QCOMPARE(words.size(), 2);
        QCOMPARE(words.at(0).word, 0);
        QCOMPARE(words.at(1).word, 1);
        QCOMPARE(syllables.size(), 4);
        const QList<std::pair<int, int>> expected{{0, 0}, {1, 0}, {1, 1}, {1, -1}};
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(std::make_pair(syllables.at(k).word, syllables.at(k).syllable),
                     expected.at(k));
            QVERIFY2(rms(audio.at(k)) > 300, qPrintable(QString::number(k)));
            // From one start to the next lie the earlier piece's sound and its 250 ms pause, so
            // the gap must exceed the pause alone.
            if (k > 0)
                QVERIFY(syllables.at(k).ms > syllables.at(k - 1).ms + 250);
        }
        // A piece ends with its pause: 250 ms of silence.
        const int pauseBytes = engine.sampleRate() * 250 / 1000 * 2;
        // At 22050 Hz the pause is 5512 whole samples, 11024 bytes. Doubling last keeps the count
        // even, so the tail starts on a sample boundary.
        QVERIFY(rms(audio.at(0).right(pauseBytes)) < 1);
    }

    void wordAtFindsTheWordHoldingAPosition() {
        // The words cover positions 0 to 1, 3 to 6 and 9 to 11. Position 12 is just past the last
        // one, with no word to follow, hence -1.
        const QList<SpokenWord> words{{0, 2}, {3, 4}, {9, 3}};
        QCOMPARE(wordAt(words, 0), 0);
        QCOMPARE(wordAt(words, 2), 1); // the space before a word belongs to it
        QCOMPARE(wordAt(words, 6), 1);
        QCOMPARE(wordAt(words, 11), 2);
        QCOMPARE(wordAt(words, 12), -1);
    }
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestSpeechEngine)
#include "tst_speechengine.moc"
