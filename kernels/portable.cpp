// The plain C++ kernel, on any processor, and the reference of the others:
// eight bytes at a time in a 64-bit word, each byte's flags from a table,
// each flag of the eight bytes gathered into eight bits by one multiply.
#include "kernels/generic.h"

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

// Bit k of each byte's entry in table, for 64 bytes: planes[k], one bit a byte.
template <std::size_t N>
std::array<std::uint64_t, N> bitPlanes(const std::array<std::uint8_t, 256>& table,
                                       const unsigned char* b) {
    std::array<std::uint64_t, N> planes{};
    for (int j = 0; j < 8; ++j) {
        const std::uint64_t w = eightOf(table, b + 8 * j);
        for (std::size_t k = 0; k < N; ++k)
            planes[k] |= bitOfEach(w, int(k)) << (8 * j);
    }
    return planes;
}

struct Portable {
    static LetterFlags flags(const unsigned char* b) {
        const auto p = bitPlanes<8>(kLetterFlags, b);
        LetterFlags f{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 0, 0};
        for (int j = 0; j < 8; ++j) {
            const std::uint64_t bytes = eightBytes(b + 8 * j);
            f.h |= zeroBytes((bytes | 0x2020202020202020ull) ^ ('h' * kLowBits)) << (8 * j);
            f.same |= zeroBytes(bytes ^ eightBytes(b + 8 * j + 1)) << (8 * j);
        }
        return f;
    }

    static BlockMasks masks(const unsigned char* b, bool silent) {
        const auto p = bitPlanes<6>(silent ? kSilentMasks : kSyllableMasks, b);
        return {p[0], p[1], p[2], p[3], p[4], p[5]};
    }

    static bool hasFree(const unsigned char* s, std::size_t n) { return anyFree(s, n); }
};

static_assert(fCons == 1 && fVowel == 2 && fStrong == 4 && fCluster == 8 && fDigraph == 16 &&
              fS == 32 && fN == 64 && fRL == 128);

} // namespace

constexpr Kernels kPortable = generic::table<Portable>(Kernel::Portable, "portable");
const Kernels* const kPortableKernels = &kPortable;

} // namespace orvane::kernels
