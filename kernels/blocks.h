#pragma once
// What each kernel computes for 64 bytes of a page line, and the tables it
// computes them from. For the kernels' files only.

#include "kernels/kernels.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvane::kernels {

// What the syllable rules ask of a byte, one bit each; H is told from the
// byte itself.
enum : std::uint8_t {
    fCons = 1,
    fVowel = 2,
    fStrong = 4,
    fCluster = 8,
    fDigraph = 16,
    fS = 32,
    fN = 64,
    fRL = 128
};
// The flags of each byte of a page (syllablecut.cpp builds them from the rules).
extern const std::array<std::uint8_t, 256> kLetterFlags;

// One bit a byte for 64 bytes; same: the byte after is the same byte.
struct LetterFlags {
    std::uint64_t cons, vowel, strong, cluster, digraph, s, n, rl, h, same;
};

// For a word marking, one bit a byte for 64 bytes: the stops of the words
// (tags, references, "!" ";" "?", spaces, and for the silent letters the
// marks), the bytes that send a syllable word the long way (a plus sign, a
// CR), the marks of the silent letters, the bytes that stop the quick way
// (tags, references, plus signs, control codes), the spaces and the bytes
// that the code page leaves free.
struct BlockMasks {
    std::uint64_t stop, rare, signs, special, spaces, freeMask;
};

// Each kernel's table. The SSE2 and AVX-512 kernels are built for x86-64 only.
extern const Kernels* const kPortableKernels;
extern const Kernels* const kSse2Kernels;
extern const Kernels* const kAvx512Kernels;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANE_KERNELS_X86 1
#endif

// The processor can run kernel k's instructions (the plain kernel anywhere).
bool processorHas(Kernel k);

constexpr bool isFree(unsigned char c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// A byte that the code page leaves free among p[0, n), a byte at a time.
inline bool anyFree(const unsigned char* p, std::size_t n) {
    for (; n > 0; ++p, --n)
        if (isFree(*p))
            return true;
    return false;
}

} // namespace orvane::kernels
