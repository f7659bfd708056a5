#include "common/textfile.h"
#include "maitre/marking/marking.h"
#include "maitre/marking/pageengine.h"
#include "maitre/marking/silentwords.h"
#include "maitre/marking/syllablecut.h"
#include "tests/marking/kernelsundertest.h"
#include "tests/marking/oracle/oracle_marking.h"
#include "tests/marking/oracle/oracle_syllabify.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

struct Run {
    int status;
    QByteArray out;
    QByteArray err;
};

Run run(const QStringList& args, const QByteArray& input = QByteArray()) {
    QProcess p;
    p.start(QStringLiteral(ORVANE_MARQUAGE), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

const QStringList kPage{u"<!--DEBUT-->"_qs, u"logo"_qs, u"Le loup joue, il dort.<br>"_qs,
                        u"Où ? « Ici » → là.<br>"_qs, u"<!--FIN-->"_qs};

// The bytes of the page that the reference markings give for these lines:
// each line in the code page, after CR LF.
QByteArray referencePage(Marking m, const QStringList& lines, const QString& sound = QString()) {
    QByteArray bytes;
    for (const QString& line : oracle::buildPage(m, lines, sound))
        bytes += encodeAnsi(toHtmlAnsiSafe(line)) + "\r\n";
    return bytes;
}

// The page marked in this process by one kernel.
QByteArray markedBy(const kernels::Kernels& kernel, Marking m, const QString& path,
                    const QString& sound) {
    QByteArray out;
    byteengine::FileLines lines(path.toStdString());
    const byteengine::PageBounds bounds = lines.bounds();
    byteengine::ByteOutput output([&out](const char* bytes, std::size_t n) {
        out.append(bytes, qsizetype(n));
        return true;
    });
    byteengine::markPage(m, lines, bounds, byteengine::soundFromUtf8(sound.toStdString()), output,
                         kernel);
    return out;
}

} // namespace

class TestMarkingTool : public QObject {
    Q_OBJECT

private slots:
    void syllables();
    void syllablesInBlocks();
    void syllablesOfEveryFrenchWord();
    void lineCutAsTheWordCut();
    void page_data();
    void page();
    void exactBytes();
    void randomPagesAsTheEditorWrites();
    void everyStoredSilentWord();
    void endMarkerFarFromTheEnd_data();
    void endMarkerFarFromTheEnd();
    void refusedPage();
    void fullDisk();
    void endlessLineRefused();
    void kernelChosen();
    void memoryFollowsTheLongestLine_data();
    void memoryFollowsTheLongestLine();
    void soundsKeepEveryByteOfALine();
    void soundMemoryBoundedPerWord_data();
    void soundMemoryBoundedPerWord();
    void badArguments_data();
    void badArguments();
    void help();
};

void TestMarkingTool::syllables() {
    const Run r = run({u"syllabes"_qs},
                      "ami\nchocolat\r\n\npeut-\xC3\xAAtre\na\"b\\c\td\nta\xF0\x9F\x98\x80");
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, QByteArray("[\"a\",\"mi\"]\n[\"cho\",\"co\",\"lat\"]\n[\"\"]\n"
                               "[\"peut\",\"-\",\"\xC3\xAA\",\"tre\"]\n"
                               "[\"a\\\"b\\\\c\\u0009d\"]\n[\"ta\xF0\x9F\x98\x80\"]\n"));
    QCOMPARE(run({u"syllabes"_qs}).out, QByteArray());
}

// The answer for one line, word by word as the splitter gives it.
QByteArray expectedJson(const QByteArray& line) {
    QStringList items;
    oracle::Syllabify(items, QString::fromUtf8(line));
    QByteArray out = "[";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        QString escaped;
        for (QChar c : items[i]) {
            if (c == u'"' || c == u'\\')
                escaped += u'\\' + QString(c);
            else if (c.unicode() < 0x20)
                escaped += u"\\u00"_qs + QString::number(c.unicode(), 16).rightJustified(2, u'0');
            else
                escaped += c;
        }
        out += '"' + escaped.toUtf8() + '"';
    }
    return out + "]\n";
}

