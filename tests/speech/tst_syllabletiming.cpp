// Syllables in the voice: the cutter's oral syllables for the words spoken,
// and their times against the real espeak-ng's phonemes.
#include "lecteur/speech/espeakengine.h"
#include "lecteur/speech/syllabletiming.h"
#include "phonetics/espeak.h"

#include <QRegularExpression>
#include <QTest>

using namespace orvane::speech;

namespace {

QList<SpokenWord> wordsOf(const QString& text, Reading reading = Reading::Pronunciation) {
    QList<SpokenWord> words;
    static const QRegularExpression word(QStringLiteral("[\\p{L}]+"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        words.append({int(m.capturedStart()), int(m.capturedLength())});
    }
    addSyllables(text, words, reading);
    return words;
}

QStringList syllableTexts(const QString& text, const SpokenWord& w) {
    QStringList out;
    for (const SpokenSyllable& s : w.syllables)
        out << text.mid(w.start + s.start, s.length);
    return out;
}

const QString kTimed = QStringLiteral("Chapeau, bateau, éléphant.");

// A separate synthesis of the same text: the time of each phoneme, by word.
QMap<int, QList<qint64>> g_reference;

void referencePhonemes(const QString& text) {
    using orvane::phonetics::EspeakEvent;
    g_reference.clear();
    orvane::phonetics::espeakSynthesise(
        text.toStdString(), orvane::phonetics::EspeakInput::Text, EspeakEngine::wordsPerMinute(1.0),
        [](const short*, int, const std::vector<EspeakEvent>& events) {
            for (const EspeakEvent& e : events)
                if (e.kind == EspeakEvent::Kind::Phoneme && !e.name.starts_with('_'))
                    g_reference[e.textPosition - 1].append(e.ms);
            return true;
        });
}

// Speaks `text` with the real voice; checks that the syllable events come in
// order, each syllable of each word once, never before its word.
QList<SyllableEvent> spokenInOrder(const QString& text, const QList<SpokenWord>& words) {
    EspeakEngine engine;
    QString error;
    if (!engine.start(&error) || !engine.hasSyllableTiming())
        qFatal("%s", qPrintable(error));
    QList<WordEvent> wordEvents;
    QList<SyllableEvent> events;
    if (!engine.speak(text, words, 1.0, [&](const QByteArray&, const auto& w, const auto& s) {
            wordEvents += w;
            events += s;
            return true;
        }))
        qFatal("espeak-ng");
    int i = 0;
    for (int w = 0; w < words.size(); ++w)
        for (int k = 0; k < words.at(w).syllables.size(); ++k, ++i) {
            const bool ok = i < events.size() && events.at(i).word == w &&
                            events.at(i).syllable == k &&
                            (i == 0 || events.at(i).ms >= events.at(i - 1).ms) &&
                            events.at(i).ms >= wordEvents.value(w).ms;
            if (!ok) {
                qWarning("mot %d syllabe %d : événement %d manquant ou hors d'ordre", w, k, i);
                return {};
            }
        }
    return i == events.size() ? events : QList<SyllableEvent>();
}

} // namespace

class TestSyllableTiming : public QObject {
    Q_OBJECT
private slots:
    // The separate synthesis, before the voice of the tests starts.
    void initTestCase() { referencePhonemes(kTimed); }

    void cutsOralSyllables() {
        const QString text = QStringLiteral("Le chapeau, l'éléphant et la table.");
        const QList<SpokenWord> words = wordsOf(text);
        QCOMPARE(words.size(), 7);
        QCOMPARE(syllableTexts(text, words.at(1)), QStringList({"cha", "peau"}));
        QCOMPARE(syllableTexts(text, words.at(3)), QStringList({"é", "lé", "phant"}));
        QCOMPARE(syllableTexts(text, words.at(6)), QStringList({"table"}));
        QCOMPARE(words.at(1).syllables.at(1).sounds, QStringLiteral("po"));
    }

    // Each word is read in its sentence, with espeak-ng settling what the
    // letter rules leave open: « attendent » after its subject, « compris ».
    void cutsByPronunciationInTheSentence_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("word");
        QTest::addColumn<QStringList>("spoken");
        QTest::addColumn<QStringList>("byLetters");
        const QString car = QStringLiteral("Dix enfants attendent le car : ils ont compris.");
        QTest::newRow("attendent")
            << car << 2 << QStringList{"at", "tendent"} << QStringList{"at", "ten", "dent"};
        QTest::newRow("compris") << car << 7 << QStringList{"com", "pris"}
                                 << QStringList{"comp", "ris"};
        QTest::newRow("les poules couvent")
            << QStringLiteral("Le couvent. Les poules couvent.") << 4 << QStringList{"couvent"}
            << QStringList{"couvent"};
        // Places counted in UTF-16 past a character of two units and accents.
        QTest::newRow("after an emoji")
            << QStringLiteral("Un \U0001F418 éléphant.") << 1 << QStringList{"é", "lé", "phant"}
            << QStringList{"é", "lé", "phant"};
        QTest::newRow("le couvent") << QStringLiteral("Les poules couvent. Le couvent.") << 4
                                    << QStringList{"cou", "vent"} << QStringList{"cou", "vent"};
    }
    void cutsByPronunciationInTheSentence() {
        QFETCH(QString, text);
        QFETCH(int, word);
        QFETCH(QStringList, spoken);
        QFETCH(QStringList, byLetters);
        QCOMPARE(syllableTexts(text, wordsOf(text).at(word)), spoken);
        QCOMPARE(syllableTexts(text, wordsOf(text, Reading::LetterRules).at(word)), byLetters);
    }

