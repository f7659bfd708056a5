#pragma once
// The page rewrite cycle of the markings: the marked page goes to the work
// file, the shown page becomes the one-level undo copy, and the marker lines
// of the style sheet record the marking in force. The style sheet is only
// changed in memory: the editor saves it afterwards (SauveCSS). Which
// marking undoes which, and the lines that record them, are the catalogue's
// (markings.h).
//
// css holds the 71 lines of "style.css", line N at index N - 1.

#include "maitre/marking/marking.h"
#include "maitre/marking/markings.h"
#include "maitre/marking/pageformat.h"
#include "maitre/marking/soundcolours.h"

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
    return markingRow(m).markerLine;
}
inline QString markerValue(Marking m) {
    return formatText(markingRow(m).markerValue);
}
// Whether the style sheet records marking m as the one in force on its line.
bool markingRecorded(const QStringList& css, Marking m);

// What a marking is run on besides the page (its row's input): the letters
// of the sound field, or the choice of « Sons en couleurs »; and the modes
// asked for (a marking takes those of its row).
struct MarkingArgument {
    QString sound;
    soundcolours::Choice choice;
    MarkingModes modes = 0;
};

// The page that marking m builds from the page file's bytes. Throws PageError.
QByteArray markedPageBytes(Marking m, const QByteArray& page, const MarkingArgument& argument);

// Sets a marking line (1-based) of the style sheet, adding empty lines up to its
// full length when it is shorter.
void setMarkingLine(QStringList& css, int number, const QString& value);

// Writes the end-of-markings line of the style sheet.
void markMarkingsEnd(QStringList& css);

// Puts the undo copy back in place of the page when there is one; returns
// whether there was. The copy goes over the page by one rename, so the page
// is never missing. Throws FileError when it cannot be put in place.
bool restoreCopy(const QString& cheminW, const QString& pagePath);

// Apply path. otherOn: one of the markings that this one undoes is on; its
// undo copy is put back first, so that the copy still holds the page before
// any marking, and the marker lines of the undone markings are emptied
// (always, for a row that says so). For the sound field's letters, an
// empty text puts the undo copy back and rebuilds the page without
// emphasis; otherOn is not used.
// Throws PageError (nothing written, moved or changed) or FileError.
void applyMarking(const QString& cheminW, const QString& pagePath, const QStringList& pageLines,
                  Marking m, QStringList& css, bool otherOn, const MarkingArgument& argument);
inline void applyMarking(const QString& cheminW, const QString& pagePath,
                         const QStringList& pageLines, Marking m, QStringList& css,
                         bool otherOn = false, const QString& sound = QString()) {
    applyMarking(cheminW, pagePath, pageLines, m, css, otherOn, MarkingArgument{sound, {}});
}

// Remove path: the undo copy back, the marker line emptied. (The sound
// field's letters are removed by applying an empty text.)
void removeMarking(const QString& cheminW, const QString& pagePath, Marking m, QStringList& css);

} // namespace orvane
