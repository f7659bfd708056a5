// The code page's AVX-512 kernel: thirty-two code units or sixty-four bytes
// at a time, the last block through masks. Compiled for those instructions
// and run only where the processor has them.
#include "kernels/codepage.h"

#if defined(ORVANE_KERNELS_X86)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif

namespace orvane::kernels {

namespace {

// The first n of 32 lanes.
__mmask32 firstLanes(std::size_t n) {
    return n >= 32 ? ~__mmask32(0) : (__mmask32(1) << n) - 1;
}

std::size_t latinPrefix(const char16_t* u, std::size_t n, char* d) {
    for (std::size_t i = 0; i < n; i += 32) {
        // Lanes past the end load as zeros: held, and never stored.
        const std::size_t left = n - i < 32 ? n - i : 32;
        const __m512i v = _mm512_maskz_loadu_epi16(firstLanes(left), u + i);
        const __mmask32 bad =
            _mm512_test_epi16_mask(v, _mm512_set1_epi16(short(0xFF00))) |
            _mm512_cmpeq_epi16_mask(_mm512_and_si512(v, _mm512_set1_epi16(short(0xFFE0))),
                                    _mm512_set1_epi16(0x80));
        const std::size_t held = bad ? std::size_t(__builtin_ctz(bad)) : left;
        _mm512_mask_cvtepi16_storeu_epi8(d + i, firstLanes(held), v);
        if (held < 32)
            return i + held;
    }
    return n;
}

void widenBytes(const unsigned char* b, std::size_t n, char16_t* d, const char16_t* table) {
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i v = _mm512_loadu_si512(b + i);
        if (_mm512_cmpeq_epi8_mask(_mm512_and_si512(v, _mm512_set1_epi8(char(0xE0))),
                                   _mm512_set1_epi8(char(0x80)))) {
            widenTail(b + i, 64, d + i, table);
            continue;
        }
        for (std::size_t half = 0; half < 64; half += 32) {
            const __m256i bytes =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i + half));
            _mm512_storeu_si512(d + i + half, _mm512_cvtepu8_epi16(bytes));
        }
    }
    widenTail(b + i, n - i, d + i, table);
}

constexpr CodePageKernels kAvx512{Kernel::Avx512, "avx512", &latinPrefix, &widenBytes};

} // namespace

const CodePageKernels* const kAvx512CodePage = &kAvx512;

} // namespace orvane::kernels

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
