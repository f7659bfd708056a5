#pragma once
// Finding the page in a photo: the paper's outline against the table,
// flattened to a rectangle (this takes out the perspective and the roll), and
// the gutter between two pages. A part beyond the gutter narrower than 40 %
// of what was found is the facing page, left out; two wider parts are two
// pages, read left then right.

#include "maitre/ocr/pix.h"

#include <vector>

namespace orvane::ocr {

struct FoundPages {
    std::vector<PixPtr> pages; // left to right; empty: the picture is the page
    bool found = false;        // an outline or a gutter was found
};

// `grey`: the photo in 8-bit grey, its lighting as taken.
FoundPages findPages(PIX* grey);

} // namespace orvane::ocr
