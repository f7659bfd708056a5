#pragma once
// The page rewrite cycle of the markings: the marked page goes to the work
// file, the shown page becomes the one-level undo copy, and the marker lines
// of the style sheet record the marking in force. The style sheet is only
// changed in memory: the editor saves it afterwards (SauveCSS).
//
// css holds the 71 lines of "style.css", line N at index N - 1.
//
// Wiring in the editor (box state read before the click):
//   CheckBox2 (syllables in colour): checked -> oterMarquage, then empty Edit6;
//     unchecked -> appliquerMarquage(..., autreActif = CheckBox6 || CheckBox8),
//     then uncheck CheckBox6 and CheckBox8 without running their handlers.
//   CheckBox6 (dashes): the same with CheckBox2 || CheckBox8; no extra step.
//   CheckBox8 (silent letters): the same with CheckBox2 || CheckBox6.
//   CheckBox9 (sentences): as CheckBox2, with CheckBox6 || CheckBox8.
//   Edit6 text change: appliquerMarquage(..., Marquage::Son, css, false, text);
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

inline const QString kTravail = formatText(pageformat::kPageTravail);
inline const QString kCopie = formatText(pageformat::kPageCopie);

// The style-sheet line (1-based) that records a marking, and its value.
inline int ligneMarqueur(Marquage m) {
    return pageformat::ligneMarqueur(m);
}
inline QString valeurMarqueur(Marquage m) {
    return formatText(pageformat::valeurMarqueur(m));
}

// Puts the undo copy back in place of the page when there is one; returns
// whether there was. The copy goes over the page by one rename, so the page
// is never missing. Throws FileError when it cannot be put in place.
bool remettreCopie(const QString& cheminW, const QString& pagePath);

// Apply path. autreActif: one of the markings that this one replaces is on
// (the syllable markings and silent letters exclude one another, sentences
// exclude the dash kinds); its undo copy is put back and its marker line
// emptied first. For the sound, an empty son puts the undo copy back and
// rebuilds the page without emphasis; autreActif is not used.
// Throws PageError (nothing written, moved or changed) or FileError.
void appliquerMarquage(const QString& cheminW, const QString& pagePath,
                       const QStringList& pageLines, Marquage m, QStringList& css,
                       bool autreActif = false, const QString& son = QString());

// Remove path: the undo copy back, the marker line emptied. (The sound has no
// remove path of its own: it is removed by applying an empty sound.)
void oterMarquage(const QString& cheminW, const QString& pagePath, Marquage m, QStringList& css);

} // namespace orvane
