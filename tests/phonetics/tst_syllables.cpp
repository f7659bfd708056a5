// Syllables and silent endings by pronunciation, on the school lists.
#include "phonetics/syllables.h"
#include "tests/phonetics/syllablelist.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using orvane::phonetics::Engine;
using orvane::phonetics::SpokenWord;
using orvane::phonetics::SyllableMode;

namespace {

// Both lists are loaded together on the first call, whichever one is asked for, and kept for the
// rest of the run, so the returned references stay valid. The argument indexes the array directly
// and must be 0 for the school list or 1 for the reserve.
const std::vector<syllabes::Item>& items(int list) {
    static const std::vector<syllabes::Item> lists[] = {
        syllabes::load(ORVANE_SOURCE_DIR "/tests/phonetics/syllabes_ecole.tsv"),
        syllabes::load(ORVANE_SOURCE_DIR "/tests/phonetics/syllabes_reserve.tsv")};
    return lists[list];
}

// The share of the reserve list cut right today, in percent, in each mode.
constexpr int kReserveFloor = 99;

} // namespace

// Qt Test runs the slots in the order they are declared, and calls a slot ending in _data first to
// build the rows of the test it is named after. The tests that cut in this process share the one
// engine, built once with the object; command and longLine start the separate program instead and
// check only what it prints.
class TestSyllables : public QObject {
    Q_OBJECT

    Engine engine;

private slots:
    void schoolList_data() {
        QTest::addColumn<int>("row");
        // Without this floor, a list cut short would only give fewer rows and the test would still
        // pass.
        QVERIFY(items(0).size() >= 640);
        // A row carries only the index, from which schoolList looks the item up again; the word
        // serves as the row's name in the output.
        for (std::size_t i = 0; i < items(0).size(); ++i)
            QTest::newRow(items(0)[i].word.c_str()) << int(i);
    }

    // Each word cut as school books cut it, written and oral.
    void schoolList() {
        QFETCH(int, row);
        const syllabes::Item& item = items(0)[std::size_t(row)];
        const std::string written = syllabes::cut(engine, item.word, SyllableMode::Written);
        const std::string oral = syllabes::cut(engine, item.word, SyllableMode::Oral);
        // Both modes are judged before failing, so the message shows the two cuts side by side
        // even when just one is wrong.
        if (!syllabes::accepted(item.written, written) || !syllabes::accepted(item.oral, oral))
            QFAIL(qPrintable(QString::fromStdString(item.word + ": " + written + " | " + oral)));
    }

    // The reserve list is never used to tune the cut: its scores are kept
    // apart and may not fall; the words still wrong are shown.
    void reserveList() {
        QVERIFY(items(1).size() >= 160);
        int written = 0, oral = 0;
        for (const syllabes::Item& item : items(1)) {
            const std::string w = syllabes::cut(engine, item.word, SyllableMode::Written);
            const std::string o = syllabes::cut(engine, item.word, SyllableMode::Oral);
            // accepted counts as 0 or 1, so each total is the number of words cut right in that
            // mode.
            written += syllabes::accepted(item.written, w);
            oral += syllabes::accepted(item.oral, o);
            if (!syllabes::accepted(item.written, w) || !syllabes::accepted(item.oral, o))
                qInfo("%s: %s | %s", item.word.c_str(), w.c_str(), o.c_str());
        }
        const int n = int(items(1).size());
        qInfo("reserve: written %d / %d, oral %d / %d", written, n, oral, n);
        // Multiplying both sides keeps the comparison in whole numbers. With 160 words the floor
        // asks for 15840: 159 right give 15900 and pass, 158 give 15800 and fail.
        QVERIFY(written * 100 >= n * kReserveFloor);
        QVERIFY(oral * 100 >= n * kReserveFloor);
    }

