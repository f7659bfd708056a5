#pragma once
// A four-sided piece of a grey picture drawn as an upright rectangle: what
// takes a photo's perspective out, from the page's outline or from its lines.

#include "maitre/ocr/pix.h"

#include <array>

namespace orvane::ocr {

// Top left, top right, bottom right, bottom left.
struct Quad {
    std::array<double, 4> x{}, y{};
};

// An `outW` x `outH` picture whose corner points `to` show the points `from`
// of `grey` (8 bits), interpolated between the four nearest pixels; `beyond`
// where it shows nothing of the picture. Null on a degenerate quadrilateral.
PixPtr warpGrey(PIX* grey, const Quad& from, const Quad& to, int outW, int outH,
                l_uint32 beyond = 255);

} // namespace orvane::ocr
