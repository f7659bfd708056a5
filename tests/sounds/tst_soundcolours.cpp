/*
 * Checks the colouring of sounds, silent letters, liaisons and b/d/p/q on single lines, on a whole
 * page and in a pupil's folder. The line tests build a choice, run one encoded line through a
 * Colourist, decode the result and pick out the pieces by colour. The page tests start the
 * command-line program as a separate process and compare its output byte for byte with the same
 * marking done in-process. Two further tests look at the colours themselves and at how a choice is
 * saved, read back and kept out of the published files.
 */
#include "common/textfile.h"
#include "phonetics/phonetics.h"
#include "maitre/marking/soundcolours.h"
#include "maitre/marking/soundmarking.h"
#include "maitre/publication/publishable.h"
#include "tests/support/testfiles.h"

#include <QColor>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace orvane;

namespace {

// Characters the code page lacks must become numeric entities before encoding, so that the
// Colourist gets bytes in the form a page has on disk.
std::string ansi(const QString& s) {
    return encodeAnsi(toHtmlAnsiSafe(s)).toStdString();
}

// The line marked for the choice, back in UTF-8.
QString marked(const QString& line, const soundcolours::Choice& choice) {
    // The engine is static so that all calls share one, while the Colourist is new each time and
    // carries nothing over from an earlier line.
    static phonetics::Engine engine;
    soundcolours::Colourist colourist(choice, engine);
    std::string out;
    colourist.line(ansi(line), out);
    return decodeAnsi(QByteArray::fromStdString(out));
}

// The texts written in one colour, in order.
QStringList inColour(const QString& markedLine, const QString& colour) {
    // The pattern wants the exact attribute order and text without any tag inside. A piece written
    // another way is not found, and the comparison in the calling test then fails.
    const QRegularExpression piece(QStringLiteral("<FONT class=\"son\" color=\"%1\">([^<]*)</FONT>")
                                       .arg(QRegularExpression::escape(colour)));
    QStringList texts;
    for (auto it = piece.globalMatch(markedLine); it.hasNext();)
        texts << it.next().captured(1);
    return texts;
}

// Sounds go in with an empty colour and completeColours fills them in, so tests read the colour
// back from the choice instead of writing it down. An empty list leaves only the options marked.
soundcolours::Choice choice(std::initializer_list<const char*> apis, bool silentLetters = false,
                            bool liaisons = false, bool bdpq = false) {
    soundcolours::Choice c;
    for (const char* a : apis)
        c.sounds.emplace_back(a, "");
    c.silentLetters = silentLetters;
    c.liaisons = liaisons;
    c.bdpq = bdpq;
    soundcolours::completeColours(c);
    return c;
}

// Relative luminance as WCAG defines it: each channel is made linear, then weighted for the eye.
// Black gives 0 and white gives 1.
double luminance(const QColor& c) {
    auto lin = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// WCAG contrast with white, whose luminance is 1, hence 1.05 on top. Black gives 1.05 / 0.05 = 21
// and white gives 1; a ratio of 3 needs a luminance of at most 0.30. The length is passed along
// because a string_view need not end in a null.
double contrastOnWhite(std::string_view colour) {
    return 1.05 /
           (luminance(QColor(QLatin1String(colour.data(), qsizetype(colour.size())))) + 0.05);
}

struct Run {
    int status;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ORVANE_MARQUAGE), args);
    p.waitForFinished(120000);
    // A crash gives -1, which cannot be mistaken for the exit codes 0, 1 and 2 that the tests
    // expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The lines around the two markers must come through unmarked. Inside them are a tag, an entity
// and an arrow that is stored as &#8594;, so the expected text differs from this list at that one
// place.
const QStringList kPage{u"<html>"_qs,
                        u"<!--DEBUT-->"_qs,
                        u"<img src=\"logo.jpg\">"_qs,
                        u"Le vélo, une auto, un bateau.<br>"_qs,
                        u"L'enfant est dans la maison ; les amis voient l'oiseau.<br>"_qs,
                        u"<b>Ils mangent</b> des œufs &amp; du pain → ici.<br>"_qs,
                        u"<!--FIN-->"_qs,
                        u"</html>"_qs};

} // namespace

class TestSoundColours : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row.
    void soundsInEverySpelling_data();
    void soundsInEverySpelling();
    void liaisonArcAndBdpq();
    void removingTheMarkingGivesTheLineBack();
    void defaultPalette();
    void toolWritesTheEditorsBytes();
    void toolRefusesBadOptions();
    void choicesStayWithThePupil();
};

