#pragma once
// The reference of the five markings: plain functions on the page lines held
// as text, word by word, each rule stated as plainly as it reads. The page
// engine (pageengine.h), which the editor and Orvane_Marquage run, is held to
// these byte for byte by the tests and the fuzz target.

#include "common/textfile.h"
#include "maitre/marking/markingkinds.h"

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
inline constexpr QChar kMarque{0xE000};

// When s[pos] opens a character reference ("&lt;", "&#322;", "&#x142;"),
// the index of its ";"; otherwise -1. The markings copy references as they
// stand, like tags.
qsizetype referenceEnd(QStringView s, qsizetype pos);

// The colour switches, in the order of the cycle after the first (red) piece.
extern const std::array<QString, 5> kCouleurs;
// "<FONT color=\"red\">" + pieces separated by the switches + "</FONT>".
QString cycleCouleurs(const QString& unit);

// Removes every character of code 32 or less from both ends.
QString trimAnsi(QStringView s);

// Per-word steps: the marked form of one word.
QString demontageCouleurs(QStringView mot);
QString demontageTirets(QStringView mot);
QString demontageMuet(QStringView mot);
bool consonneFinale(QStringView s); // one of the 524 words, case included
bool consonneFinale2(QChar c);      // b c f g h l p w x z
// The stored words in their order (524).
QStringList motsConsonneFinale();

// Marks one page line. No value: the line is blank and leaves no line.
std::optional<QString> MiseCouleur(const QString& pageLine, MarquageMots kind);
// The same, handing the marked line to write in pieces of whole words and
// tags, each written once it reaches piece characters (however long the line,
// no piece is much longer); false, with nothing written, for a blank line.
bool MiseCouleur(QStringView pageLine, MarquageMots kind,
                 const std::function<void(QStringView)>& write, qsizetype piece = 32 * 1024);

// Index k of the "<!--DEBUT-->" line and index imax of the last "<!--FIN-->"
// line after k + 1. Throws PageError when either is missing.
struct BornesPage {
    qsizetype debut;
    qsizetype fin;
};
BornesPage bornesPage(const QStringList& lines);

// The page that each marking builds from the page lines. Throw PageError.
QStringList pageMotsMarques(const QStringList& lines, MarquageMots kind);
QStringList pagePhrasesCouleurs(const QStringList& lines);
QStringList pageSon(const QStringList& lines, const QString& motChe);
QStringList construirePage(Marquage m, const QStringList& lines, const QString& son = QString());

// The sentence colouring of the joined text lines, tags left as they are.
QString phrasesEnCouleurs(const QString& text);
// One line with every occurrence of motChe outside tags in red bold.
QString sonEnRelief(const QString& line, const QString& motChe);

namespace detail {
// The refusals of bornesPage, for whoever finds the bounds another way.
PageError pageSansDebut();
PageError pageSansFin();
// The scanner's placeholders in and out, in one pass each (muet: the
// silent-letter forms with a leading space). out(in(s)) is s.
QString placeholdersIn(const QString& s, bool muet);
QString placeholdersOut(const QString& s, bool muet);
// The same into out (emptied first); false, out untouched, when s holds none.
bool placeholdersOutTo(QStringView s, bool muet, QString& out);
// s without the blanks and control characters at both ends, as page lines
// are compared and marked.
QStringView trimView(QStringView s);
} // namespace detail

} // namespace orvane::oracle
