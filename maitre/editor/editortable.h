#pragma once
// The layout editor's controls: one row each, in creation order.

#include "common/controls.h"

namespace orvane {

// Places are in the units of the editor's design surface, a screen of
// kEditorDesignScreen; the relative rows follow the screen at start-up.
FormTable editorTable();
inline constexpr QSize kEditorDesignScreen(1366, 1100);
// The window's size before the start-up sizes it to the screen.
inline constexpr QSize kEditorFormSize(1366, 1024);

} // namespace orvane
