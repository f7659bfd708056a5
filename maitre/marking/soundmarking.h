#pragma once
// « Sons en couleurs » for the editor: the same page code as Orvane_Marquage
// (soundcolours.h) on the page lines the editor holds, and the teacher's
// choices kept per pupil. The marking cycle runs it as every marking
// (markingcycle.h).

#include "maitre/marking/marking.h"
#include "maitre/marking/markingcycle.h"
#include "maitre/marking/markings.h"
#include "maitre/marking/soundcolours.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvane {

// The settings file of the pupil folder that keeps the panel's choices. It
// stays on the teacher's computer.
inline const QString kSoundChoiceFile = QStringLiteral("sons.ini");
inline const QString kSoundColoursMarker = markerValue(Marking::SoundColours);

// The page that « Sons en couleurs » builds from the page file's bytes.
// Throws PageError.
QByteArray markSoundPageBytes(const soundcolours::Choice& choice, const QByteArray& page);

// The page that marking m (a word marking) builds in modes by
// pronunciation from the page file's bytes. Throws PageError.
QByteArray markSpokenPageBytes(Marking m, MarkingModes modes, const QByteArray& page);

// Whether a choice colours, greys or marks anything at all.
bool choiceMarks(const soundcolours::Choice& choice);

// The choices kept in the pupil folder (ending with "/"): the sounds of
// « Sons en couleurs » and the modes of the word markings (« Selon la
// prononciation », « Syllabes orales »), both in the one file; none when it
// is missing or unreadable. Writing throws FileError.
struct PupilChoices {
    soundcolours::Choice sounds;
    MarkingModes modes = 0;
};
PupilChoices readPupilChoices(const QString& pupilFolder);
void writePupilChoices(const QString& pupilFolder, const PupilChoices& choices);
// One of the two, the other kept as the file holds it.
soundcolours::Choice readSoundChoice(const QString& pupilFolder);
void writeSoundChoice(const QString& pupilFolder, const soundcolours::Choice& choice);
void writeMarkingModes(const QString& pupilFolder, MarkingModes modes);

} // namespace orvane