void TestMarkingTool::syllablesInBlocks() {
    // Far more than one block of input, with broken UTF-8, byte-order marks,
    // CR, NUL and four-byte characters: read in blocks, each line still gets
    // the answer it gets alone.
    static const QByteArray pieces[] = {"a",
                                        "mi",
                                        "chocolat",
                                        "\xC3\xA9",
                                        "\xC3",
                                        "\x80",
                                        "\xEF\xBB\xBF",
                                        "\r",
                                        QByteArray(1, 0),
                                        "-",
                                        "+",
                                        "\"",
                                        "\xF0\x9F\x98\x80",
                                        " ",
                                        "\t",
                                        "\xE2\x82"};
    QRandomGenerator random(7);
    QByteArray input;
    QByteArray expected;
    while (input.size() < 700 * 1024) {
        QByteArray line;
        const int count = int(random.bounded(12u));
        for (int k = 0; k < count; ++k)
            line += pieces[random.bounded(quint32(std::size(pieces)))];
        input += line + '\n';
        expected += expectedJson(line.endsWith('\r') ? line.chopped(1) : line);
    }
    input += "dernier\xC3"; // no line end at the very end
    expected += expectedJson("dernier\xC3");
    const Run r = run({u"syllabes"_qs}, input);
    QCOMPARE(r.status, 0);
    const QList<QByteArray> got = r.out.split('\n'), want = expected.split('\n');
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
        QCOMPARE(got[i].toHex(' '), want[i].toHex(' '));
    QCOMPARE(got.size(), want.size());
}

void TestMarkingTool::syllablesOfEveryFrenchWord() {
    // The tool cuts most words on its own quick path; every word of the
    // French word list gets what the splitter gives it.
    QFile list(u"/usr/share/dict/french"_qs);
    if (!list.open(QIODevice::ReadOnly))
        QSKIP("/usr/share/dict/french is missing (package wfrench)");
    const QByteArray words = list.readAll();
    QByteArray expected;
    for (const QByteArray& line : words.split('\n'))
        if (!line.isEmpty())
            expected += expectedJson(line);
    const Run r = run({u"syllabes"_qs}, words);
    QCOMPARE(r.status, 0);
    QVERIFY(r.out == expected);
}

void TestMarkingTool::lineCutAsTheWordCut() {
    // The page markings cut a whole line at once, 64 bytes at a time; each
    // word gets the cuts of the word cut, whatever its place in the blocks,
    // and the wide instructions give the bits the portable ones give.
    QRandomGenerator rng(20261215);
    const QByteArray letters("aeiouybcdfghjklmnpqrstvwxzAEIOUBCDNRSHTsssnnllrrhhtttt\xE9\xE8\xE7"
                             "\xEA\xD1\xF1\xC9\xC8'-.,:0 <!;?&");
    auto stop = [](unsigned char c) {
        return c == ' ' || c == '<' || c == '!' || c == ';' || c == '?';
    };
    for (int t = 0; t < 20000; ++t) {
        const int n = t < 200 ? t : int(rng.bounded(400));
        QByteArray line(n + 64, '\0');
        for (int i = 0; i < n; ++i)
            line[i] =
                t % 5 == 0 ? char(rng.bounded(256)) : letters[int(rng.bounded(letters.size()))];
        const auto* u = reinterpret_cast<const unsigned char*>(line.constData());
        std::vector<std::uint64_t> bits(std::size_t(n / 64 + 1)), other(bits.size());
        syllablecut::lineCuts(u, n, bits.data(), nullptr, kernels::of(kernels::Kernel::Portable));
        for (const kernels::Kernels* kernel : kernelsUnderTest()) {
            syllablecut::lineCuts(u, n, other.data(), nullptr, *kernel);
            QVERIFY2(bits == other, kernel->name);
        }
        auto bit = [&](int q) { return bits[std::size_t(q / 64)] >> (q % 64) & 1; };
        for (int i = 0; i < n;) {
            if (stop(u[i])) {
                ++i;
                continue;
            }
            const int a = i;
            while (i < n && !stop(u[i]))
                ++i;
            if (line.mid(a, i - a).contains('+'))
                continue; // a word with a plus sign goes the long way
            // The word cut, on the word as the page markings see it: a
            // hyphen there is a mark, a character of no class.
            std::u16string word;
            for (int q = a; q < i; ++q)
                word += u[q] == '-' ? u'\u2010' : char16_t(u[q]);
            SyllableItem* items = syllablecut::scratch(i - a);
            const std::ptrdiff_t count = syllablecut::cutWord(word.data(), i - a, items);
            std::vector<std::ptrdiff_t> cuts;
            for (std::ptrdiff_t k = 1; k < count; ++k)
                if (items[k].start < i - a) // not the empty syllable after a last cut
                    cuts.push_back(items[k].start);
            std::vector<std::ptrdiff_t> got;
            for (int q = a + 1; q < i; ++q)
                if (bit(q))
                    got.push_back(q - a);
            // The line cut keeps a cut before a final consonant.
            if (!got.empty() && got.back() == i - a - 1 && syllablecut::pageConsonant(u[i - 1]))
                got.pop_back();
            if (got != cuts)
                QFAIL(qPrintable(u"line %1, word at %2: %3"_qs.arg(t).arg(a).arg(
                    QString::fromLatin1(line.mid(a, i - a)))));
        }
    }
}

