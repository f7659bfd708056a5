/*
 * Checks that marking a page piece by piece gives the same result as marking it whole or as a
 * plain reference version. Test bodies come from seeded random lines, the README and a few
 * hand-made cases; page() puts the markers round them. For whole pages, streamed() gives the bytes
 * under test and encoded() the bytes expected. Further tests cut text at arbitrary places for the
 * sentence colouring, the word markings and the encoder. The last ones go through real files in a
 * temporary directory, comparing line reading, text bounds and the finished page.
 */
#include "common/codepage.h"
#include "common/textfile.h"
#include "maitre/marking/pageengine.h"
#include "tests/marking/oracle/oracle_marking.h"
#include "tests/marking/oracle/oracle_stream.h"
#include "tests/marking/oracle/oracle_syllabify.h"
#include "tests/marking/oracle/phrases_reference.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using namespace orvane::oracle;

namespace {

// Text lines from pieces that the markings treat apart: words, every mark,
// tags (one left open), character references (some broken), the private
// character of the placeholders, characters outside the code page.
QStringList randomLines(quint32 from, int count, int longest) {
    static const QStringList pieces{
        u"chat"_qs, u"Où"_qs, u"vas-tu"_qs, u"extraordinaire"_qs, u"pa+ta"_qs, u"dehors"_qs,
        u","_qs, u"."_qs, u"..."_qs, u"…"_qs, u":"_qs, u"!"_qs, u"?"_qs, u";"_qs, u"-"_qs, u"«"_qs,
        u"»"_qs, u"<br>"_qs, u"<b>"_qs, u"</b>"_qs, uR"(<a href="p.html?a=1.2">)"_qs, u"<i"_qs,
        u">"_qs, u"&lt;"_qs, u"&#322;"_qs, u"&#x142;"_qs, u"&amp"_qs, u"&"_qs, u"&#"_qs, u"#4"_qs,
        QString(kMarkStandIn), QString(kMarkStandIn) + u"4"_qs, u"\U0001F600"_qs, u"→"_qs, u"\t"_qs,
        u"&#1234567890123456789012345678901234567890;"_qs,
        // The longest reference read as one (40 characters), and one more.
        u"&#"_qs + QString(37, u'1') + u";"_qs, u"&#"_qs + QString(38, u'1') + u";"_qs};
    // The empty entry joins two pieces directly, so that "&" followed by "#4" makes "&#4", a
    // broken reference that no single piece holds.
    static const QStringList glue{QString(), u" "_qs, u" "_qs, u"  "_qs};
    // A fixed seed gives the same lines in each run of a build, so a failing row can be run again.
    QRandomGenerator rng(from);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        // The upper limit is excluded and counts pieces, not characters: with longest at 12 a line
        // has 0 to 11 pieces, and 0 gives an empty line or a lone break tag.
        const int n = int(rng.bounded(quint32(longest)));
        for (int k = 0; k < n; ++k)
            line += glue[rng.bounded(glue.size())] + pieces[rng.bounded(pieces.size())];
        // About three lines in four close with a break tag; the others leave their text running on
        // to the next line.
        if (rng.bounded(4u) != 0)
            line += u"<br>"_qs;
        lines << line;
    }
    return lines;
}

// The body starts at index 3, after the start marker and an image line. Both markers are indented,
// one by a space and one by a tab, so the bounds must be found in lines that hold more than the
// bare marker.
QStringList page(const QStringList& body) {
    QStringList lines{u"<html>"_qs, u" <!--DEBUT-->"_qs, u"  <img src=\"a.jpg\">"_qs};
    return lines + body + QStringList{u"\t<!--FIN-->"_qs, u"</html> "_qs};
}

