#pragma once
// The reference of the five markings: plain functions on the page lines held
// as text, word by word, each rule stated as plainly as it reads. The page
// engine (pageengine.h), which the editor and Orvane_Marquage run, is held to
// these byte for byte by the tests and the fuzz target.

#include "common/textfile.h"
#include "maitre/marking/markings.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

namespace orvane::oracle {

// Raised for a page that the markings cannot work on; message() is French.
// A FileError, so that whoever shows file errors shows this one too.
class PageError : public FileError {
public:
    using FileError::FileError;
};

// Every occurrence of src replaced by dest, left to right, in one pass. For
// every pair the markings pass (no letter of dest occurs in src) this is what
// searching again from the start after each replacement gives. Empty src:
// s unchanged.
QString AnsiReplaceStr(const QString& s, const QString& src, const QString& dest);
// Same, with dest1..dest5, dest1... in turn.
QString AnsiReplaceStrPaire(const QString& s, const QString& src, const QString& dest1,
                            const QString& dest2, const QString& dest3, const QString& dest4,
                            const QString& dest5);

// Stands for a punctuation mark while a marking works on a line; never in a
// page, which is Windows-1252 text (see placeholdersIn).
inline constexpr QChar kMarkStandIn{0xE000};

// When s[pos] opens a character reference ("&lt;", "&#322;", "&#x142;"),
// the index of its ";"; otherwise -1. The markings copy references as they
// stand, like tags.
qsizetype referenceEnd(QStringView s, qsizetype pos);

// The colour switches, in the order of the cycle after the first (red) piece.
extern const std::array<QString, 5> kColours;
// "<FONT color=\"red\">" + pieces separated by the switches + "</FONT>".
QString cycleColours(const QString& unit);

// Removes every character of code 32 or less from both ends.
QString trimAnsi(QStringView s);

// Per-word steps: the marked form of one word.
QString demontageCouleurs(QStringView word);
QString demontageTirets(QStringView word);
QString demontageMuet(QStringView word);
bool consonneFinale(QStringView s); // one of the 524 words, case included
bool consonneFinale2(QChar c);      // b c f g h l p w x z
// The stored words in their order (524).
QStringList finalConsonantWords();

// Marks one page line. No value: the line is blank and leaves no line.
std::optional<QString> MiseCouleur(const QString& pageLine, WordMarking kind);
// The same, handing the marked line to write in pieces of whole words and
// tags, each written once it reaches piece characters (however long the line,
// no piece is much longer); false, with nothing written, for a blank line.
bool MiseCouleur(QStringView pageLine, WordMarking kind,
                 const std::function<void(QStringView)>& write, qsizetype piece = 32 * 1024);

// Index k of the "<!--DEBUT-->" line and index imax of the last "<!--FIN-->"
// line after k + 1. Throws PageError when either is missing.
struct TextBounds {
    qsizetype begin;
    qsizetype end;
};
TextBounds textBounds(const QStringList& lines);

// The page that each marking builds from the page lines. Throw PageError.
QStringList wordMarkedPage(const QStringList& lines, WordMarking kind);
QStringList sentenceColourPage(const QStringList& lines);
QStringList soundEmphasisPage(const QStringList& lines, const QString& motChe);
QStringList buildPage(Marking m, const QStringList& lines, const QString& sound = QString());

// The sentence colouring of the joined text lines, tags left as they are.
QString sentencesInColour(const QString& text);
// One line with every occurrence of motChe outside tags in red bold.
QString soundEmphasis(const QString& line, const QString& motChe);

namespace detail {
// The refusals of textBounds, for whoever finds the bounds another way.
PageError pageWithoutStart();
PageError pageWithoutEnd();
// The scanner's placeholders in and out, in one pass each (silent: the
// silent-letter forms with a leading space). out(in(s)) is s.
QString placeholdersIn(const QString& s, bool silent);
QString placeholdersOut(const QString& s, bool silent);
// The same into out (emptied first); false, out untouched, when s holds none.
bool placeholdersOutTo(QStringView s, bool silent, QString& out);
// s without the blanks and control characters at both ends, as page lines
// are compared and marked.
QStringView trimView(QStringView s);
} // namespace detail

} // namespace orvane::oracle
