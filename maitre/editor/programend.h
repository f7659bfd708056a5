#pragma once
// Ending the teacher program from a window (closing the editor, publishing).
// Tests replace the ending so that they can see it happen.

#include <functional>

namespace orvane {

// Asks the application to leave its event loop, or runs the hook when set.
void endProgram();
// An empty function puts the normal ending back.
void setEndProgramHook(std::function<void()> hook);

} // namespace orvane
