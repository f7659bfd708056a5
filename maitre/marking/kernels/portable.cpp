// The plain C++ kernel: a byte at a time, on any processor. The reference of
// the other kernels.
#include "generic.h"

namespace orvane::kernels {

namespace {

struct Portable {
    static LetterFlags flags(const unsigned char* b) {
        LetterFlags f{};
        for (std::size_t k = 0; k < 64; ++k) {
            const unsigned v = kLetterFlags[b[k]];
            const std::uint64_t one = std::uint64_t(1) << k;
            f.cons |= v & fCons ? one : 0;
            f.vowel |= v & fVowel ? one : 0;
            f.strong |= v & fStrong ? one : 0;
            f.cluster |= v & fCluster ? one : 0;
            f.digraph |= v & fDigraph ? one : 0;
            f.s |= v & fS ? one : 0;
            f.n |= v & fN ? one : 0;
            f.rl |= v & fRL ? one : 0;
            f.h |= (b[k] | 0x20) == 'h' ? one : 0;
            f.same |= b[k] == b[k + 1] ? one : 0;
        }
        return f;
    }

    static BlockMasks masks(const unsigned char* b, bool muet) {
        BlockMasks m{};
        for (std::size_t k = 0; k < 64; ++k) {
            const unsigned char c = b[k];
            const std::uint64_t bit = std::uint64_t(1) << k;
            const bool signe = muet && (c == '-' || c == ',' || c == '.' || c == ':');
            const bool arret =
                c == '<' || c == '&' || c == '!' || c == ';' || c == '?' || c == ' ' || signe;
            m.arret |= arret ? bit : 0;
            m.rare |= !muet && (c == '+' || c == '\r') ? bit : 0;
            m.signes |= signe ? bit : 0;
            m.espaces |= c == ' ' ? bit : 0;
            m.special |= c == '<' || c == '&' || c == '+' || c <= 31 ? bit : 0;
            m.libre |= isFree(c) ? bit : 0;
        }
        return m;
    }

    static bool hasFree(const unsigned char* s, std::size_t n) { return anyFree(s, n); }
};

} // namespace

constexpr Kernels kPortable = generic::table<Portable>(Kernel::Portable, "portable");
const Kernels* const kPortableKernels = &kPortable;

} // namespace orvane::kernels
