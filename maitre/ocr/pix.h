#pragma once
// Leptonica pictures owned the C++ way; only the reading's own sources see
// Leptonica.

#include <leptonica/allheaders.h>
#include <memory>

namespace orvane::ocr {

struct PixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

} // namespace orvane::ocr
