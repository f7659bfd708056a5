#pragma once
// The text import form's controls: one row each, in creation order.

#include "common/controls.h"

namespace orvane {

// Places in pixels of the form's design surface, 1366 x 980.
FormTable importTable();
// The window's size before it is maximised.
inline constexpr QSize kImportFormSize(1366, 980);

} // namespace orvane