void TestSoundColours::soundsInEverySpelling_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("api");
    QTest::addColumn<QStringList>("pieces");
    // Pieces are listed in reading order, one for each spelling: vélo gives o, auto gives au then
    // o, bateau gives eau.
    QTest::newRow("o au eau") << u"Le vélo, une auto, un bateau."_qs << u"o"_qs
                              << QStringList{u"o"_qs, u"au"_qs, u"o"_qs, u"eau"_qs};
    QTest::newRow("an en") << u"L'enfant est dans la chambre."_qs << u"ɑ̃"_qs
                           << QStringList{u"en"_qs, u"an"_qs, u"an"_qs, u"am"_qs};
    QTest::newRow("oi") << u"L'oiseau boit."_qs << u"wa"_qs << QStringList{u"oi"_qs, u"oi"_qs};
    QTest::newRow("accents and tags")
        << u"<i>Où</i> est l'élève ?"_qs << u"e"_qs << QStringList{u"é"_qs};
}

void TestSoundColours::soundsInEverySpelling() {
    QFETCH(QString, line);
    QFETCH(QString, api);
    QFETCH(QStringList, pieces);
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // throughout the call.
    const soundcolours::Choice c = choice({api.toStdString().c_str()});
    const QString out = marked(line, c);
    QCOMPARE(inColour(out, QString::fromStdString(c.sounds[0].second)), pieces);
    // Only that colour, and the letters as typed.
    QCOMPARE(out.count(u"<FONT"_qs), pieces.size());
}

void TestSoundColours::liaisonArcAndBdpq() {
    const QString grey =
        QString::fromLatin1(soundcolours::kGrey.data(), soundcolours::kGrey.size());
    // The s of « des » is sounded: a liaison.
    const QString silentLetters = marked(u"Ils mangent des enfants."_qs, choice({}, true));
    // Each silent letter is a piece of its own: s from Ils, e, n and t from mangent, t and s from
    // enfants. The s of des is missing because it is sounded before the vowel.
    QCOMPARE(inColour(silentLetters, grey).join(u'|'), u"s|e|n|t|t|s"_qs);

    const QString liaison = marked(u"les amis"_qs, choice({}, false, true));
    // The arc runs from the final consonant over the space to the first vowel. The anchors also
    // prove that the silent s of amis stays bare when only liaisons are chosen.
    QVERIFY2(liaison.contains(QRegularExpression(
                 QStringLiteral("^le<SPAN class=\"liaison\"[^>]*>s a</SPAN>mis$"))),
             qPrintable(liaison));

    const QString bdpq = marked(u"bdpq"_qs, choice({}, false, false, true));
    // Each letter must be the only piece in its own colour; 7 is the length of a colour written
    // #rrggbb.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(inColour(bdpq, QString::fromLatin1(soundcolours::kBdpq[i].data(), 7)),
                 QStringList{QString(QLatin1Char("bdpq"[i]))});
}

void TestSoundColours::removingTheMarkingGivesTheLineBack() {
    const QStringList lines{
        u"Le vélo, une auto, un bateau."_qs,
        u"Les amis, les enfants et les oiseaux mangent des bonbons."_qs,
        u"<FONT color=\"red\">rouge</FONT> <b>gras</b> &eacute;t&#233; <a href=\"x.html\">lien</a>"_qs,
        u"« Où ? » dit-il — l'œuf, c'est ça ! 12 345 €"_qs,
        QString(),
        u"   "_qs,
        u"un ami, un petit enfant, quand il arrive, bdpq BDPQ"_qs,
        u"Un mot coupé <span>par</span> une balise : mai<i>son</i>"_qs,
    };
    // Everything is switched on at once, so that sound colours, grey letters, arcs and b/d/p/q
    // meet in the same words and must still come off cleanly.
    soundcolours::Choice all =
        choice({"o", "ɑ̃", "wa", "e", "s", "z", "a", "i", "œ̃"}, true, true, true);
    phonetics::Engine engine;
    soundcolours::Colourist colourist(all, engine);
    for (const QString& line : lines) {
        std::string out;
        // Two high bytes are added after encoding, to show that bytes not produced by the encoder
        // survive too. The length 3 counts both of them and the space between. The comparison is
        // made on raw bytes, as decoding could hide a difference.
        const std::string bytes = ansi(line) + std::string("\x81 \x9D", 3);
        colourist.line(bytes, out);
        QCOMPARE(QByteArray::fromStdString(soundcolours::withoutSoundColours(out)),
                 QByteArray::fromStdString(bytes));
    }
}

void TestSoundColours::defaultPalette() {
    for (std::string_view c : soundcolours::kPalette)
        QVERIFY2(contrastOnWhite(c) >= 3.0, c.data());
    for (std::string_view c : soundcolours::kBdpq)
        QVERIFY2(contrastOnWhite(c) >= 3.0, c.data());
    // Sounds taught side by side (each next to its neighbour in its group)
    // take different colours.
    const auto all = soundcolours::frenchSounds();
    // Starts at 1 because each sound is compared with the one before it; a change of group is
    // skipped.
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i].group == all[i - 1].group)
            QVERIFY2(all[i].colour != all[i - 1].colour, all[i].api.data());
    // Chosen together, sounds of different groups get different colours too.
    const soundcolours::Choice c = choice({"o", "ɑ̃", "wa", "a", "p", "b", "ʃ", "ɔ̃"});
    QSet<std::string> colours;
    for (const auto& s : c.sounds)
        colours.insert(s.second);
    QCOMPARE(colours.size(), 7); // the palette has seven: the eighth shares one
}

