// The code page's SSE2 kernel: eight code units or sixteen bytes at a time,
// on every x86-64 processor.
#include "kernels/codepage.h"

#if defined(ORVANE_KERNELS_X86)
#include <emmintrin.h>

namespace orvane::kernels {

namespace {

// The units of v that are neither ASCII nor U+00A0 to U+00FF, two bits each.
int notLatin(__m128i v) {
    const __m128i wide = _mm_and_si128(v, _mm_set1_epi16(short(0xFF00)));
    // Clearing the low five bits leaves 0x80 for exactly the units 0x80 to 0x9F.
    const __m128i c1 =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFFE0))), _mm_set1_epi16(0x80));
    // The complement also sets the upper sixteen bits of the int; without the 0xFFFF mask no block
    // would ever pass as Latin.
    return (~_mm_movemask_epi8(_mm_cmpeq_epi16(wide, _mm_setzero_si128())) & 0xFFFF) |
           _mm_movemask_epi8(c1);
}

std::size_t latinPrefix(const char16_t* u, std::size_t n, char* d) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        if (const int bad = notLatin(v)) {
            // All eight bytes are written, though those from the first bad unit on do not count;
            // the room for n bytes at d covers them.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(v, v));
            // Two mask bits stand for one unit: when the third unit is the first bad one, the
            // lowest set bit is 4, and 4 / 2 gives two units held.
            return i + std::size_t(__builtin_ctz(unsigned(bad))) / 2;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(v, v));
    }
    return i + latinTail(u + i, n - i, d + i);
}

void widenBytes(const unsigned char* b, std::size_t n, char16_t* d, const char16_t* table) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i c1 =
            _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xE0))), _mm_set1_epi8(char(0x80)));
        if (_mm_movemask_epi8(c1) != 0) {
            widenTail(b + i, 16, d + i, table);
            continue;
        }
        const __m128i zero = _mm_setzero_si128();
        // Interleaving with zeros makes each byte the low half of a unit: 0xE9 becomes 0x00E9.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_unpackhi_epi8(v, zero));
    }
    // The tail takes every byte from the table, which must therefore give bytes outside 0x80 to
    // 0x9F their own number.
    widenTail(b + i, n - i, d + i, table);
}

constexpr CodePageKernels kSse2{Kernel::Sse2, "sse2", &latinPrefix, &widenBytes};

} // namespace

const CodePageKernels* const kSse2CodePage = &kSse2;

} // namespace orvane::kernels

#endif
