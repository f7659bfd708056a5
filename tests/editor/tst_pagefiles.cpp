/*
 * Checks the editor's file layer without opening a window: the style sheet, whose settings sit at
 * fixed line numbers, and the text page, whose parts are found by marker lines. A sheet goes
 * through loadCss, is read and changed as a list of lines in memory, and reaches the disk again
 * with SauveCSS. Values that cannot be read come from a template sheet or a built-in number, and a
 * note for the teacher is added to a list the caller passes in. The page tests cover finding the
 * markers, recognising border and highlight lines, assembling a new page and writing a backup.
 */
#include "common/textfile.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/marking/pageengine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/testfiles.h"

using namespace orvane;

namespace {

// A template sheet of `count` lines: "line N" except the lines given.
QStringList sheet(int count, const QMap<int, QString>& special = {}) {
    // Keys in special are sheet line numbers counted from 1, so an entry for 21 ends up at index
    // 20 of the list.
    QStringList lines;
    for (int n = 1; n <= count; ++n)
        lines.append(special.value(n, QStringLiteral("line %1").arg(n)));
    return lines;
}
} // namespace

// The temporary folder is shared by all the tests of the class, so a sheet written by one would be
// seen by the next if init() did not remove it.
class TestPageFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QLatin1Char('/'); }