// A real French text: the teachers' guide of the project.
QStringList realText() {
    QFile f(QStringLiteral(ORVANE_SOURCE_DIR "/README.md"));
    // If the file cannot be opened, the callers go on with an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Empty parts are kept, so blank lines stay in the text and a final newline adds one empty
    // line.
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

// Gives the expected bytes: each line is made safe, then encoded, and gets a CR LF, the last one
// too. An empty list gives no bytes.
QByteArray encoded(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encodeAnsi(toHtmlAnsiSafe(line)) + "\r\n";
    return bytes;
}

// The callback writes into bytes by reference, so bytes is declared before output and outlives it.
// The flush has to come before the return, or whatever output still holds would be missing from
// the result.
QByteArray streamed(Marking m, const QStringList& lines, const QString& sound) {
    QByteArray bytes;
    AnsiOutput output([&bytes](const char* d, qsizetype n) { bytes.append(d, n); });
    ListSource source(lines);
    markPage(m, source, textBounds(lines), sound, output);
    output.flush();
    return bytes;
}

// pagesStreamAsBuilt goes through this list, so a marking left out here is not compared there.
const Marking kAll[] = {Marking::SyllableColours, Marking::SyllableDashes, Marking::SilentLetters,
                        Marking::SentenceColours, Marking::Sound};

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. The class has no fields, so no test depends on what another left behind.
class TestMarkingStream : public QObject {
    Q_OBJECT

private slots:
    void sentencesAgreeWithReplacePasses_data();
    void sentencesAgreeWithReplacePasses();
    void sentencesInAnyPieces();
    void pagesStreamAsBuilt_data();
    void pagesStreamAsBuilt();
    void longLinesInPieces();
    void wordsAsJoinedAndTrimmed();
    void encodingInAnyPieces();
    void fileLinesAsReadLines_data();
    void fileLinesAsReadLines();
    void fileBounds();
    void markedFileWhole();
};

void TestMarkingStream::sentencesAgreeWithReplacePasses_data() {
    QTest::addColumn<QStringList>("body");
    QTest::newRow("real text") << realText();
    QTest::newRow("random short lines") << randomLines(1, 300, 12);
    QTest::newRow("random long lines") << randomLines(2, 20, 400);
    QTest::newRow("no text line") << QStringList();
    // Joined without a separator the lines read "a &amp; b. &#32;": both references are complete
    // only across a line end.
    QTest::newRow("reference cut by a line end")
        << QStringList{u"a &am"_qs, u"p; b. &#3"_qs, u"2;"_qs};
    // No ">" ever follows, so whether this is a tag can be settled only at the end of the text.
    QTest::newRow("tag left open to the end") << QStringList{u"a. <b"_qs, u"c. d"_qs};
    QTest::newRow("& at the very end") << QStringList{u"a. &#12"_qs};
}

void TestMarkingStream::sentencesAgreeWithReplacePasses() {
    QFETCH(QStringList, body);
    const QStringList lines = page(body);
    QCOMPARE(buildPage(Marking::SentenceColours, lines),
             phrases_reference::sentenceColourPage(lines));
    // The text is also compared without page or line ends, which tells a fault in the colouring
    // from one in the page around it.
    const QString joined = body.join(QString());
    QCOMPARE(sentencesInColour(joined), phrases_reference::sentencesInColour(joined));
}

void TestMarkingStream::sentencesInAnyPieces() {
    // However the text comes in, cut anywhere, the colouring is the same.
    const QString text = randomLines(3, 200, 20).join(QString());
    QRandomGenerator rng(4);
    for (int round = 0; round < 20; ++round) {
        ListOutput output;
        SentencesInColour phrases(output);
        qsizetype at = 0;
        while (at < text.size()) {
            // A piece has 0 to 59 characters. An empty one is appended too and leaves the position
            // as it is; the loop then draws again.
            const qsizetype n = std::min(text.size() - at, qsizetype(rng.bounded(60u)));
            phrases.append(QStringView(text).mid(at, n));
            at += n;
        }
        // The end of the text must be announced before the line is closed, so that anything held
        // back still lands in the line read below.
        phrases.finish();
        output.endLine();
        const QString expected = phrases_reference::sentencesInColour(text);
        // The reference puts the outer red tag round its result while the class under test leaves
        // it to its caller, so it is added here.
        QCOMPARE(u"<FONT color=\"red\">"_qs + output.lines().constFirst() + u"</FONT>"_qs,
                 expected);
    }
}

void TestMarkingStream::pagesStreamAsBuilt_data() {
    QTest::addColumn<QStringList>("body");
    QTest::newRow("real text") << realText();
    QTest::newRow("random") << randomLines(5, 300, 16);
    QTest::newRow("long lines") << randomLines(6, 8, 3000);
    QTest::newRow("blank lines") << QStringList{QString(), u"  "_qs, u"a"_qs, u"\t"_qs};
}

void TestMarkingStream::pagesStreamAsBuilt() {
    // Every marking, streamed line by line and encoded in blocks, gives the
    // bytes of the page built whole.
    QFETCH(QStringList, body);
    const QStringList lines = page(body);
    for (Marking m : kAll)
        for (const QString& sound : {u"ou"_qs, u"a"_qs, QString()}) {
            const QByteArray whole = encoded(buildPage(m, lines, sound));
            if (streamed(m, lines, sound) != whole)
                QFAIL(qPrintable(QStringLiteral("marking %1, sound %2").arg(int(m)).arg(sound)));
            // The sound is varied for Marking::Sound alone. The other four markings run once, with
            // "ou", which makes 4 + 3 = 7 comparisons for each row.
            if (m != Marking::Sound)
                break;
        }
}

void TestMarkingStream::longLinesInPieces() {
    // A line handed out in the smallest pieces gives the line marked whole.
    for (const QString& line : randomLines(7, 30, 300) + realText())
        for (auto kind : {WordMarking::SyllableColours, WordMarking::SyllableDashes,
                          WordMarking::SilentLetters}) {
            QString pieces;
            int count = 0;
            const bool some = MiseCouleur(
                line, kind,
                [&](QStringView p) {
                    pieces += p;
                    ++count;
                },
                1);
            const std::optional<QString> whole = MiseCouleur(line, kind);
            // The form with a callback returns a bool where the other returns an optional: both
            // must agree on whether there is a marked line before the texts are compared.
            QCOMPARE(some, whole.has_value());
            if (whole)
                QCOMPARE(pieces, *whole);
        }
}

void TestMarkingStream::wordsAsJoinedAndTrimmed() {
    // The syllable markings of a word, against their plain definition: the
    // items each followed by CR LF, the whole trimmed, every CR LF and every
    // "-" a switch (a dash, or the next colour of the cycle).
    auto reference = [](const QString& word, bool colours) {
        QStringList items;
        Syllabify(items, word);
        const QString t = trimAnsi(items.join(u"\r\n"_qs) + u"\r\n"_qs);
        QString out = colours ? u"<FONT color=\"red\">"_qs : QString();
        qsizetype k = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            // With t as "cha", CR LF, "t-on", the dashes give "cha-t-on"; the colours put
            // kColours[0] before "t" and kColours[1] before "on". A CR or LF standing alone is
            // copied like any other character.
            const bool crlf = t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n';
            if (crlf || t[i] == u'-') {
                i += crlf ? 1 : 0;
                // The sixth switch takes kColours[0] again.
                out += colours ? kColours[std::size_t(k++ % 5)] : u"-"_qs;
            } else {
                out += t[i];
            }
        }
        return colours ? out + u"</FONT>"_qs : out;
    };
    QStringList words;
    // The word list is optional: where it is absent, the random words below are still tested.
    QFile list(u"/usr/share/dict/french"_qs);
    if (list.open(QIODevice::ReadOnly))
        words = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts).mid(0, 60000);
    // Control characters and "-" are included because trimming and switching depend on them. The
    // "#" also ends the \x01 escape, which would take in a following hex digit.
    const QString alphabet = u"aeiouyblrstnhc-+\t\r\n\x01#\u00E9"_qs;
    QRandomGenerator rng(9);
    for (int i = 0; i < 60000; ++i) {
        QString w;
        // Words have 0 to 8 characters, so the empty word is tested as well.
        for (int k = int(rng.bounded(9u)); k > 0; --k)
            w += alphabet[qsizetype(rng.bounded(quint32(alphabet.size())))];
        words << w;
    }
    for (const QString& w : words) {
        // Percent encoding keeps control characters readable in the failure message.
        if (demontageTirets(w) != reference(w, false) || demontageCouleurs(w) != reference(w, true))
            QFAIL(qPrintable(u"word "_qs + w.toUtf8().toPercentEncoding()));
    }
}

