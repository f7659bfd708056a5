#pragma once
// The two files a page's layout lives in: the pupil's style sheet (a fixed
// 71-line layout whose lines the editor addresses by number) and the text
// page (head, logo line, text lines, foot, with marker lines the editor and
// the markings switch). Plain functions on strings and lines, no window.

#include "maitre/marking/markingcycle.h"
#include "maitre/marking/pageformat.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace orvane {

// ---------------------------------------------------------------- style sheet
// `Css` is a QStringList of exactly kCssLines strings: line N is at index N-1.
constexpr int kCssLines = pageformat::kCssLines;

inline const QString kStyleSheetName = QStringLiteral("style.css");

// Line numbers (1-based) the system reads or writes.
constexpr int kLineFontFamily = 7;
constexpr int kLineFontSize = 21;
constexpr int kLineLineHeight = 24;
constexpr int kLineWordSpacing = 25;
constexpr int kLineDecoration = 27;
constexpr int kLineUpperCase = 28;
constexpr int kLineLetterSpacing = 29;
constexpr int kLineDashMarking = pageformat::kDashLine;
constexpr int kLineColourMarking = pageformat::kColourLine;
constexpr int kLineViewWidth = 49;
constexpr int kLineViewHeight = 50;
constexpr int kLineEndMark = pageformat::kEndLine;
constexpr int kLineBorderGreenRed = 56;
constexpr int kLineBorderMulticolour = 57;
constexpr int kLineRestoreMarking = 58;

// Forms written into those lines.
inline const QString kFontHelvetica =
    QStringLiteral("font-family: \"HelveticaNeueLT Std Lt\",\"sans-serif\";");
inline const QString kFontOpenDyslexic =
    QStringLiteral("font-family: \"OpenDyslexic-Regular\",\"sans-serif\";");
inline const QString kFontArial = QStringLiteral("font-family: \"Arial\",\"sans-serif\";");
inline const QString kDecorationUnderline = QStringLiteral("text-decoration: underline;");
inline const QString kDecorationUnderOverline =
    QStringLiteral("text-decoration: underline overline;");
inline const QString kDecorationNone = QStringLiteral("text-decoration: none;");
inline const QString kUpperCaseOn = QStringLiteral("text-transform: Uppercase;");
inline const QString kUpperCaseOff = QStringLiteral("text-transform: None;");
inline const QString kMarkDash = formatText(pageformat::kDashMarker);
inline const QString kMarkSilent = formatText(pageformat::kSilentMarker);
inline const QString kMarkSyllable = formatText(pageformat::kSyllableMarker);
inline const QString kMarkPhrase = formatText(pageformat::kSentenceMarker);
inline const QString kMarkPhoneme = formatText(pageformat::kPhonemeMarker);
inline const QString kMarkEnd = formatText(pageformat::kEndMarker);
inline const QString kMarkBorderGreenRed = QStringLiteral("/*Bord  vert/rouge*/"); // two blanks
inline const QString kMarkBorderMulticolour = QStringLiteral("/*Bord multicolor*/");
inline const QString kRestoreSyllables = formatText(markingRow(Marking::SyllableColours).keptAs);
inline const QString kRestorePhrases = formatText(markingRow(Marking::SentenceColours).keptAs);
inline const QString kRestoreDashes = formatText(markingRow(Marking::SyllableDashes).keptAs);
// Kept as well: silent letters and « Sons en couleurs » (its choice is in sons.ini).
inline const QString kRestoreSilentLetters = formatText(markingRow(Marking::SilentLetters).keptAs);
inline const QString kRestoreSoundColours = formatText(markingRow(Marking::SoundColours).keptAs);

// Entry N (1-based) of a Css array; an empty string outside 1..size.
QString cssLine(const QStringList& css, int number);
// Sets entry N (1-based), growing the array with empty entries when needed.
void setCssLine(QStringList& css, int number, const QString& text);

// Fills Css from cheminW + "style.css": always kCssLines entries, missing
// lines empty. A sheet longer than that is cut; one French note saying so is
// added to *notes (the lines beyond are lost at the next SauveCSS).
// Throws FileError when the file cannot be read.
QStringList loadCss(const QString& cheminW, QStringList* notes = nullptr);

// Rewrites cheminW + "style.css" with exactly kCssLines lines (entries beyond
// are dropped, missing ones written empty). Throws FileError.
void SauveCSS(const QString& cheminW, const QStringList& css);

// A number field: line "prefix + N + suffix", read back between position
// `start` (1-based) and the first `endMark`.
struct NumberField {
    int line;
    int start;
    QString endMark;
    QString prefix;
    QString suffix;
    QString label; // French, for messages
    int fallback;  // used when neither the sheet nor the reserve template holds a number
};
extern const NumberField kFontSizeField;      // line 21, " font-size: " N "%; "
extern const NumberField kLineHeightField;    // line 24, " line-height: " N "px; "
extern const NumberField kWordSpacingField;   // line 25, " word-spacing: " N "px; "
extern const NumberField kLetterSpacingField; // line 29, " letter-spacing: " N "px;}" (never read)

// The integer written in `line` from 1-based position `start` up to the first
// `endMark`; leading blanks are skipped. nullopt when the mark is missing or
// the text there is not a whole number (sign allowed).
std::optional<int> readNumber(const QString& line, int start, const QString& endMark);

