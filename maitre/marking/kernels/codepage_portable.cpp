// The code page's plain C++ kernel, on any processor, and the reference of
// the others: four code units or eight bytes at a time in a 64-bit word.
#include "maitre/marking/kernels/codepage.h"

#include <cstdint>
#include <cstring>

namespace orvane::kernels {

namespace {

std::size_t asciiPrefix(const char16_t* u, std::size_t n, char* d) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, u + i, sizeof four);
        if (four & 0xFF80FF80FF80FF80ull)
            break;
        for (std::size_t k = 0; k < 4; ++k)
            d[i + k] = char(u[i + k]);
    }
    return i + asciiTail(u + i, n - i, d + i);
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

constexpr CodePageKernels kPortable{Kernel::Portable, "portable", &asciiPrefix, &widenBytes};

} // namespace

const CodePageKernels* const kPortableCodePage = &kPortable;

} // namespace orvane::kernels
