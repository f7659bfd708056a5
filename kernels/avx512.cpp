// The AVX-512 kernel: 64 bytes at a time, the letter flags by the byte
// permutes of AVX-512 VBMI. Compiled for those instructions and run only
// where the processor has them.
#include "kernels/blocks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(ORVANE_KERNELS_X86)
#include <immintrin.h>

// Every function from here to the end of the kernel, the line-wide
// algorithms included, is built for AVX-512; the headers above keep their
// plain build.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512vbmi"))),               \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vbmi")
#endif
#include "kernels/generic.h"

namespace orvane::kernels {

namespace {

__mmask64 equal(__m512i v, char c) {
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
}

// The same five bytes as isFree, which hasFree uses for its tail: the two lists must stay alike.
__mmask64 freeBytes(__m512i v) {
    return equal(v, char(0x81)) | equal(v, char(0x8D)) | equal(v, char(0x8F)) |
           equal(v, char(0x90)) | equal(v, char(0x9D));
}

__mmask64 flag(__m512i v, std::uint8_t f) {
    return _mm512_test_epi8_mask(v, _mm512_set1_epi8(char(f)));
}

struct Avx512 {
    static LetterFlags flags(const unsigned char* b) {
        const __m512i bytes = _mm512_loadu_si512(b);
        // Each byte here is the one after its neighbour in bytes, so b[0, 65) must be readable;
        // flagsAt copies the end of a line into a padded buffer for that.
        const __m512i after = _mm512_loadu_si512(b + 1);
        const unsigned char* t = kLetterFlags.data();
        // Each permute indexes 128 entries with the low seven bits of a byte and ignores the
        // eighth, so both halves of the table are looked up for every byte. For 0xE9 the index is
        // 0x69, and the right entry is t[128 + 0x69], found in top.
        const __m512i low =
            _mm512_permutex2var_epi8(_mm512_loadu_si512(t), bytes, _mm512_loadu_si512(t + 64));
        const __m512i top = _mm512_permutex2var_epi8(_mm512_loadu_si512(t + 128), bytes,
                                                     _mm512_loadu_si512(t + 192));
        // The high bit of each byte picks its half: top when set, low when clear.
        const __m512i v = _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), low, top);
        LetterFlags f;
        f.cons = flag(v, fCons);
        f.vowel = flag(v, fVowel);
        f.strong = flag(v, fStrong);
        f.cluster = flag(v, fCluster);
        f.digraph = flag(v, fDigraph);
        f.s = flag(v, fS);
        f.n = flag(v, fN);
        f.rl = flag(v, fRL);
        // Setting bit 0x20 turns H (0x48) into h (0x68), and no other byte lands there.
        f.h = equal(_mm512_or_si512(bytes, _mm512_set1_epi8(0x20)), 'h');
        f.same = _mm512_cmpeq_epi8_mask(bytes, after);
        return f;
    }

    static BlockMasks masks(const unsigned char* b, bool silent) {
        const __m512i v = _mm512_loadu_si512(b);
        BlockMasks m{};
        const __mmask64 space = equal(v, ' '), tag = equal(v, '<'), ref = equal(v, '&');
        const __mmask64 plus = equal(v, '+');
        m.stop = tag | ref | equal(v, '!') | equal(v, ';') | equal(v, '?') | space;
        // Only one of signs and rare is filled; the other stays zero from the initialiser.
        if (silent) {
            m.signs = equal(v, '-') | equal(v, ',') | equal(v, '.') | equal(v, ':');
            m.stop |= m.signs;
        } else {
            m.rare = plus | equal(v, '\r');
        }
        m.spaces = space;
        // The comparison is unsigned, so bytes from 0x80 up do not pass for control codes.
        m.special = tag | ref | plus | _mm512_cmple_epu8_mask(v, _mm512_set1_epi8(31));
        m.freeMask = freeBytes(v);
        return m;
    }

    static bool hasFree(const unsigned char* p, std::size_t n) {
        for (; n >= 64; p += 64, n -= 64)
            if (freeBytes(_mm512_loadu_si512(p)))
                return true;
        // Fewer than 64 bytes are left, and a full load would read past p + n.
        return anyFree(p, n);
    }
};

} // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

constexpr Kernels kAvx512 = generic::table<Avx512>(Kernel::Avx512, "avx512");
const Kernels* const kAvx512Kernels = &kAvx512;

} // namespace orvane::kernels

#endif
