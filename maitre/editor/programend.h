#pragma once
// Ending the teacher program from a window (closing the editor, publishing),
// and going back to the registry from the editor. Tests replace the ending
// so that they can see it happen.

#include <functional>

class QWidget;

namespace orvane {

// How the editor brings back the registry form without knowing it: the
// program sets the opener at start; it creates a new registry form owned by
// `owner`. Without an opener nothing is opened (nullptr).
void setRegistryOpener(std::function<QWidget*(QWidget* owner)> opener);
QWidget* openRegistry(QWidget* owner);

// Asks the application to leave its event loop, or runs the hook when set.
void endProgram();
// An empty function puts the normal ending back.
void setEndProgramHook(std::function<void()> hook);

} // namespace orvane
