#pragma once
// The reader window's controls: one row each, in creation order, then the
// places of the controls its comfort part makes.

#include "common/controls.h"

namespace orvane::reader {

// Places in a window of kReaderBase; the right column moves left in a
// narrower window, the address row and the vertical bar follow its edges.
inline constexpr QSize kReaderBase(1320, 772);
orvane::FormTable readerTable();
// Where the read-aloud controls lie, right of the picture (a Column place).
inline constexpr QRect kReadAloudArea(975, 528, 240, 128);

} // namespace orvane::reader