void TestSoundColours::toolWritesTheEditorsBytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    QVERIFY(putBytes(path, pageBytes(kPage)));
    // The last entry has no options: the page must then come back without marking and without a
    // legend.
    const QList<QStringList> options{
        {u"--sons=o,ɑ̃,wa"_qs},
        {u"--sons=o,ɑ̃,wa"_qs, u"--muettes"_qs, u"--liaisons"_qs, u"--bdpq"_qs},
        {u"--sons=e=#123456,s"_qs, u"--liaisons"_qs},
        {},
    };
    for (const QStringList& o : options) {
        const Run r = runTool(QStringList{u"page"_qs, u"sons"_qs, path} + o);
        QCOMPARE(r.status, 0);
        std::vector<std::string> args;
        for (const QString& a : o)
            args.push_back(a.toStdString());
        // The pointers are taken only once args is complete, since a growing vector may move its
        // strings and leave earlier pointers dangling.
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        soundcolours::Choice c;
        std::string error;
        QVERIFY(soundcolours::choiceFromArguments(argv, c, error));
        const QByteArray editor = markSoundPageBytes(c, bytesOf(path));
        QCOMPARE(r.out, editor);
        // The page outside its text, and the text without the marking, as
        // they were; the legend line before the end marker.
        QStringList back;
        // Undoes the marking line by line: the legend is dropped and the colours are taken off the
        // rest, which must give the starting page.
        for (const QString& line : splitLines(decodeAnsi(editor)))
            if (!soundcolours::isLegend(encodeAnsi(line).toStdString()))
                back << decodeAnsi(QByteArray::fromStdString(
                    soundcolours::withoutSoundColours(encodeAnsi(line).toStdString())));
        QCOMPARE(back, QStringList(kPage).replaceInStrings(u"→"_qs, u"&#8594;"_qs));
        // With any option the legend adds exactly one line, 9 instead of 8.
        QCOMPARE(splitLines(decodeAnsi(editor)).size(), kPage.size() + (o.isEmpty() ? 0 : 1));
    }
}

void TestSoundColours::toolRefusesBadOptions() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    QVERIFY(putBytes(path, pageBytes(kPage)));
    // An unknown sound, a colour name instead of a hex value, text after the hex digits and an
    // unknown option. A colour ends up inside an attribute of the page, so nothing but a colour
    // may pass.
    const QList<QStringList> bad{{u"--sons=x9"_qs},
                                 {u"--sons=o=red"_qs},
                                 {u"--sons=o=#12345\"><script>"_qs},
                                 {u"--tout"_qs}};
    for (const QStringList& o : bad) {
        const Run r = runTool(QStringList{u"page"_qs, u"sons"_qs, path} + o);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.contains("inconnu"));
    }
    // A page that cannot be found gives 1, apart from the 2 for bad options, and again nothing on
    // standard output.
    const Run missing = runTool({u"page"_qs, u"sons"_qs, dir.filePath(u"absente.html"_qs)});
    QCOMPARE(missing.status, 1);
    QVERIFY(missing.out.isEmpty());
    const Run help = runTool({u"--help"_qs});
    // The escapes are the UTF-8 bytes of ɑ̃: U+0251 followed by the combining tilde U+0303.
    QVERIFY(help.out.contains("--sons=o,\xc9\x91\xcc\x83,wa"));
    QVERIFY(help.out.contains("--bdpq"));
}

void TestSoundColours::choicesStayWithThePupil() {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // A folder without a saved choice reads as the default one, not as an error.
    QCOMPARE(readSoundChoice(folder), soundcolours::Choice{});
    soundcolours::Choice c = choice({"o", "ɑ̃", "wa"}, true, false, true);
    // Replaces the colour filled in by completeColours, to show that a colour picked by hand
    // survives saving and reading.
    c.sounds[1].second = "#112233";
    writeSoundChoice(folder, c);
    QCOMPARE(readSoundChoice(folder), c);
    // A text file of the code page, CR LF.
    QVERIFY(bytesOf(folder + kSoundChoiceFile).contains("son=&#593;&#771;;#112233\r\n"));
    // Not for the web space, even when a page links it.
    QVERIFY(putBytes(folder + u"_Tablematieres.html"_qs, "<a href=\"sons.ini\">x</a>\r\n"));
    // A file that does belong in the list, so that the missing choice file below cannot be
    // explained by an empty list.
    QVERIFY(putBytes(folder + u"style.css"_qs, "\r\n"));
    const QStringList sent = publishableFiles(folder);
    QVERIFY(sent.contains(u"style.css"_qs));
    QVERIFY(!sent.contains(kSoundChoiceFile));
}

// No GUI application is created: QColor and QProcess work without one, so the tests need no
// display.
QTEST_GUILESS_MAIN(TestSoundColours)
#include "tst_soundcolours.moc"