void TestMarkingTool::page_data() {
    QTest::addColumn<QString>("arg");
    QTest::addColumn<int>("marking");
    QTest::addColumn<QString>("sound");
    QTest::newRow("syllabes-couleurs")
        << u"syllabes-couleurs"_qs << int(Marking::SyllableColours) << QString();
    QTest::newRow("syllabes-tirets")
        << u"syllabes-tirets"_qs << int(Marking::SyllableDashes) << QString();
    QTest::newRow("lettres-muettes")
        << u"lettres-muettes"_qs << int(Marking::SilentLetters) << QString();
    QTest::newRow("phrases-couleurs")
        << u"phrases-couleurs"_qs << int(Marking::SentenceColours) << QString();
    QTest::newRow("son") << u"son=ou"_qs << int(Marking::Sound) << u"ou"_qs;
    QTest::newRow("son accented") << u"son=Où"_qs << int(Marking::Sound) << u"Où"_qs;
    QTest::newRow("son empty") << u"son="_qs << int(Marking::Sound) << QString();
}

void TestMarkingTool::page() {
    QFETCH(QString, arg);
    QFETCH(int, marking);
    QFETCH(QString, sound);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    writeHtmlLines(path, kPage); // the arrow is kept as a character reference
    const Run r = run({u"page"_qs, arg, path});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, referencePage(Marking(marking), readLines(path), sound));
}

void TestMarkingTool::exactBytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    writeHtmlLines(path, kPage);
    const Run r = run({u"page"_qs, u"son=\u00F9"_qs, path});
    QCOMPARE(r.out, QByteArray("<!--DEBUT-->\r\nlogo\r\nLe loup joue, il dort.<br>\r\n"
                               "O<FONT color=\"red\"><B>\xF9</B></FONT> ? \xAB Ici \xBB &#8594; "
                               "l\xE0.<br>\r\n<!--FIN-->\r\n"));
}

