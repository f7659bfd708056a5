#pragma once
// What « Reprendre un texte » offers: the pupil's own texts, as the table of
// contents lists them, never a file the program keeps for itself.

#include "maitre/import/importfiles.h"

#include <QList>
#include <QString>

namespace orvane {

// The saved texts, newest first, whose page is a plain ".html" file
// directly in the pupil folder (no symbolic link, nothing that leads out of
// the folder), with a title no system file has. Throws FileError.
QList<SavedText> textsToTakeUp(const QString& pupilFolder);

} // namespace orvane
