// The SSE2 kernel: sixteen bytes at a time, on every x86-64 processor.
#include "kernels/generic.h"

#if defined(ORVANE_KERNELS_X86)
#include <emmintrin.h>

namespace orvane::kernels {

namespace {

// The mask goes through unsigned so that widening to 64 bits brings in no sign bits. Block j fills
// bits 16*j to 16*j+15: byte 3 of block 2 becomes bit 35.
std::uint64_t bitsOf(__m128i t, int j) {
    return std::uint64_t(unsigned(_mm_movemask_epi8(t))) << (16 * j);
}

// A matching byte becomes 0xFF and the others 0, so results can be ORed together and read by
// movemask.
__m128i equal(__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
}

// The bytes of v that the code page leaves free.
__m128i freeBytes(__m128i v) {
    return _mm_or_si128(_mm_or_si128(equal(v, char(0x81)), equal(v, char(0x8D))),
                        _mm_or_si128(_mm_or_si128(equal(v, char(0x8F)), equal(v, char(0x90))),
                                     equal(v, char(0x9D))));
}

// Eight bytes' flags gathered in a register, not through memory: a vector
// load of bytes just stored one by one would wait for them.
long long eightFlags(const unsigned char* p) {
    // p[0] goes into the lowest byte, since movemask gives the lowest byte the lowest bit.
    std::uint64_t w = 0;
    for (int k = 0; k < 8; ++k)
        w |= std::uint64_t(kLetterFlags[p[k]]) << (8 * k);
    return static_cast<long long>(w);
}

struct Sse2 {
    // b needs 65 readable bytes: the last comparison with the following byte looks at b[64].
    static LetterFlags flags(const unsigned char* b) {
        LetterFlags f{};
        for (int j = 0; j < 4; ++j) {
            // The high half comes first in this call, hence the +8 before the lower eight bytes.
            const __m128i v = _mm_set_epi64x(eightFlags(b + 16 * j + 8), eightFlags(b + 16 * j));
            // Each flag moved up to the top bit of its byte, where movemask finds it.
            f.cons |= bitsOf(_mm_slli_epi16(v, 7), j);
            // The shift works on 16-bit lanes, so bits of the lower byte spill into the upper one,
            // but never as far as its top bit, the one movemask reads. fVowel is 2, bit 1, so 6
            // places bring it to bit 7.
            f.vowel |= bitsOf(_mm_slli_epi16(v, 6), j);
            f.strong |= bitsOf(_mm_slli_epi16(v, 5), j);
            f.cluster |= bitsOf(_mm_slli_epi16(v, 4), j);
            f.digraph |= bitsOf(_mm_slli_epi16(v, 3), j);
            f.s |= bitsOf(_mm_slli_epi16(v, 2), j);
            f.n |= bitsOf(_mm_slli_epi16(v, 1), j);
            f.rl |= bitsOf(v, j);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * j));
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * j + 1));
            // Setting bit 0x20 turns 'H' (0x48) into 'h' (0x68), and no other byte but 'h' itself
            // gives 0x68.
            f.h |= bitsOf(equal(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'h'), j);
            f.same |= bitsOf(_mm_cmpeq_epi8(bytes, after), j);
        }
        return f;
    }

    // Must agree bit for bit with the tables of the portable kernel: rare stays zero for silent
    // letters, signs stays zero for syllables.
    static BlockMasks masks(const unsigned char* b, bool silent) {
        BlockMasks m{};
        for (int j = 0; j < 4; ++j) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * j));
            const __m128i space = equal(v, ' ');
            const __m128i bracket = equal(v, '<'), ampersand = equal(v, '&');
            const __m128i plus = equal(v, '+');
            __m128i a = _mm_or_si128(_mm_or_si128(bracket, ampersand),
                                     _mm_or_si128(_mm_or_si128(equal(v, '!'), equal(v, ';')),
                                                  _mm_or_si128(equal(v, '?'), space)));
            if (silent) {
                const __m128i signs = _mm_or_si128(_mm_or_si128(equal(v, '-'), equal(v, ',')),
                                                   _mm_or_si128(equal(v, '.'), equal(v, ':')));
                a = _mm_or_si128(a, signs);
                m.signs |= bitsOf(signs, j);
            } else {
                m.rare |= bitsOf(_mm_or_si128(plus, equal(v, '\r')), j);
            }
            m.stop |= bitsOf(a, j);
            m.spaces |= bitsOf(space, j);
            // True for bytes 0 to 31. SSE2 compares bytes for order only as signed, which would
            // count 0x80 and above as small; the unsigned minimum avoids that: for 0xE9 it gives
            // 31, not equal to the byte, so no control.
            const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(31)), v);
            m.special |= bitsOf(
                _mm_or_si128(_mm_or_si128(bracket, ampersand), _mm_or_si128(plus, control)), j);
            m.freeMask |= bitsOf(freeBytes(v), j);
        }
        return m;
    }

    static bool hasFree(const unsigned char* p, std::size_t n) {
        // Loads whole blocks only, so nothing past p + n is read: for n = 40, two blocks, then
        // anyFree on the last 8 bytes.
        for (; n >= 16; p += 16, n -= 16)
            if (_mm_movemask_epi8(freeBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))))
                return true;
        return anyFree(p, n);
    }
};

} // namespace

constexpr Kernels kSse2 = generic::table<Sse2>(Kernel::Sse2, "sse2");
const Kernels* const kSse2Kernels = &kSse2;

} // namespace orvane::kernels

#endif