void TestMarkingTool::randomPagesAsTheEditorWrites() {
    // The tool marks the page's bytes itself; the editor marks the decoded
    // lines. Random pages of the pieces where the two could part (marks glued
    // to words, tags cut short, references good and bad, the free bytes of
    // the code page, guillemets and the ellipsis, blanks and line ends of
    // every kind) must come out the same, byte for byte.
    static const QByteArray pieces[] = {
        "chocolat", "photographe", "\xE9l\xE8ve", "arbre",  "ou",
        "O\xF9",    "c\x9Cur",     "s",           "b",      "pas",
        "ch",       ",",           ".",           ":",      "-",
        "!",        ";",           "?",           " ",      "  ",
        "\t",       "+",           "<b>",         "</b>",   "<a href=\"x.html\">",
        "<",        ">",           "&amp;",       "&#322;", "&#x142;",
        "&",        "&x",          "\xAB",        "\xBB",   "\x85",
        "\x81",     "\x8D",        "\x9D",        "\x01",   "'",
        "\"",       "#2"};
    static const QByteArray plainPieces[] = {
        "chocolat", "photographe", "\xE9l\xE8ve", "arbre", "pas", "s", "b",
        "temps",    "vent",        " ",           " ",     " ",   " ", ",",
        ".",        ":",           "-",           "!",     ";",   "?", "'"};
    static const QByteArray ends[] = {"\r\n", "\r\n", "\n", "\r"};
    const QStringList sounds{u"ou"_qs,     u"O\u00F9"_qs, u"\u0081"_qs, u"\uFEFFou"_qs,
                             u"\u0142"_qs, u"&"_qs,       u"s"_qs,      QString()};
    QRandomGenerator random(2026);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    const QString edited = dir.filePath(u"TexteAlire2.html"_qs);
    for (int k = 0; k < 60; ++k) {
        QByteArray bytes = "<html>\r\n <!--DEBUT-->\r\n<img src=\"l\x81go.jpg\">  \r\n";
        const int lineCount = int(random.bounded(1u, 10u));
        for (int l = 0; l < lineCount; ++l) {
            // Half the lines long and mostly plain text, which the tool
            // writes its quick way up to the first piece that needs more.
            const bool plain = random.bounded(2u) == 0;
            const int count = int(random.bounded(plain ? 90u : 16u));
            for (int i = 0; i < count; ++i)
                bytes += plain && random.bounded(12u) != 0
                             ? plainPieces[random.bounded(quint32(std::size(plainPieces)))]
                             : pieces[random.bounded(quint32(std::size(pieces)))];
            bytes += ends[random.bounded(quint32(std::size(ends)))];
        }
        bytes += "<!--FIN-->\r\n</body>\x9D</html>";
        QVERIFY(putBytes(path, bytes));
        const QStringList lines = readLines(path);
        QList<std::pair<QString, QString>> markings{{u"syllabes-couleurs"_qs, QString()},
                                                    {u"syllabes-tirets"_qs, QString()},
                                                    {u"lettres-muettes"_qs, QString()},
                                                    {u"phrases-couleurs"_qs, QString()}};
        markings.append({u"son="_qs + sounds[k % sounds.size()], sounds[k % sounds.size()]});
        for (const auto& [arg, sound] : markings) {
            const Marking m = arg == u"syllabes-couleurs"_qs  ? Marking::SyllableColours
                              : arg == u"syllabes-tirets"_qs  ? Marking::SyllableDashes
                              : arg == u"lettres-muettes"_qs  ? Marking::SilentLetters
                              : arg == u"phrases-couleurs"_qs ? Marking::SentenceColours
                                                              : Marking::Sound;
            const QByteArray expected = referencePage(m, lines, sound);
            for (const kernels::Kernels* kernel : kernelsUnderTest())
                QVERIFY2(markedBy(*kernel, m, path, sound) == expected, kernel->name);
            const Run r = run({u"page"_qs, arg, path});
            // What the editor writes for the lines it reads from that page.
            writeMarkedPage(edited, m, lines, sound);
            QCOMPARE(r.status, 0);
            if (r.out != expected || bytesOf(edited) != r.out) {
                qWarning() << "page" << bytes.toHex(' ') << "marking" << arg;
                QCOMPARE(r.out, expected);
                QCOMPARE(bytesOf(edited), r.out);
            }
        }
    }
}

void TestMarkingTool::everyStoredSilentWord() {
    // The tool turns most words away from the stored list on a filter of its
    // own; each stored word, in the text, glued to marks or in capitals (not
    // stored), and a near miss get the editor's silent letters.
    QStringList text;
    for (std::u16string_view w : silentwords::list()) {
        const QString word = QString::fromStdU16String(std::u16string(w));
        text << word + u" -"_qs + word + u", "_qs + word.toUpper() + u" "_qs + word + u"s:"_qs;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    QVERIFY(putBytes(path, "<!--DEBUT-->\r\nlogo\r\n" + encodeAnsi(text.join(u"\r\n"_qs)) +
                               "\r\n<!--FIN-->\r\n"));
    const QByteArray expected = referencePage(Marking::SilentLetters, readLines(path));
    const Run r = run({u"page"_qs, u"lettres-muettes"_qs, path});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, expected);
    QVERIFY(r.out.contains(" ven--t -vent, VENT vent-s:"));
}

