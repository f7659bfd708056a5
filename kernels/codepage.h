#pragma once
// The code page's kernels: what each one's file gives, and what they share
// for what the blocks leave. For the kernels' files only.

#include "kernels/blocks.h"

#include <cstddef>

namespace orvane::kernels {

extern const CodePageKernels* const kPortableCodePage;
extern const CodePageKernels* const kSse2CodePage;
extern const CodePageKernels* const kAvx512CodePage;

// A unit the code page holds as the byte of the same number.
constexpr bool isLatin(char16_t c) {
    return c < 0x80 || (c >= 0xA0 && c <= 0xFF);
}

// A code unit or a byte at a time.
inline std::size_t latinTail(const char16_t* u, std::size_t n, char* d) {
    std::size_t i = 0;
    for (; i < n && isLatin(u[i]); ++i)
        d[i] = char(u[i]);
    return i;
}
inline void widenTail(const unsigned char* b, std::size_t n, char16_t* d, const char16_t* table) {
    for (std::size_t i = 0; i < n; ++i)
        d[i] = table[b[i]];
}

} // namespace orvane::kernels
