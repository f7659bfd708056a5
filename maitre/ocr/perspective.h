#pragma once
// A photo's perspective told by the text's own lines, where no outline of
// the page shows (the page fills the picture): seen from below, the lines
// fan out and the margins draw together.

#include "maitre/ocr/pix.h"

namespace orvane::ocr {

// `grey` redrawn with its block of text upright and rectangular; null when
// its lines and margins are parallel (a scan, a photo taken straight on) or
// too few to tell. `ink`: its ink, `reduction` times smaller.
PixPtr flattenedByLines(PIX* grey, PIX* ink, int reduction);

} // namespace orvane::ocr