void TestMarkingTool::endMarkerFarFromTheEnd_data() {
    // The tool looks for the end marker among the last 64 KB of the page
    // first; wherever it stands, the page is the editor's.
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray head = "<html>\r\n<!--DEBUT-->\r\nlogo\r\n";
    const QByteArray text = QByteArray("Le loup dort. Il r\xEAve !\r\n").repeated(8000); // 200 KB
    const QByteArray tail = QByteArray("<p>fin de page</p>\r\n").repeated(4000);         // 84 KB
    QTest::newRow("near the end") << head + text + "  <!--FIN-->\t\r\n</html>\r\n";
    QTest::newRow("far from the end") << head + text + "<!--FIN-->\r\n" + tail;
    QTest::newRow("false markers after the last")
        << head + text + "<!--FIN-->\r\n" + tail + "x<!--FIN-->\r\n<!--FIN--> y\n";
    QTest::newRow("blanks before it over 64 KB")
        << head + text + QByteArray(70 * 1024, ' ') + "<!--FIN-->";
    QTest::newRow("lone CR and LF line ends") << head + text + "\r<!--FIN-->\n\r</html>";
    QTest::newRow("two end markers") << head + "<!--FIN-->\r\n" + text + "<!--FIN-->\r\nx\r\n";
    QTest::newRow("only before the text (refused)")
        << QByteArray("<!--DEBUT-->\r\n<!--FIN-->\r\n") + text + "x<!--FIN-->";
    QTest::newRow("page ending on its logo line (refused)") << head;
}

void TestMarkingTool::endMarkerFarFromTheEnd() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    QVERIFY(putBytes(path, bytes));
    const QStringList lines = readLines(path);
    for (const auto& [arg, m] : {std::pair{u"phrases-couleurs"_qs, Marking::SentenceColours},
                                 std::pair{u"syllabes-tirets"_qs, Marking::SyllableDashes}}) {
        QByteArray expected;
        bool refused = false;
        try {
            expected = referencePage(m, lines);
        } catch (const oracle::PageError&) {
            refused = true;
        }
        const Run r = run({u"page"_qs, arg, path});
        QCOMPARE(r.status, refused ? 1 : 0);
        QVERIFY(r.out == expected);
    }
}

void TestMarkingTool::endlessLineRefused() {
    // A line without end (here /dev/zero) is refused once it passes 16 MB,
    // by both commands, in French.
    const Run page = run({u"page"_qs, u"syllabes-tirets"_qs, u"/dev/zero"_qs});
    QCOMPARE(page.status, 1);
    QCOMPARE(page.out, QByteArray());
    QVERIFY2(QString::fromUtf8(page.err).contains(u"16 Mo"_qs), page.err.constData());

    QProcess words;
    words.setStandardInputFile(u"/dev/zero"_qs);
    words.start(QStringLiteral(ORVANE_MARQUAGE), {u"syllabes"_qs});
    QVERIFY(words.waitForFinished(60000));
    QCOMPARE(words.exitCode(), 1);
    QVERIFY(QString::fromUtf8(words.readAllStandardError()).contains(u"16 Mo"_qs));
}