// The whole line for a value: prefix + N + suffix.
QString numberLine(const NumberField& field, int value);
// Builds the line for `value` and stores it in its Css entry (then call SauveCSS).
void writeNumber(QStringList& css, const NumberField& field, int value);

// The number of a field in Css. When its line holds none, a French note
// naming the line is added to `notes` and the value of the same line of
// `templateCss` (the reserve's style sheet) is used instead, or the field's
// fallback when that holds none either.
int readNumberOrTemplate(const QStringList& css, const NumberField& field,
                         const QStringList& templateCss, QStringList& notes);

// Lines 49 and 50: the web view width and height, bare numbers written as
// their integer part.
QString viewSizeLine(double size);
void writeViewSizes(QStringList& css, double width, double height);
// Reads line 49 or 50 with the locale's decimal conversion (the C locale is
// tried too). An empty line gives nullopt when emptyKeepsSize, the template's
// value otherwise; a line that is not a number gives a note naming the line
// and the template's value (nullopt when the template holds none).
std::optional<double> readViewSize(const QStringList& css, int line, const QStringList& templateCss,
                                   QStringList& notes, bool emptyKeepsSize = true);

// The reserve's style sheet as a Css array (all empty when it is missing).
QStringList loadTemplateCss();

// What the editor does with the marker lines when it starts: line 47
// "/*TIRET*/" ticks the dash box; line 48 "/*SYLLABE*/" is cleared in Css
// (it reaches the file with the next SauveCSS); lines 56 to 58 tick their boxes.
struct StartMarkers {
    bool syllableDashes = false;
    bool syllableColoursCleared = false;
    bool borderGreenRed = false;
    bool borderMulticolour = false;
    QString restoreMarking; // line 58 as it stands
};
StartMarkers takeStartMarkers(QStringList& css);
// True when the ".bak" copy is due: lines 47 and 48 both empty.
bool backupDue(const QStringList& css);

// ------------------------------------------------------------------ text page
// Templates of the pupil folder, copied from the reserve.
inline const QString kHeadName = QStringLiteral("entete.html");
inline const QString kFootName = QStringLiteral("FinFichier.html");
inline const QString kBackgroundName = QStringLiteral("fond.jpg");
inline const QString kBackupSuffix = QStringLiteral(".bak");
inline const QString kHeadEndMarker = formatText(pageformat::kStart);
inline const QString kTextEndMarker = formatText(pageformat::kEnd);
inline const QString kHighlightProbe = QStringLiteral("<span style=\"background-color:");
inline const QString kHighlightOn =
    QStringLiteral("\t\t\t<p> <span style=\"background-color:#ffffbb;\" >");
inline const QString kHighlightOff =
    QStringLiteral("\t\t\t<p> <span style=\"background-color:#ffffff;\" >");

// Page text compared by markers: leading and trailing blanks and control
// characters removed.
QString trimmedPageLine(const QString& line);
bool isMarkerLine(const QString& line, const QString& marker);

// Lines of a text page built from its parts: head lines, the logo line, one
// line per kept text line followed by "<br>", foot lines.
QString logoLine(const QString& imageName);
QString textLine(const QString& line);
// Text area lines worth keeping: neither empty nor exactly one space.
QStringList keptTextLines(const QStringList& lines);
QStringList buildTextPage(const QStringList& head, const QString& imageName,
                          const QStringList& keptLines, const QStringList& foot);

// Where the parts of a loaded page are (0-based indexes into its lines, -1
// when missing), as the page engine finds them (marking.h).
struct PageLayout {
    int headEnd = -1; // first line "<!--DEBUT-->"
    int textEnd = -1; // last line "<!--FIN-->" after the logo line
    QString problem;  // why the page has no layout, in French
    bool valid() const { return headEnd >= 0 && textEnd > headEnd; }
    int logoLine() const { return headEnd + 1; }
    int firstTextLine() const { return headEnd + 2; }
};
PageLayout findPageLayout(const QStringList& page);
// French message for a page without its markers (empty when the layout is
// valid): the page engine's, after the page's path.
QString pageLayoutProblem(const PageLayout& layout, const QString& pagePath);

// Border lines 1 to 4: a bare marker or the marker with its table cell.
QString borderBare(int number);
QString borderFull(int number);
struct BorderLine {
    int number = 0; // 1..4
    bool full = false;
};
// nullopt when the line's trimmed text is neither form of a border line.
std::optional<BorderLine> parseBorderLine(const QString& line);

bool isHighlightLine(const QString& line);
QString highlightLine(bool highlighted);

// Writes page lines to a file, one per line (characters Windows-1252 cannot
// hold become numeric references). Throws FileError.
void writePageLines(const QString& path, const QStringList& lines);
// The ".bak" copy of the page lines beside the page.
void writeBackup(const QString& pagePath, const QStringList& lines);

// The page's lines as the editor holds them: an empty page is one empty line.
QStringList readPageLines(const QString& path);

// The lines with borders `first` and `second` switched between their bare
// and full forms; other lines unchanged.
QStringList switchBorderLines(QStringList lines, int first, int second);

// Highlight change: every highlight line of the page takes the given state.
// The new page goes through the undo copy onto the page path, and the undo
// copy then holds the new page. Returns the lines written.
QStringList rewriteHighlight(const QString& cheminW, const QString& pagePath, bool highlighted);

} // namespace orvane
