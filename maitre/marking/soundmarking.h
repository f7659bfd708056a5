#pragma once
// « Sons en couleurs » for the editor: the same page code as Orvane_Marquage
// (soundcolours.h) on the page lines the editor holds, the marking cycle of
// the other markings (the work file, the one-level undo copy, the style
// sheet's colour line), and the teacher's choices kept per pupil.

#include "maitre/marking/marking.h"
#include "maitre/marking/markingcycle.h"
#include "maitre/marking/soundcolours.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvane {

// The settings file of the pupil folder that keeps the panel's choices. It
// stays on the teacher's computer.
inline const QString kSoundChoiceFile = QStringLiteral("sons.ini");
inline const QString kSoundColoursMarker = formatText(pageformat::kSoundColoursMarker);

// The page that « Sons en couleurs » builds from the page file's bytes.
// Throws PageError.
QByteArray markSoundPageBytes(const soundcolours::Choice& choice, const QByteArray& page);

// Whether a choice colours, greys or marks anything at all.
bool choiceMarks(const soundcolours::Choice& choice);

// Apply path, as applyMarking: the page marked from pageLines goes over
// the page. otherOn: another marking (or this one) is on, so the undo
// copy already holds the page before any marking and stays; otherwise the
// shown page becomes the undo copy. The style sheet's dash line is emptied
// and its colour line says this marking is on. Throws PageError (nothing
// changed) or FileError.
void applySoundColours(const QString& cheminW, const QString& pagePath,
                       const QStringList& pageLines, const soundcolours::Choice& choice,
                       QStringList& css, bool otherOn);
// Remove path: the undo copy back, the colour line emptied.
void removeSoundColours(const QString& cheminW, const QString& pagePath, QStringList& css);
// Whether the style sheet says this marking is on.
bool soundColoursOn(const QStringList& css);

// The choices kept in the pupil folder (ending with "/"); none when the file
// is missing or unreadable. Writing throws FileError.
soundcolours::Choice readSoundChoice(const QString& pupilFolder);
void writeSoundChoice(const QString& pupilFolder, const soundcolours::Choice& choice);

} // namespace orvane
