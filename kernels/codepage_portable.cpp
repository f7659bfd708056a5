// The code page's plain C++ kernel, on any processor, and the reference of
// the others: four ASCII code units or eight ASCII bytes at a time in a
// 64-bit word, the rest one by one.
#include "kernels/codepage.h"

#include <cstdint>
#include <cstring>

namespace orvane::kernels {

namespace {

std::size_t latinPrefix(const char16_t* u, std::size_t n, char* d) {
    std::size_t i = 0;
    while (i + 4 <= n) {
        std::uint64_t four;
        std::memcpy(&four, u + i, sizeof four);
        if (four & 0xFF80FF80FF80FF80ull) {
            // A letter with an accent among the four: they go one by one.
            const std::size_t held = latinTail(u + i, 4, d + i);
            i += held;
            if (held < 4)
                return i;
            continue;
        }
        for (std::size_t k = 0; k < 4; ++k)
            d[i + k] = char(u[i + k]);
        i += 4;
    }
    return i + latinTail(u + i, n - i, d + i);
}

void widenBytes(const unsigned char* b, std::size_t n, char16_t* d, const char16_t* table) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, b + i, sizeof eight);
        if (eight & 0x8080808080808080ull) {
            widenTail(b + i, 8, d + i, table);
            continue;
        }
        for (std::size_t k = 0; k < 8; ++k)
            d[i + k] = b[i + k];
    }
    widenTail(b + i, n - i, d + i, table);
}

constexpr CodePageKernels kPortable{Kernel::Portable, "portable", &latinPrefix, &widenBytes};

} // namespace

const CodePageKernels* const kPortableCodePage = &kPortable;

} // namespace orvane::kernels
