#pragma once
// The page rewrite cycle of the markings: the marked page goes to the work
// file, the shown page becomes the one-level undo copy, and the marker lines
// of the style sheet record the marking in force. The style sheet is only
// changed in memory: the editor saves it afterwards (SauveCSS).
//
// css holds the 71 lines of "style.css", line N at index N - 1.
//
// Wiring in the editor (box state read before the click):
//   CheckBox2 (syllables in colour): checked -> removeMarking, then empty Edit6;
//     unchecked -> applyMarking(..., otherOn = CheckBox6 || CheckBox8),
//     then uncheck CheckBox6 and CheckBox8 without running their handlers.
//   CheckBox6 (dashes): the same with CheckBox2 || CheckBox8; no extra step.
//   CheckBox8 (silent letters): the same with CheckBox2 || CheckBox6.
//   CheckBox9 (sentences): as CheckBox2, with CheckBox6 || CheckBox8.
//   Edit6 text change: applyMarking(..., Marking::Sound, css, false, text);
//     an empty text also unchecks CheckBox2 without running its handler.
// Then SauveCSS and show the page again.

#include "maitre/marking/marking.h"
#include "maitre/marking/pageformat.h"

#include <QString>
#include <QStringList>

#include <string_view>

namespace orvane {

// A text of the page format as the editor holds it.
inline QString formatText(std::string_view s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

inline const QString kWorkPageName = formatText(pageformat::kWorkPage);
inline const QString kUndoPageName = formatText(pageformat::kUndoPage);

// The style-sheet line (1-based) that records a marking, and its value.
inline int markerLine(Marking m) {
    return pageformat::markerLine(m);
}
inline QString markerValue(Marking m) {
    return formatText(pageformat::markerValue(m));
}

// Sets a marking line (1-based) of the style sheet, adding empty lines up to its
// full length when it is shorter.
void setMarkingLine(QStringList& css, int number, const QString& value);

// Writes the end-of-markings line of the style sheet.
void markMarkingsEnd(QStringList& css);

// Puts the undo copy back in place of the page when there is one; returns
// whether there was. The copy goes over the page by one rename, so the page
// is never missing. Throws FileError when it cannot be put in place.
bool restoreCopy(const QString& cheminW, const QString& pagePath);

// Apply path. otherOn: one of the markings that this one replaces is on
// (the syllable markings and silent letters exclude one another, sentences
// exclude the dash kinds); its undo copy is put back and its marker line
// emptied first. For the sound, an empty sound puts the undo copy back and
// rebuilds the page without emphasis; otherOn is not used.
// Throws PageError (nothing written, moved or changed) or FileError.
void applyMarking(const QString& cheminW, const QString& pagePath, const QStringList& pageLines,
                  Marking m, QStringList& css, bool otherOn = false,
                  const QString& sound = QString());

// Remove path: the undo copy back, the marker line emptied. (The sound has no
// remove path of its own: it is removed by applying an empty sound.)
void removeMarking(const QString& cheminW, const QString& pagePath, Marking m, QStringList& css);

} // namespace orvane
