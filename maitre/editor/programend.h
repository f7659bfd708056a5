#pragma once
// Ending the teacher program from a window (closing the editor, publishing),
// and going back to the registry from the editor. Tests replace the ending
// so that they can see it happen.

#include "common/pupilcontext.h"

#include <functional>

class QWidget;

namespace orvane {

// How the editor brings back the registry form without knowing it: the
// program sets the opener at start; it creates a new registry form owned by
// `owner`. Without an opener nothing is opened (nullptr).
void setRegistryOpener(std::function<QWidget*(QWidget* owner)> opener);
QWidget* openRegistry(QWidget* owner);

// « Donner ce texte à… » from the editor, likewise set by the program: it
// opens the dialog owned by `editor` for the pupil and page shown there.
// Without one nothing opens.
void setHandoutOpener(std::function<void(QWidget* editor, const PupilContext& pupil)> opener);
void openHandout(QWidget* editor, const PupilContext& pupil);

// Asks the application to leave its event loop, or runs the hook when set.
void endProgram();
// An empty function puts the normal ending back.
void setEndProgramHook(std::function<void()> hook);

} // namespace orvane
