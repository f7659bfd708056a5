#pragma once
// The reader window's controls: one row each, in creation order, then the
// places of the controls its comfort part makes.

#include "common/controls.h"

namespace orvane::reader {

// Places in a window of kReaderBase; the address row and the height bar
// follow its edges, the right column moves left in a narrower window, then
// narrows, so that it never lies over the page.
inline constexpr QSize kReaderBase(1320, 772);
orvane::FormTable readerTable();
// The page view's design place, and the share of the window's width the
// column leaves it at least (up to its design width).
inline constexpr QRect kReaderPage(8, 48, 817, 705);
inline constexpr double kPageShare = 0.6;
// The column's span in kReaderBase, and in a window `width` wide.
inline constexpr orvane::Span kReaderColumn{835, 1214};
orvane::Span readerColumn(int width);
// Where the read-aloud controls lie, right of the picture (a ColumnWide
// place).
inline constexpr QRect kReadAloudArea(975, 498, 240, 128);

} // namespace orvane::reader
