#pragma once
// The line-wide algorithms of the kernels, stated once over a kernel K that
// gives the work on 64 bytes: K::flags(b) (b[0, 65) readable) and
// K::masks(b, silent). Each kernel's file has its own copy (an unnamed
// namespace), compiled for its instruction set.

#include "kernels/blocks.h"
#include "kernels/kernels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvane::kernels::generic {
namespace {

// The flags of the 64 bytes from line + 64 k; past the line, bytes of no class.
template <class K>
LetterFlags flagsAt(const unsigned char* line, std::ptrdiff_t size, std::ptrdiff_t k) {
    const std::ptrdiff_t at = k * 64;
    if (at + 65 <= size)
        return K::flags(line + at);
    alignas(64) unsigned char edge[64 + 16] = {};
    if (at < size)
        std::memcpy(edge, line + at, std::size_t(size - at));
    return K::flags(edge);
}

// Letters skipped after a cut after the letter before: a shift, unless a run
// of such cuts follows another (then letter by letter).
inline std::uint64_t skipped(std::uint64_t d2, std::uint64_t report) {
    std::uint64_t skip = d2 << 1 | report;
    if (!(d2 & skip))
        return skip;
    skip = 0;
    std::uint64_t s = report;
    for (int i = 0; i < 64; ++i) {
        skip |= s << i;
        s = (d2 >> i & 1) & ~s;
    }
    return skip;
}

// The decisions of the syllable rules for 64 letters at once, with the flags
// of the letter before (p...) and after (x...) as shifted bits.
template <class K>
void cutLine(const unsigned char* line, std::ptrdiff_t size, std::uint64_t* bits,
             std::uint64_t* consonants) {
    const std::ptrdiff_t blocks = size / 64 + 1; // the last one holds bit size
    LetterFlags c = flagsAt<K>(line, size, 0);
    std::uint64_t beforeVowel = 0, beforeN = 0, beforeStrong = 0; // bit 63 of the block before
    std::uint64_t report = 0; // a cut after the last letter of the block before
    for (std::ptrdiff_t k = 0; k < blocks; ++k) {
        const LetterFlags x = k + 1 < blocks ? flagsAt<K>(line, size, k + 1) : LetterFlags{};
        const std::uint64_t pVowel = c.vowel << 1 | beforeVowel;
        const std::uint64_t pN = c.n << 1 | beforeN;
        const std::uint64_t pStrong = c.strong << 1 | beforeStrong;
        const std::uint64_t xVowel = c.vowel >> 1 | x.vowel << 63;
        const std::uint64_t xCons = c.cons >> 1 | x.cons << 63;
        const std::uint64_t xRL = c.rl >> 1 | x.rl << 63;
        const std::uint64_t xH = c.h >> 1 | x.h << 63;
        // A consonant: before a vowel, cut before it after a vowel; "ns" and a
        // consonant, cut after; after a vowel and before a consonant, cut
        // before a cluster or digraph, after otherwise; a double consonant
        // is cut between its letters when nothing else decides.
        const std::uint64_t ns = ~xVowel & c.s & pN & xCons;
        const std::uint64_t vc = ~xVowel & ~ns & xCons & pVowel;
        const std::uint64_t one =
            (xVowel & pVowel) | (vc & ((xRL & c.cluster) | (~xRL & xH & c.digraph)));
        const std::uint64_t two = ns | (vc & ~one) | (~vc & ~ns & ~(xVowel & pVowel) & c.same);
        const std::uint64_t d1 = (c.cons & one) | (~c.cons & c.strong & pStrong);
        const std::uint64_t d2 = c.cons & two;
        const std::uint64_t skip = skipped(d2, report);
        const std::uint64_t e2 = d2 & ~skip;
        bits[k] = (d1 & ~skip) | e2 << 1 | report;
        if (consonants)
            consonants[k] = c.cons;
        report = e2 >> 63;
        beforeVowel = c.vowel >> 63;
        beforeN = c.n >> 63;
        beforeStrong = c.strong >> 63;
        c = x;
    }
}

// Nothing of the masks past the line, and a stop at its end.
inline void cutAtEnd(BlockMasks& b, std::ptrdiff_t n) {
    const std::uint64_t before = (std::uint64_t(1) << (n & 63)) - 1;
    b.stop = (b.stop & before) | (std::uint64_t(1) << (n & 63));
    b.rare &= before;
    b.signs &= before;
    b.special &= before;
    b.spaces &= before;
    b.freeMask &= before;
}

// The masks of a line of a word marking in one pass. The quick way of the
// dashes must stop at the first tag, reference, plus sign or control code,
// second space in a row or, for the silent letters, mark after a space; n
// when none.
template <class K>
LineFacts wordMasks(const unsigned char* u, std::ptrdiff_t n, bool silent, std::uint64_t* stops,
                    std::uint64_t* rare, std::uint64_t* marks) {
    LineFacts line{n, false, false};
    std::uint64_t spaceBefore = 0; // the byte before the block is a space
    std::uint64_t allRare = 0, anyFreeByte = 0;
    for (std::ptrdiff_t w = 0; w <= n >> 6; ++w) {
        BlockMasks b = K::masks(u + 64 * w, silent);
        if (w == n >> 6)
            cutAtEnd(b, n);
        stops[w] = b.stop;
        rare[w] = b.rare;
        marks[w] = b.signs;
        allRare |= b.rare;
        anyFreeByte |= b.freeMask;
        const std::uint64_t bad =
            b.special | ((b.spaces | b.signs) & (b.spaces << 1 | spaceBefore));
        spaceBefore = b.spaces >> 63;
        if (bad && line.limit == n)
            line.limit = 64 * w + __builtin_ctzll(bad);
    }
    line.rare = allRare != 0;
    line.anyFreeByte = anyFreeByte != 0;
    return line;
}

// The table entry of kernel K.
template <class K> constexpr Kernels table(Kernel id, const char* name) {
    return {id, name, &cutLine<K>, &wordMasks<K>, &K::hasFree};
}

} // namespace
} // namespace orvane::kernels::generic
