#include "maitre/ocr/warp.h"

#include <algorithm>

namespace orvane::ocr {

namespace {

// The grey at (x, y) of the picture, weighted over its four nearest pixels
// in sixteenths of a pixel, as Leptonica's own drawing does.
inline l_uint32 sampleGrey(const l_uint32* data, int wpl, int w, int h, l_float32 x, l_float32 y,
                           l_uint32 beyond) {
    int xm = int(16.0f * x), ym = int(16.0f * y);
    int xp = xm >> 4, yp = ym >> 4, right = 1, down = wpl;
    if (xp < 0 || yp < 0 || xp >= w - 1 || yp >= h - 1) { // at or beyond the edge
        if (x < -1.0f || y < -1.0f || x > float(w) || y > float(h))
            return beyond;
        xm = std::max(0, xm), ym = std::max(0, ym);
        xp = std::min(w - 1, xm >> 4), yp = std::min(h - 1, ym >> 4);
        right = xp + 1 < w ? 1 : 0;
        down = yp + 1 < h ? wpl : 0;
    }
    const int xf = xm & 0x0f, yf = ym & 0x0f;
    const l_uint32* line = data + yp * wpl;
    const l_uint32 top = (16 - xf) * GET_DATA_BYTE(line, xp) + xf * GET_DATA_BYTE(line, xp + right);
    const l_uint32 bottom =
        (16 - xf) * GET_DATA_BYTE(line + down, xp) + xf * GET_DATA_BYTE(line + down, xp + right);
    return ((16 - yf) * top + yf * bottom) / 256;
}

} // namespace

// Leptonica's own projective drawing computes the whole source's size and
// calls two functions a pixel; this draws only the rectangle wanted, inline.
PixPtr warpGrey(PIX* grey, const Quad& from, const Quad& to, int outW, int outH, l_uint32 beyond) {
    if (!grey || pixGetDepth(grey) != 8 || outW < 1 || outH < 1)
        return nullptr;
    PTA* source = ptaCreate(4);
    PTA* target = ptaCreate(4);
    for (int i = 0; i < 4; ++i) {
        ptaAddPt(source, float(from.x[i]), float(from.y[i]));
        ptaAddPt(target, float(to.x[i]), float(to.y[i]));
    }
    l_float32* vc = nullptr; // from a point drawn to the point of `grey` it shows
    const bool ok = getProjectiveXformCoeffs(target, source, &vc) == 0 && vc;
    ptaDestroy(&source);
    ptaDestroy(&target);
    PixPtr out(ok ? pixCreate(outW, outH, 8) : nullptr);
    if (!out) {
        LEPT_FREE(vc);
        return nullptr;
    }
    // Copied out: the bytes written could otherwise be the coefficients, read
    // again for each pixel.
    l_float32 c[8];
    std::copy(vc, vc + 8, c);
    LEPT_FREE(vc);
    const int w = pixGetWidth(grey), h = pixGetHeight(grey), wpls = pixGetWpl(grey);
    const l_uint32* datas = pixGetData(grey);
    for (int i = 0; i < outH; ++i) {
        l_uint32* line = pixGetData(out.get()) + i * pixGetWpl(out.get());
        // Computed as Leptonica does, in the same order and precision: the
        // same page to the last pixel.
        const l_float32 di = c[7] * float(i), xi = c[1] * float(i), yi = c[4] * float(i);
        for (int j = 0; j < outW; ++j) {
            const l_float32 factor = 1.0 / (c[6] * float(j) + di + 1.0);
            const l_float32 x = factor * (c[0] * float(j) + xi + c[2]);
            const l_float32 y = factor * (c[3] * float(j) + yi + c[5]);
            SET_DATA_BYTE(line, j, sampleGrey(datas, wpls, w, h, x, y, beyond));
        }
    }
    return out;
}

} // namespace orvane::ocr