void TestMarkingStream::encodingInAnyPieces() {
    // A surrogate pair cut between two pieces is still one character.
    const QString text = randomLines(8, 100, 20).join(u'\n');
    QByteArray whole, cut;
    {
        AnsiOutput output([&](const char* d, qsizetype n) { whole.append(d, n); });
        output.append(text);
        output.endLine();
        output.flush();
    }
    {
        AnsiOutput output([&](const char* d, qsizetype n) { cut.append(d, n); });
        // Steps of three UTF-16 units can fall inside the emoji, which takes two units.
        for (qsizetype i = 0; i < text.size(); i += 3)
            output.append(QStringView(text).mid(i, 3));
        output.endLine();
        output.flush();
    }
    QCOMPARE(cut, whole);
    // Equal results could still both be wrong, so one is also held against the direct encoding.
    QCOMPARE(whole, encodeAnsi(toHtmlAnsiSafe(text)) + "\r\n");
}

void TestMarkingStream::fileLinesAsReadLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("mixed ends, none at the end") << QByteArray("a\r\nb\nc\rd\r\n\r\n\xE9\x80z");
    QTest::newRow("cr at the end") << QByteArray("a\r");
    // A CR LF cut by the end of the first block read, and one line longer
    // than a block.
    QByteArray cut(64 * 1024 - 1, 'x');
    // The 65535 "x" fill offsets 0 to 65534, which puts the CR on the last byte of a 64 KiB block
    // and the LF on the first byte of the next.
    cut += "\r\nsuite\r\n" + QByteArray(200 * 1024, 'y') + "\rfin";
    QTest::newRow("ends across blocks") << cut;
}