private slots:
    void init() { QFile::remove(folder() + kStyleSheetName); }

    void shortSheetIsSavedAsSeventyOneLines() {
        const QStringList original = sheet(60, {{21, QStringLiteral(" font-size: 100%; ")}});
        writeLines(folder() + kStyleSheetName, original);
        QStringList notes;
        QStringList css = loadCss(folder(), &notes);
        QVERIFY(notes.isEmpty());
        QCOMPARE(css.size(), kCssLines);
        QCOMPARE(cssLine(css, 60), QStringLiteral("line 60"));
        QCOMPARE(cssLine(css, 61), QString());

        QCOMPARE(readNumberOrTemplate(css, kFontSizeField, {}, notes), 100);
        // Changes the list in memory; the file keeps the old number until SauveCSS writes the
        // whole sheet back.
        writeNumber(css, kFontSizeField, 110);
        SauveCSS(folder(), css);

        const QStringList saved = readLines(folder() + kStyleSheetName);
        QCOMPARE(saved.size(), kCssLines);
        QCOMPARE(saved.at(20), QStringLiteral(" font-size: 110%; "));
        for (int n = 1; n <= 60; ++n)
            if (n != 21)
                QCOMPARE(saved.at(n - 1), original.at(n - 1));
        for (int n = 61; n <= kCssLines; ++n)
            QCOMPARE(saved.at(n - 1), QString());
        QVERIFY(bytesOf(folder() + kStyleSheetName)
                    .endsWith("line 60\r\n" + QByteArray("\r\n").repeated(11)));
    }

    void longSheetIsCutAndTheTeacherToldOnce() {
        writeLines(folder() + kStyleSheetName, sheet(75));
        QStringList notes;
        const QStringList css = loadCss(folder(), &notes);
        QCOMPARE(css.size(), kCssLines);
        QCOMPARE(notes.size(), 1);
        QVERIFY(notes.first().contains(QStringLiteral("75 lignes")));
        SauveCSS(folder(), css);
        QCOMPARE(readLines(folder() + kStyleSheetName), sheet(71));
        notes.clear();
        loadCss(folder(), &notes);
        QVERIFY(notes.isEmpty());
    }

    void emptyOrMissingSheet() {
        // An existing empty file counts as a short sheet and gives 71 empty lines, whereas a
        // missing file throws FileError.
        writeLines(folder() + kStyleSheetName, {});
        QCOMPARE(loadCss(folder()), QStringList(kCssLines, QString()));
        QFile::remove(folder() + kStyleSheetName);
        QVERIFY_THROWS_EXCEPTION(FileError, loadCss(folder()));
    }

    // Blanks before the number are skipped, as in "    90%", but the digits must run right up to
    // the end mark: "100 %" is refused, and so are a decimal, a word, an empty gap and a line
    // without the mark.
    void numbersAreReadBetweenStartAndMark_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("value");
        QTest::newRow("font size") << " font-size: 100%; " << 12 << "%" << true << 100;
        QTest::newRow("starts on the prefix's last blank")
            << " font-size: 120%; " << 12 << "%" << true << 120;
        QTest::newRow("negative") << " line-height: -5px; " << 14 << "px" << true << -5;
        QTest::newRow("word spacing") << " word-spacing: 12px; " << 15 << "px" << true << 12;
        QTest::newRow("several leading blanks")
            << " font-size:    90%; " << 12 << "%" << true << 90;
        QTest::newRow("no end mark") << " font-size: 100; " << 12 << "%" << false << 0;
        QTest::newRow("not a number") << " font-size: grand%; " << 12 << "%" << false << 0;
        QTest::newRow("blank before the mark") << " font-size: 100 %; " << 12 << "%" << false << 0;
        QTest::newRow("nothing between") << " font-size:%; " << 12 << "%" << false << 0;
        QTest::newRow("empty line") << "" << 14 << "px" << false << 0;
        QTest::newRow("decimal") << " line-height: 1.5px; " << 14 << "px" << false << 0;
    }
    void numbersAreReadBetweenStartAndMark() {
        QFETCH(QString, line);
        QFETCH(int, start);
        QFETCH(QString, mark);
        QFETCH(bool, readable);
        QFETCH(int, value);
        const std::optional<int> read = readNumber(line, start, mark);
        QCOMPARE(read.has_value(), readable);
        // The value is looked at for readable rows alone, since dereferencing an empty optional is
        // undefined.
        if (readable)
            QCOMPARE(*read, value);
    }

    // Each row is named after the sheet line its field lives on. The letter-spacing line also
    // carries the closing brace of its rule, so writing a number must put that brace back or the
    // sheet's block would stay open.
    void numberFieldsRoundTrip_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("21") << 0 << 110 << " font-size: 110%; ";
        QTest::newRow("24") << 1 << -5 << " line-height: -5px; ";
        QTest::newRow("25") << 2 << 7 << " word-spacing: 7px; ";
        QTest::newRow("29") << 3 << 2 << " letter-spacing: 2px;}";
    }
    void numberFieldsRoundTrip() {
        QFETCH(int, which);
        QFETCH(int, value);
        QFETCH(QString, line);
        // The column "which" is an index into this array, so the order here has to match the data
        // rows: 0 is font size and 3 is letter spacing.
        const NumberField* fields[] = {&kFontSizeField, &kLineHeightField, &kWordSpacingField,
                                       &kLetterSpacingField};
        const NumberField& field = *fields[which];
        QCOMPARE(numberLine(field, value), line);
        QCOMPARE(readNumber(line, field.start, field.endMark), std::optional<int>(value));
    }

    void unreadableNumberFallsBackWithALineNamedNote() {
        QStringList css = sheet(kCssLines, {{24, QStringLiteral(" line-height: grand; ")}});
        const QStringList templ = sheet(kCssLines, {{24, QStringLiteral(" line-height: 28px; ")}});
        QStringList notes;
        QCOMPARE(readNumberOrTemplate(css, kLineHeightField, templ, notes), 28);
        QCOMPARE(notes.size(), 1);
        QVERIFY(notes.first().contains(QStringLiteral("ligne 24")));
        QVERIFY(notes.first().contains(QStringLiteral("28")));
        // The reserve's sheet is no help either: the built-in value.
        notes.clear();
        QCOMPARE(readNumberOrTemplate(css, kLineHeightField, {}, notes), kLineHeightField.fallback);
        QCOMPARE(notes.size(), 1);
    }

    // The guard decides what an empty line means. With it, the result is empty and no note is
    // made, so the view keeps its size; without it, an empty line counts as unreadable and takes
    // the template's 500 with a note. Text such as "haut" falls back to 500 even with the guard
    // on.
    void viewSizes_data() {
        QTest::addColumn<QString>("line50");
        QTest::addColumn<bool>("guard");
        QTest::addColumn<bool>("hasSize");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("noted");
        QTest::newRow("number") << "640" << true << true << 640.0 << false;
        QTest::newRow("empty keeps the size") << "" << true << false << 0.0 << false;
        QTest::newRow("empty read without guard") << "" << false << true << 500.0 << true;
        QTest::newRow("not a number") << "haut" << true << true << 500.0 << true;
    }
    void viewSizes() {
        QFETCH(QString, line50);
        QFETCH(bool, guard);
        QFETCH(bool, hasSize);
        QFETCH(double, size);
        QFETCH(bool, noted);
        const QStringList css = sheet(kCssLines, {{50, line50}});
        const QStringList templ = sheet(kCssLines, {{50, QStringLiteral("500")}});
        QStringList notes;
        const std::optional<double> read = readViewSize(css, kLineViewHeight, templ, notes, guard);
        QCOMPARE(read.has_value(), hasSize);
        if (hasSize)
            QCOMPARE(*read, size);
        QCOMPARE(notes.size(), noted ? 1 : 0);
        if (noted)
            QVERIFY(notes.first().contains(QStringLiteral("ligne 50")));
    }

    void viewSizesAreWrittenAsTheirIntegerPart() {
        QStringList css = sheet(kCssLines);
        writeViewSizes(css, 812.7, 455.2);
        QCOMPARE(cssLine(css, 49), QStringLiteral("812"));
        QCOMPARE(cssLine(css, 50), QStringLiteral("455"));
    }

    void markersAtEditorStart() {
        QStringList css = sheet(kCssLines, {{47, kMarkDash},
                                            {48, kMarkSyllable},
                                            {56, kMarkBorderGreenRed},
                                            {57, QStringLiteral("/*Bord Multicolor*/")},
                                            {58, kRestorePhrases}});
        const StartMarkers m = takeStartMarkers(css);
        QVERIFY(m.syllableDashes);
        QVERIFY(m.syllableColoursCleared);
        QVERIFY(m.borderGreenRed);
        QVERIFY(!m.borderMulticolour); // compared whole, letter case included
        QCOMPARE(m.restoreMarking, kRestorePhrases);
        QVERIFY(!backupDue(css)); // line 47 still set
        setCssLine(css, kLineDashMarking, QString());
        QVERIFY(backupDue(css));

        SauveCSS(folder(), css);
        QCOMPARE(readLines(folder() + kStyleSheetName).at(47), QString());
    }

    void pageMarkersAreFoundByTrimmedText() {
        const QStringList page{"<html>",          "\t\t<!--DEBUT-->  ",
                               logoLine("a.jpg"), textLine("Il était une fois"),
                               "<!--FIN-->",      "<p>",
                               " <!--FIN-->\t",   "</html>"};
        // Indexes count from 0: the head ends at 1, the logo follows at 2 and the text starts at
        // 3. Of the end markers at 4 and 6 the later one wins, so a marker inside the text does
        // not cut it short.
        const PageLayout layout = findPageLayout(page);
        QCOMPARE(layout.headEnd, 1);
        QCOMPARE(layout.textEnd, 6); // the last one
        QCOMPARE(layout.logoLine(), 2);
        QCOMPARE(layout.firstTextLine(), 3);
        QVERIFY(pageLayoutProblem(layout, "p.html").isEmpty());

        // Trimming removes blanks around the marker and not those inside it, so "<!-- DEBUT -->"
        // is not recognised.
        const PageLayout noHead = findPageLayout({"<!-- DEBUT -->", "<!--FIN-->"});
        QVERIFY(!noHead.valid());
        QVERIFY(pageLayoutProblem(noHead, "p.html").contains(kHeadEndMarker));
        QVERIFY(
            pageLayoutProblem(findPageLayout({"<!--DEBUT-->"}), "p.html").contains(kTextEndMarker));
        // The markers as the page engine finds them: an end marker counts
        // from the line after the logo line on, and the message is the
        // engine's, after the page's path.
        for (const QStringList& endTooEarly :
             {QStringList{"<!--FIN-->", "<!--DEBUT-->", logoLine("a.jpg"), "texte"},
              QStringList{"<!--DEBUT-->", "<!--FIN-->", "texte"}}) {
            // In the first page the end marker comes before the head's; in the second it sits at
            // index 1, the place of the logo line. Neither counts as an end.
            const PageLayout layout = findPageLayout(endTooEarly);
            QVERIFY(!layout.valid());
            const QString problem = pageLayoutProblem(layout, "p.html");
            QVERIFY(problem.startsWith(QStringLiteral("« p.html »")));
            QVERIFY(problem.contains(QString::fromUtf8(byteengine::kPageWithoutEnd)));
        }
        // The shortest valid page: the end marker directly follows the logo line, so there is no
        // text line at all.
        QCOMPARE(findPageLayout({"<!--DEBUT-->", logoLine("a.jpg"), "<!--FIN-->"}).textEnd, 2);
    }

    // A border line is either the bare marker or the marker followed by a cell, which makes it
    // full. The cell must be one accepted for that number: the red cell is valid on border 4 but
    // makes the line on border 1 no border line at all.
    void borderLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("number"); // 0: not a border line
        QTest::addColumn<bool>("full");
        QTest::newRow("bare with trailing blanks") << "<!--BORD 1-->   " << 1 << false;
        QTest::newRow("bare indented") << "\t<!--BORD 3-->" << 3 << false;
        QTest::newRow("green cell")
            << "<!--BORD 1--><TD width=30 BGCOLOR=\"#00FF00\">----</TD>" << 1 << true;
        QTest::newRow("picture cell")
            << "<!--BORD 2--><TD width=30 background=\"fond.jpg\"></TD>" << 2 << true;
        QTest::newRow("red cell") << "<!--BORD 4--><TD width=30 BGCOLOR=\"#FF0000\">----</TD>" << 4
                                  << true;
        QTest::newRow("wrong cell for its number")
            << "<!--BORD 1--><TD width=30 BGCOLOR=\"#FF0000\">----</TD>" << 0 << false;
        QTest::newRow("lower case") << "<!--bord 1-->" << 0 << false;
        QTest::newRow("no such border") << "<!--BORD 5-->" << 0 << false;
        QTest::newRow("inside other text") << "<tr><!--BORD 1-->" << 0 << false;
    }
    void borderLines() {
        QFETCH(QString, line);
        QFETCH(int, number);
        QFETCH(bool, full);
        const std::optional<BorderLine> border = parseBorderLine(line);
        // Number 0 in a row stands for an empty result, so the fields are compared only when a
        // border was recognised.
        QCOMPARE(border.has_value(), number != 0);
        if (border) {
            QCOMPARE(border->number, number);
            QCOMPARE(border->full, full);
        }
    }

    void highlightLines() {
        // The colour may be any value, as with #123456 here, and leading blanks are ignored. The
        // refused line lacks the paragraph tag and has a capital letter in the property name.
        QVERIFY(isHighlightLine("  <p> <span style=\"background-color:#123456;\" >"));
        QVERIFY(!isHighlightLine("<span style=\"Background-color:#ffffff;\">"));
        QVERIFY(isHighlightLine(highlightLine(true)));
        QCOMPARE(highlightLine(false),
                 QStringLiteral("\t\t\t<p> <span style=\"background-color:#ffffff;\" >"));
    }

    void textPageIsHeadLogoKeptLinesFoot() {
        const QStringList memo{"Une phrase.", "", " "};
        // The empty line and the single blank of the memo are dropped, so one text line with its
        // break stands between logo and foot. The last check shows that two blanks or a tab are
        // kept unchanged.
        const QStringList page = buildTextPage({"<html>", "<!--DEBUT-->"}, "loup.jpg",
                                               keptTextLines(memo), {"<!--FIN-->", "</html>"});
        QCOMPARE(page, (QStringList{"<html>", "<!--DEBUT-->",
                                    "<img src=\"loup.jpg\"  width=\"70\" height= \"70\">",
                                    "Une phrase.<br>", "<!--FIN-->", "</html>"}));
        QCOMPARE(keptTextLines({"  ", "\t", "x"}), (QStringList{"  ", "\t", "x"}));
    }

    void backupKeepsCharactersOutsideTheCodePage() {
        const QString page = folder() + QStringLiteral("conte.html");
        writeBackup(page, {QStringLiteral("Le \u2192 loup \U0001F43A"), "é"});
        // The backup is written in a single-byte code page, where é is the byte E9. Characters it
        // lacks become decimal references: U+2192 is 8594, and U+1F43A, held as two UTF-16 units
        // in the string, becomes the single reference 128058.
        QCOMPARE(bytesOf(page + ".bak"), QByteArray("Le &#8594; loup &#128058;\r\n\xE9\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestPageFiles)
#include "tst_pagefiles.moc"