    // The dash of the silent letters goes before the silent ending.
    void silentEndings_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        // Each case is the row's name, the line and the line with its dashes. Where the two texts
        // are the same, no dash may appear, as for a lone "h", which has no sounding letter for an
        // ending to follow.
        static const char* const cases[][3] = {
            {"verb", "jouent", "jou-ent"},
            {"d", "grand", "gran-d"},
            {"t", "chat", "cha-t"},
            {"none", "il avec sac", "il avec sac"},
            {"mute e", "table", "tabl-e"},
            {"liaison sounds", "les amis", "les ami-s"},
            {"punctuation", "courant. Chat,", "couran-t. Cha-t,"},
            {"no sounding letter", "h", "h"}};
        for (const auto& c : cases)
            QTest::newRow(c[0]) << QString::fromUtf8(c[1]) << QString::fromUtf8(c[2]);
    }

    void silentEndings() {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        const std::string text = line.toStdString();
        std::vector<SpokenWord> words;
        orvane::phonetics::spokenWords(engine, text, SyllableMode::Written, words);
        std::string out = text;
        // The dashes go in from the last word to the first, because an insertion moves every byte
        // after it. In "courant. Chat," the places are 6 and 12: putting 12 in first leaves 6
        // right, while the other order would give "Ch-at". A word without a silent ending holds
        // npos, which insert would refuse with an exception.
        for (auto it = words.rbegin(); it != words.rend(); ++it)
            if (it->silentFrom != SpokenWord::npos)
                out.insert(it->silentFrom, 1, '-');
        QCOMPARE(QString::fromStdString(out), shown);
    }

    // A word is cut alike whatever follows it, and the words of a line keep
    // their places.
    void wordsInALine() {
        const std::string line = "Le chapeau, la table. « Viens ! » dit-il.";
        const auto words = orvane::phonetics::syllablesOfLine(engine, line, SyllableMode::Written);
        // The seven words are Le, chapeau, la, table, Viens, dit and il: the hyphen parts two
        // words, and guillemets and marks make none. A wrong count ends the test here, before the
        // indexes below are used.
        QCOMPARE(int(words.size()), 7);
        QCOMPARE(words[1], (std::vector<std::string>{"cha", "peau"}));
        QCOMPARE(words[3], (std::vector<std::string>{"ta", "ble"}));
        QCOMPARE(words[5], (std::vector<std::string>{"dit"}));
    }

    // The command: one JSON array a line, the syllables giving the line back,
    // what is not a letter kept with the syllable before it.
    void command_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        const QStringList written{QStringLiteral("--prononciation")};
        const QStringList oral{QStringLiteral("--prononciation"), QStringLiteral("--orales")};
        QTest::newRow("punctuation") << written << QByteArray("courant.\ncourant\n")
                                     << QByteArray("[\"cou\",\"rant.\"]\n[\"cou\",\"rant\"]\n");
        // Spaces at the head of a line have no syllable before them, so they join the first one.
        // The carriage return is dropped, and an empty line still answers with an array holding
        // one empty string.
        QTest::newRow("words and spaces") << written << QByteArray("  les enfants\r\n\n")
                                          << QByteArray("[\"  les \",\"en\",\"fants\"]\n[\"\"]\n");
        // The last line has no newline and is still answered. Spoken, "table" is a single
        // syllable, where the written cut makes two.
        QTest::newRow("oral") << oral << QByteArray("table\nécole")
                              << QByteArray("[\"table\"]\n[\"é\",\"cole\"]\n");
        // The byte 0xFF is never valid UTF-8, so it comes back as U+FFFD, the three bytes EF BF
        // BD, and the quotes are escaped as JSON asks.
        QTest::newRow("quote and broken byte")
            << written << QByteArray("\"a\xff\"\n") << QByteArray("[\"\\\"a\xef\xbf\xbd\\\"\"]\n");
    }

    void command() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QProcess p;
        p.start(QStringLiteral(ORVANE_MARQUAGE),
                QStringList{QStringLiteral("syllabes")} + arguments);
        p.write(input);
        // Closing the channel tells the program that its input has ended; one that reads to the
        // end would otherwise wait until the timeout.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), output);
    }

    // A line far longer than the command reads at once: one array whose
    // syllables give the line back.
    void longLine() {
        QByteArray line;
        // The sentence is 33 bytes and holds no newline, so 3031 copies make a single line of
        // 100023 bytes.
        while (line.size() < 100000)
            line += "Les enfants jouent dans la cour. ";
        QProcess p;
        p.start(QStringLiteral(ORVANE_MARQUAGE),
                {QStringLiteral("syllabes"), QStringLiteral("--prononciation")});
        p.write(line + "\nfin\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        // The two answers each end in a newline, so the split leaves an empty third piece. The
        // short second line shows that reading starts again at the right place after the long one.
        QCOMPARE(lines.size(), 3);
        QString back;
        for (const auto& s : QJsonDocument::fromJson(lines[0]).array())
            back += s.toString();
        QCOMPARE(back.toUtf8(), line);
        QCOMPARE(lines[1], QByteArray("[\"fin\"]"));
    }

    // Random text: never a crash, and every cut inside its word, in order.
    void randomText() {
        static const char* const parts[] = {"a",  "é", "e",  "x",  "ill", "ent", "h",  "y",
                                            "'",  "-", " ",  "qu", "gn",  "œu",  "ç",  "ï",
                                            "E",  "s", "t",  "ch", "ay",  "oy",  "ll", "\xff",
                                            "tr", "i", "on", "ë",  "u",   "ss",  "lle"};
        // The fixed seed draws the same texts on each run, so a failure can be repeated.
        QRandomGenerator random(32);
        std::vector<SpokenWord> words;
        for (int round = 0; round < 3000; ++round) {
            std::string text;
            // The upper bound is excluded: a text has 1 to 29 parts.
            const int n = random.bounded(1, 30);
            for (int k = 0; k < n; ++k)
                text += parts[random.bounded(int(std::size(parts)))];
            for (SyllableMode mode : {SyllableMode::Written, SyllableMode::Oral}) {
                orvane::phonetics::spokenWords(engine, text, mode, words);
                for (const SpokenWord& w : words) {
                    // starts holds only the inner cuts, not the word's own beginning, so the first
                    // must lie past begin. The strict comparison also refuses a cut given twice,
                    // which would make an empty syllable.
                    std::size_t last = w.begin;
                    for (std::size_t s : w.starts) {
                        QVERIFY(s > last && s < w.end);
                        last = s;
                    }
                    // A silent ending leaves at least one byte before it and holds at least one
                    // itself.
                    QVERIFY(w.silentFrom == SpokenWord::npos ||
                            (w.silentFrom > w.begin && w.silentFrom < w.end));
                }
            }
        }
    }
};

// No window is opened here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestSyllables)
#include "tst_syllables.moc"
