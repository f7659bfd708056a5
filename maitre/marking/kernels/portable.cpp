// The plain C++ kernel, on any processor, and the reference of the others:
// eight bytes at a time in a 64-bit word, each byte's flags from a table,
// each flag of the eight bytes gathered into eight bits by one multiply.
#include "maitre/marking/kernels/generic.h"

namespace orvane::kernels {

namespace {

constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
constexpr std::uint64_t kSevenBits = 0x7F7F7F7F7F7F7F7Full;

// Bit f of each byte of w, as eight bits (the first byte's lowest).
std::uint64_t bitOfEach(std::uint64_t w, int f) {
    return (((w >> f) & kLowBits) * 0x0102040810204080ull) >> 56;
}

// The eight bytes from p, the first lowest, whatever the processor's order.
std::uint64_t eightBytes(const unsigned char* p) {
    std::uint64_t w = 0;
    for (int k = 0; k < 8; ++k)
        w |= std::uint64_t(p[k]) << (8 * k);
    return w;
}

// The bytes of table for the eight bytes from p, in one word.
std::uint64_t eightOf(const std::array<std::uint8_t, 256>& table, const unsigned char* p) {
    std::uint64_t w = 0;
    for (int k = 0; k < 8; ++k)
        w |= std::uint64_t(table[p[k]]) << (8 * k);
    return w;
}

// The zero bytes of w, as eight bits.
std::uint64_t zeroBytes(std::uint64_t w) {
    const std::uint64_t high = ~(((w & kSevenBits) + kSevenBits) | w | kSevenBits);
    return bitOfEach(high, 7);
}

// What the word markings ask of a byte, one bit each (see BlockMasks), for
// the syllables and for the silent letters.
enum : std::uint8_t { mStop = 1, mRare = 2, mSign = 4, mSpecial = 8, mSpace = 16, mFree = 32 };
constexpr std::array<std::uint8_t, 256> byteMasks(bool silent) {
    std::array<std::uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const unsigned char c = static_cast<unsigned char>(b);
        const bool sign = silent && (c == '-' || c == ',' || c == '.' || c == ':');
        const bool stop =
            c == '<' || c == '&' || c == '!' || c == ';' || c == '?' || c == ' ' || sign;
        t[std::size_t(b)] = std::uint8_t(
            (stop ? mStop : 0) | (!silent && (c == '+' || c == '\r') ? mRare : 0) |
            (sign ? mSign : 0) | (c == '<' || c == '&' || c == '+' || c <= 31 ? mSpecial : 0) |
            (c == ' ' ? mSpace : 0) | (isFree(c) ? mFree : 0));
    }
    return t;
}
constexpr std::array<std::uint8_t, 256> kSyllableMasks = byteMasks(false);
constexpr std::array<std::uint8_t, 256> kSilentMasks = byteMasks(true);

struct Portable {
    static LetterFlags flags(const unsigned char* b) {
        LetterFlags f{};
        for (int j = 0; j < 8; ++j) {
            const std::uint64_t w = eightOf(kLetterFlags, b + 8 * j);
            const int at = 8 * j;
            f.cons |= bitOfEach(w, 0) << at;
            f.vowel |= bitOfEach(w, 1) << at;
            f.strong |= bitOfEach(w, 2) << at;
            f.cluster |= bitOfEach(w, 3) << at;
            f.digraph |= bitOfEach(w, 4) << at;
            f.s |= bitOfEach(w, 5) << at;
            f.n |= bitOfEach(w, 6) << at;
            f.rl |= bitOfEach(w, 7) << at;
            const std::uint64_t bytes = eightBytes(b + 8 * j);
            f.h |= zeroBytes((bytes | 0x2020202020202020ull) ^ ('h' * kLowBits)) << at;
            f.same |= zeroBytes(bytes ^ eightBytes(b + 8 * j + 1)) << at;
        }
        return f;
    }

    static BlockMasks masks(const unsigned char* b, bool silent) {
        const std::array<std::uint8_t, 256>& table = silent ? kSilentMasks : kSyllableMasks;
        BlockMasks m{};
        for (int j = 0; j < 8; ++j) {
            const std::uint64_t w = eightOf(table, b + 8 * j);
            const int at = 8 * j;
            m.stop |= bitOfEach(w, 0) << at;
            m.rare |= bitOfEach(w, 1) << at;
            m.signs |= bitOfEach(w, 2) << at;
            m.special |= bitOfEach(w, 3) << at;
            m.spaces |= bitOfEach(w, 4) << at;
            m.freeMask |= bitOfEach(w, 5) << at;
        }
        return m;
    }

    static bool hasFree(const unsigned char* s, std::size_t n) { return anyFree(s, n); }
};

static_assert(fCons == 1 && fVowel == 2 && fStrong == 4 && fCluster == 8 && fDigraph == 16 &&
              fS == 32 && fN == 64 && fRL == 128);

} // namespace

constexpr Kernels kPortable = generic::table<Portable>(Kernel::Portable, "portable");
const Kernels* const kPortableKernels = &kPortable;

} // namespace orvane::kernels