    void sharesByTheirSounds() {
        SpokenWord w{0, 6, {{0, 1, QStringLiteral("a")}, {1, 5, QStringLiteral("stʁa")}}};
        const QList<SyllableEvent> e = shareWordTime(w, 4, 100, 600);
        QCOMPARE(e.size(), 2);
        QCOMPARE(e.at(0).ms, 100);
        QCOMPARE(e.at(1).ms, 200); // one sound of five before it
        QCOMPARE(e.at(1).word, 4);
        QCOMPARE(e.at(1).syllable, 1);
    }

    // Each syllable starts with the phoneme of its first sound; an equal or
    // proportional share of the word's time misses « peau », « teau » or « phant ».
    void syllablesFollowTheirSounds() {
        const QString text = kTimed;
        const QList<SpokenWord> words = wordsOf(text);
        const QList<SyllableEvent> events = spokenInOrder(text, words);
        QCOMPARE(events.size(), 7);
        // The phoneme that opens each syllable, by its place in the word.
        const QList<QList<int>> opening = {{0, 2}, {0, 2}, {0, 1, 3}};
        int i = 0;
        for (int w = 0; w < words.size(); ++w) {
            const QList<qint64> phonemes = g_reference.value(words.at(w).start);
            QVERIFY2(phonemes.size() > opening.at(w).last(), qPrintable(QString::number(w)));
            for (int k = 0; k < opening.at(w).size(); ++k, ++i) {
                const qint64 want = phonemes.at(opening.at(w).at(k));
                QVERIFY2(qAbs(events.at(i).ms - want) <= 12,
                         qPrintable(QStringLiteral("mot %1 syllabe %2 : %3 ms au lieu de %4")
                                        .arg(w)
                                        .arg(k)
                                        .arg(events.at(i).ms)
                                        .arg(want)));
            }
        }
    }

    // Syllable by syllable: the syllables' own sounds, then the word whole; a
    // word of one syllable once; the pause 250 ms at speed 1.0, by 1/speed.
    void piecesOfASyllableBySyllableReading_data() {
        QTest::addColumn<double>("speed");
        QTest::addColumn<qint64>("pause");
        QTest::newRow("1.0") << 1.0 << qint64(250);
        QTest::newRow("0.5") << 0.5 << qint64(500);
        QTest::newRow("1.5") << 1.5 << qint64(167);
    }
    void piecesOfASyllableBySyllableReading() {
        QFETCH(double, speed);
        QFETCH(qint64, pause);
        const QString text = QStringLiteral("Le chapeau de l'école");
        const QList<SoundPiece> pieces = syllablePieces(text, wordsOf(text), speed);
        QStringList said;
        for (const SoundPiece& p : pieces)
            said << QStringLiteral("%1 %2.%3").arg(p.sounds).arg(p.word).arg(p.syllable);
        QCOMPARE(said.first(), QStringLiteral("lə 0.0"));
        QCOMPARE(said.mid(1, 3), QStringList({"ʃa 1.0", "po 1.1", "ʃapo 1.-1"}));
        QCOMPARE(said.mid(said.size() - 3), QStringList({"e 4.0", "kɔl 4.1", "ekɔl 4.-1"}));
        for (int k = 0; k + 1 < pieces.size(); ++k)
            QCOMPARE(pieces.at(k).pauseMs, pause);
        QCOMPARE(pieces.last().pauseMs, 0);
    }

    // Where the voice's words and ours part (apostrophes, hyphens, numbers,
    // mute endings), every syllable still comes once, in order.
    void everySyllableComesOnceInOrder() {
        const QString text = QStringLiteral(
            "Il rêve d'une souris grise : peut-être vas-tu la voir ? Les enfants jouent avec "
            "l'arc-en-ciel. Aujourd'hui, 14 oiseaux chantent ; les écoliers arrivent.");
        const QList<SpokenWord> words = wordsOf(text);
        QVERIFY(!spokenInOrder(text, words).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSyllableTiming)
#include "tst_syllabletiming.moc"