void TestMarkingStream::fileLinesAsReadLines() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.html"_qs);
    QVERIFY(putBytes(path, bytes));
    byteengine::FileLines source(QFile::encodeName(path).toStdString());
    QStringList lines;
    std::string_view line;
    // Each view is copied and decoded before the next call, so nothing relies on it staying valid
    // afterwards.
    while (source.next(line))
        lines.append(decodeAnsi(QByteArray(line.data(), qsizetype(line.size()))));
    QCOMPARE(lines, readLines(path));
}

void TestMarkingStream::fileBounds() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.html"_qs);
    // Three end markers, one inside the body and one after the closing html line, make it matter
    // which of them ends the text.
    const QStringList lines =
        page({u"a"_qs, u"<!--FIN-->"_qs, u"b"_qs}) + QStringList{u"<!--FIN-->"_qs};
    writeLines(path, lines);
    // The object is built directly in the caller's variable, so FileLines need not be copyable.
    auto open = [](const QString& file) {
        return byteengine::FileLines(QFile::encodeName(file).toStdString());
    };
    byteengine::FileLines source = open(path);
    const byteengine::PageBounds b = source.bounds();
    QCOMPARE(b.begin, textBounds(lines).begin);
    qsizetype endOffset = 0; // where the end-marker line starts in the file
    // begin is a line index but end is a byte offset, hence this sum. Each line counts its
    // characters and 2 for CR LF, "<html>" giving 8; this holds because the lines are plain ASCII.
    for (qsizetype i = 0; i < textBounds(lines).end; ++i)
        endOffset += lines[i].size() + 2;
    QCOMPARE(b.end, quint64(endOffset));
    std::string_view first;
    QVERIFY(source.next(first)); // back at the first line
    QCOMPARE(QByteArray(first.data(), qsizetype(first.size())), lines.first().toLatin1());

    // The first list has no start marker; in the second the end marker follows the start marker at
    // once.
    for (const QStringList& refused : {QStringList{u"a"_qs, u"<!--FIN-->"_qs},
                                       QStringList{u"<!--DEBUT-->"_qs, u"<!--FIN-->"_qs}}) {
        writeLines(path, refused);
        byteengine::FileLines s = open(path);
        QVERIFY_THROWS_EXCEPTION(byteengine::EngineError, s.bounds());
    }
    // Opening is enough to throw here, without asking for a line or the bounds.
    QVERIFY_THROWS_EXCEPTION(byteengine::EngineError, open(dir.filePath(u"absent"_qs)));
}

void TestMarkingStream::markedFileWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"TexteAlire2.html"_qs);
    const QStringList lines = page(realText());
    writeMarkedPageOracle(path, Marking::SyllableColours, lines, QString());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), encoded(buildPage(Marking::SyllableColours, lines)));
    // A refused page writes nothing.
    QVERIFY_THROWS_EXCEPTION(PageError, writeMarkedPageOracle(dir.filePath(u"x.html"_qs),
                                                              Marking::Sound, {u"a"_qs}, u"a"_qs));
    QVERIFY(!QFile::exists(dir.filePath(u"x.html"_qs)));
}

// Runs the tests without a GUI application. The moc file is included below because the Q_OBJECT
// class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestMarkingStream)
#include "tst_markingstream.moc"