void TestMarkingTool::kernelChosen() {
    // ORVANE_KERNEL picks the kernel; each gives the same page. A name
    // unknown, or a kernel the processor lacks, is refused in French.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    writeLines(path, kPage);
    const QByteArray expected = referencePage(Marking::SyllableColours, readLines(path));
    auto runWith = [&](const char* kernel) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ORVANE_KERNEL"_qs, QString::fromLatin1(kernel));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORVANE_MARQUAGE), {u"page"_qs, u"syllabes-couleurs"_qs, path});
        p.waitForFinished(60000);
        return Run{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    };
    for (kernels::Kernel k : kernels::kAll) {
        const Run r = runWith(kernels::nameOf(k));
        if (kernels::available(k)) {
            QCOMPARE(r.status, 0);
            QCOMPARE(r.out, expected);
        } else {
            QCOMPARE(r.status, 1);
            QVERIFY(QString::fromUtf8(r.err).contains(u"ce processeur n'a pas"_qs));
            qInfo("kernel %s skipped: the processor lacks it", kernels::nameOf(k));
        }
    }
    const Run unknown = runWith("neon");
    QCOMPARE(unknown.status, 1);
    QCOMPARE(unknown.out, QByteArray());
    QVERIFY(QString::fromUtf8(unknown.err).contains(u"noyau inconnu"_qs));
}

void TestMarkingTool::refusedPage() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    writeLines(path, kPage.mid(0, 4));
    const Run r = run({u"page"_qs, u"syllabes-tirets"_qs, path});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray());
    QVERIFY(QString::fromUtf8(r.err).contains(u"« <!--FIN--> »"_qs));

    const Run missing = run({u"page"_qs, u"syllabes-tirets"_qs, dir.filePath(u"absent"_qs)});
    QCOMPARE(missing.status, 1);
    QVERIFY(QString::fromUtf8(missing.err).contains(u"Impossible d'ouvrir"_qs));
}

void TestMarkingTool::fullDisk() {
    // A page or an answer that cannot be written is a failure, said in French.
    if (!QFile::exists(u"/dev/full"_qs))
        QSKIP("no /dev/full here");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    writeHtmlLines(path, kPage);
    for (const QStringList& args :
         {QStringList{u"page"_qs, u"syllabes-couleurs"_qs, path}, QStringList{u"syllabes"_qs}}) {
        QProcess p;
        p.setStandardOutputFile(u"/dev/full"_qs);
        p.start(QStringLiteral(ORVANE_MARQUAGE), args);
        p.write("chocolat\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(u"Impossible d'écrire"_qs));
    }
}

namespace {

// Peak resident memory of one run of the tool, in bytes; stdout goes
// nowhere, stdin comes from `input` when given.
long peakMemory(const QStringList& args, const QString& input = QString()) {
    QList<QByteArray> bytes{QByteArrayLiteral(ORVANE_MARQUAGE)};
    for (const QString& a : args)
        bytes.append(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        if (!input.isEmpty())
            dup2(open(QFile::encodeName(input).constData(), O_RDONLY), STDIN_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss * 1024L;
}

// A page of lineCount text lines of about lineBytes bytes each.
void writeLongPage(const QString& path, int lineCount, int lineBytes) {
    static const char* const words[] = {
        "chocolat",       "photographe,", "instruction.",        "oiseau!",
        "extraordinaire", "arc-en-ciel",  "\u00E9l\u00E9phant?", "\u00AB peut-\u00EAtre \u00BB",
        "&#322;",         "<b>loup</b>"};
    QStringList lines{u"<html>"_qs, u"<!--DEBUT-->"_qs, u"<img src=\"a.jpg\">"_qs};
    QRandomGenerator random(12);
    for (int i = 0; i < lineCount; ++i) {
        QString line;
        while (line.size() < lineBytes)
            line += QString::fromUtf8(words[random.bounded(10u)]) + u' ';
        lines << line + u"<br>"_qs;
    }
    lines << u"<!--FIN-->"_qs << u"</html>"_qs;
    writeLines(path, lines);
}

} // namespace

void TestMarkingTool::memoryFollowsTheLongestLine_data() {
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("lineBytes");
    QTest::addColumn<long>("limit");
    // A long page of lines just under 100 KB: memory stays small.
    QTest::newRow("40 lines of 95 KB") << 40 << 95 * 1024 << 32L * 1024 * 1024;
    // One line of 6 MB: a few copies of that line, not of its marked form.
    QTest::newRow("one line of 6 MB") << 1 << 6 * 1024 * 1024 << (16L + 10 * 6) * 1024 * 1024;
}

void TestMarkingTool::memoryFollowsTheLongestLine() {
    QFETCH(int, lineCount);
    QFETCH(int, lineBytes);
    QFETCH(long, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    writeLongPage(path, lineCount, lineBytes);
    for (const QString& m : {u"syllabes-couleurs"_qs, u"syllabes-tirets"_qs, u"lettres-muettes"_qs,
                             u"phrases-couleurs"_qs, u"son=ou"_qs}) {
        const long peak = peakMemory({u"page"_qs, m, path});
        QVERIFY2(peak > 0 && peak < limit,
                 qPrintable(QStringLiteral("%1: %2 MB").arg(m).arg(peak / 1048576.0)));
    }
}

// A NUL is a character like another: it neither ends nor joins lines.
void TestMarkingTool::soundsKeepEveryByteOfALine() {
    static const char input[] = "le\0chat\nun\n\0\r\n";
    const Run r = run({u"sons"_qs}, QByteArray(input, sizeof input - 1));
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines.size(), 4); // three answers, each ended
    QVERIFY(lines.last().isEmpty());
    QCOMPARE(lines.at(0), QByteArray("[[\"l\",\"l\"],[\"e\",\"\xC9\x99\"],[\"\\u0000\",null],"
                                     "[\"ch\",\"\xCA\x83\"],[\"a\",\"a\"],[\"t\",\"\"]]"));
    QCOMPARE(lines.at(1), QByteArray("[[\"un\",\"\xC5\x93\xCC\x83\"]]"));
    QCOMPARE(lines.at(2), QByteArray("[[\"\\u0000\",null]]"));
}

// One word of 4 MB, as a line of « sons » or in a page coloured by its
// sounds: the memory stays within 64 MB (it took about 280 bytes a letter).
void TestMarkingTool::soundMemoryBoundedPerWord_data() {
    QTest::addColumn<QStringList>("args"); // "PAGE" stands for the page's path
    QTest::newRow("sons") << QStringList{u"sons"_qs};
    QTest::newRow("page sons") << QStringList{u"page"_qs, u"sons"_qs, u"PAGE"_qs};
    QTest::newRow("page sons, every option")
        << QStringList{u"page"_qs,      u"sons"_qs,       u"PAGE"_qs,  u"--sons=o,a,k"_qs,
                       u"--muettes"_qs, u"--liaisons"_qs, u"--bdpq"_qs};
}

void TestMarkingTool::soundMemoryBoundedPerWord() {
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    const QByteArray word = QByteArray("chocolat").repeated(512 * 1024);
    const QString page = dir.filePath(u"page.html"_qs);
    QVERIFY(putBytes(page, "<!--DEBUT-->\r\nlogo\r\n" + word + "<br>\r\n<!--FIN-->\r\n"));
    const QString line = dir.filePath(u"mot.txt"_qs);
    QVERIFY(putBytes(line, word + "\n"));
    args.replaceInStrings(u"PAGE"_qs, page);
    const long peak = peakMemory(args, line);
    QVERIFY2(peak > 0 && peak < 64L * 1024 * 1024,
             qPrintable(QStringLiteral("%1 MB").arg(peak / 1048576.0)));
}

void TestMarkingTool::badArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("none") << QStringList();
    QTest::newRow("unknown command") << QStringList{u"mots"_qs};
    QTest::newRow("unknown marking") << QStringList{u"page"_qs, u"phrases"_qs, u"x"_qs};
    QTest::newRow("missing file") << QStringList{u"page"_qs, u"syllabes-tirets"_qs};
    QTest::newRow("extra argument") << QStringList{u"syllabes"_qs, u"x"_qs};
}

void TestMarkingTool::badArguments() {
    QFETCH(QStringList, args);
    const Run r = run(args);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY(r.err.startsWith("Usage"));
}

void TestMarkingTool::help() {
    const Run r = run({u"--help"_qs});
    QCOMPARE(r.status, 0);
    QVERIFY(QString::fromUtf8(r.out).contains(u"syllabes-couleurs"_qs));
    QVERIFY(QString::fromUtf8(r.out).contains(u"Windows-1252"_qs));
}

QTEST_GUILESS_MAIN(TestMarkingTool)
#include "tst_markingtool.moc"
