#include "coupe.h"

#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace orvane::coupe {

namespace {

// What the rules ask of a letter.
enum : std::uint16_t {
    kConsonant = 1,
    kVowel = 2,
    kStrongVowel = 4,
    kClusterConsonant = 8,  // opens a syllable together with a following R or L
    kDigraphConsonant = 16, // stays with a following H
    kLetterS = 32,          // S s
    kLetterN = 64,          // N n
    kLetterRL = 128,        // R r L l
    kLetterH = 256,         // H h
    kDash = 512             // - +
};

constexpr std::array<std::uint16_t, 256> makeClasses() {
    std::array<std::uint16_t, 256> t{};
    auto mark = [&t](std::u16string_view letters, std::uint16_t flag) {
        for (char16_t c : letters)
            t[c] |= flag;
    };
    // Upper-case Ç is deliberately not a consonant, and only these accented
    // letters are vowels (È, Ê, à, â, î, û... are in no class).
    mark(u"BCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyz\u00D1\u00E7\u00F1", kConsonant);
    mark(u"AEIOUYaeiouy\u00C1\u00C9\u00CD\u00D4\u00DA\u00DC\u00E1\u00E8\u00E9\u00EA\u00ED\u00F4"
         u"\u00FA\u00FC",
         kVowel);
    mark(u"AEOaeo\u00C1\u00C9\u00CD\u00D4\u00DA\u00E1\u00E8\u00E9\u00EA\u00ED\u00F4\u00FA",
         kStrongVowel);
    mark(u"BCDFGKPTVbcdfgkptv", kClusterConsonant);
    mark(u"CPScps", kDigraphConsonant);
    mark(u"Ss", kLetterS);
    mark(u"Nn", kLetterN);
    mark(u"RrLl", kLetterRL);
    mark(u"Hh", kLetterH);
    mark(u"-+", kDash);
    return t;
}

constexpr std::array<std::uint16_t, 256> kClasses = makeClasses();

// Letters that the rules cannot tell apart share a kind: a dozen kinds, kind
// 0 for every letter of no class (the border character included).
constexpr int kMaxKinds = 16;
struct Kinds {
    std::array<std::uint16_t, kMaxKinds> classes{}; // classes of each kind
    std::array<std::uint8_t, 256> ofLetter{};       // kind of each letter below 256
    int count = 1;
};

constexpr Kinds makeKinds() {
    Kinds k;
    for (int c = 0; c < 256; ++c) {
        int kind = 0;
        while (kind < k.count && k.classes[std::size_t(kind)] != kClasses[std::size_t(c)])
            ++kind;
        if (kind == k.count)
            k.classes[std::size_t(k.count++)] = kClasses[std::size_t(c)];
        k.ofLetter[std::size_t(c)] = std::uint8_t(kind);
    }
    return k;
}

constexpr Kinds kKinds = makeKinds();
static_assert(kKinds.count <= kMaxKinds);

// The letter after the examined one is the same letter (case included).
constexpr int kSame = kMaxKinds;
constexpr int kNextKeys = kMaxKinds + 1;

// The decision for the examined letter c, from the letter before it (p) and
// the one after it (x): 0 no cut, 1 cut before c, 2 cut after c (the next
// letter then opens the syllable and is not examined), 3 a hyphen or plus.
constexpr std::uint8_t decide(std::uint16_t p, std::uint16_t c, std::uint16_t x, bool same) {
    if (c & kDash)
        return 3;
    if (c & kConsonant) {
        std::uint8_t hyphen = same ? 2 : 0; // double consonant
        // Y examined is always a consonant: this test comes first.
        if (x & kVowel) {
            if (p & kVowel)
                hyphen = 1;
        } else if ((c & kLetterS) && (p & kLetterN) && (x & kConsonant)) {
            hyphen = 2;
        } else if ((x & kConsonant) && (p & kVowel)) {
            if (x & kLetterRL)
                hyphen = (c & kClusterConsonant) ? 1 : 2;
            else if (x & kLetterH)
                hyphen = (c & kDigraphConsonant) ? 1 : 2;
            else
                hyphen = 2;
        }
        return hyphen;
    }
    if (c & kStrongVowel)
        return (p & kStrongVowel) ? 1 : 0; // two strong vowels are split
    return 0;
}

using Decisions = std::array<std::uint8_t, std::size_t(kMaxKinds* kMaxKinds* kNextKeys)>;

constexpr Decisions makeDecisions() {
    Decisions t{};
    for (int p = 0; p < kKinds.count; ++p)
        for (int c = 0; c < kKinds.count; ++c)
            for (int x = 0; x < kNextKeys; ++x) {
                const bool same = x == kSame;
                const std::uint16_t cc = kKinds.classes[std::size_t(c)];
                t[std::size_t((p * kMaxKinds + c) * kNextKeys + x)] =
                    decide(kKinds.classes[std::size_t(p)], cc,
                           same ? cc : kKinds.classes[std::size_t(x)], same);
            }
    return t;
}

constexpr Decisions kDecisions = makeDecisions();

// The kind of every letter below 256, as a page marking sees it: the
// hyphen of the text is a mark there, kept out of the rules.
constexpr std::array<std::uint8_t, 256> kPageKinds = [] {
    std::array<std::uint8_t, 256> t = kKinds.ofLetter;
    t[std::size_t('-')] = 0;
    return t;
}();

inline int kindOf(char16_t c) {
    return c < 256 ? kKinds.ofLetter[c] : 0;
}

// The cutting. One pass over the letters, each letter's kind looked up once,
// with the letter before (p), the one examined (c) and the one after (x) in
// hand; item positions are positions in the word.
std::ptrdiff_t cut(const char16_t* letters, std::ptrdiff_t len, SyllableItem* items) {
    using Unit = char16_t;
    std::ptrdiff_t count = 0;
    std::ptrdiff_t j = 0; // first letter of the syllable being built
    int p = 0;            // kind of the letter before (none before the first)
    Unit c = len > 0 ? letters[0] : Unit(0);
    int kc = kindOf(c);
    for (std::ptrdiff_t i = 0; i < len; ++i) {
        const Unit x = i + 1 < len ? letters[i + 1] : Unit(0); // a border after the last
        const int kx = kindOf(x);
        const std::uint8_t d =
            kDecisions[std::size_t((p * kMaxKinds + kc) * kNextKeys + (x == c ? kSame : kx))];
        if (d == 1) {
            items[count++] = {false, j, i - j};
            j = i;
        } else if (d >= 2) {
            if (d == 2) {
                items[count++] = {false, j, i - j + 1};
            } else { // a hyphen or plus: an item "-" of its own
                items[count++] = {false, j, i - j};
                items[count++] = {true, i + 1, 0};
            }
            j = i + 1;
            // The next letter opens the new syllable and is not examined.
            ++i;
            if (i >= len)
                break;
            p = kx;
            c = i + 1 < len ? letters[i + 1] : Unit(0);
            kc = kindOf(c);
            continue;
        }
        p = kc;
        kc = kx;
        c = x;
    }
    if (j == len - 1 && count > 0 &&
        (kKinds.classes[std::size_t(kindOf(letters[len - 1]))] & kConsonant))
        ++items[count - 1].length; // the lone final consonant joins the last item
    else
        items[count++] = {false, j, len - j}; // empty after a last cut
    return count;
}

// The line cut works on the classes as bits, 64 bytes at a time. What the
// rules ask of a byte, one bit each; H is told from the byte itself.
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

constexpr std::array<std::uint8_t, 256> kFlags = [] {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t b = 0; b < 256; ++b) {
        const std::uint16_t c = kKinds.classes[kPageKinds[b]];
        t[b] =
            std::uint8_t((c & kConsonant ? fCons : 0) | (c & kVowel ? fVowel : 0) |
                         (c & kStrongVowel ? fStrong : 0) | (c & kClusterConsonant ? fCluster : 0) |
                         (c & kDigraphConsonant ? fDigraph : 0) | (c & kLetterS ? fS : 0) |
                         (c & kLetterN ? fN : 0) | (c & kLetterRL ? fRL : 0));
    }
    return t;
}();

// One bit a byte for 64 bytes; same: the byte after is the same byte.
struct Drapeaux {
    std::uint64_t cons, vowel, strong, cluster, digraph, s, n, rl, h, same;
};

// The flags of b[0, 64); b[64] is read too.
Drapeaux drapeaux(const unsigned char* b) {
    Drapeaux f{};
#ifdef __SSE2__
    // Eight bytes' flags gathered in a register, not through memory: a
    // vector load of bytes just stored one by one would wait for them.
    auto huit = [](const unsigned char* p) {
        std::uint64_t w = 0;
        for (int k = 0; k < 8; ++k)
            w |= std::uint64_t(kFlags[p[k]]) << (8 * k);
        return static_cast<long long>(w);
    };
    for (int j = 0; j < 4; ++j) {
        const __m128i v = _mm_set_epi64x(huit(b + 16 * j + 8), huit(b + 16 * j));
        // Each flag moved up to the top bit of its byte, where movemask finds it.
        auto bit = [&](int shift) {
            return std::uint64_t(unsigned(_mm_movemask_epi8(_mm_slli_epi16(v, shift)))) << (16 * j);
        };
        f.cons |= bit(7);
        f.vowel |= bit(6);
        f.strong |= bit(5);
        f.cluster |= bit(4);
        f.digraph |= bit(3);
        f.s |= bit(2);
        f.n |= bit(1);
        f.rl |= bit(0);
        const __m128i octets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * j));
        const __m128i apres = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * j + 1));
        f.h |= std::uint64_t(unsigned(_mm_movemask_epi8(
                   _mm_cmpeq_epi8(_mm_or_si128(octets, _mm_set1_epi8(0x20)), _mm_set1_epi8('h')))))
               << (16 * j);
        f.same |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(octets, apres))))
                  << (16 * j);
    }
#else
    for (std::size_t k = 0; k < 64; ++k) {
        const unsigned v = kFlags[b[k]];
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
#endif
    return f;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANE_DRAPEAUX_AVX512 1
// The same with the byte permutes of AVX-512 VBMI, where the processor has
// them: the 256 flag bytes are four registers, and each flag a test.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) Drapeaux
drapeauxAvx512(const unsigned char* b) {
    const __m512i octets = _mm512_loadu_si512(b);
    const __m512i apres = _mm512_loadu_si512(b + 1);
    const __m512i bas = _mm512_permutex2var_epi8(_mm512_loadu_si512(kFlags.data()), octets,
                                                 _mm512_loadu_si512(kFlags.data() + 64));
    const __m512i haut = _mm512_permutex2var_epi8(_mm512_loadu_si512(kFlags.data() + 128), octets,
                                                  _mm512_loadu_si512(kFlags.data() + 192));
    const __m512i v = _mm512_mask_blend_epi8(_mm512_movepi8_mask(octets), bas, haut);
    // (A lambda would not inherit the target of this function.)
    Drapeaux f;
    f.cons = _mm512_test_epi8_mask(v, _mm512_set1_epi8(char(fCons)));
    f.vowel = _mm512_test_epi8_mask(v, _mm512_set1_epi8(char(fVowel)));
    f.strong = _mm512_test_epi8_mask(v, _mm512_set1_epi8(char(fStrong)));
    f.cluster = _mm512_test_epi8_mask(v, _mm512_set1_epi8(char(fCluster)));
    f.digraph = _mm512_test_epi8_mask(v, _mm512_set1_epi8(char(fDigraph)));
    f.s = _mm512_test_epi8_mask(v, _mm512_set1_epi8(char(fS)));
    f.n = _mm512_test_epi8_mask(v, _mm512_set1_epi8(char(fN)));
    f.rl = _mm512_test_epi8_mask(v, _mm512_set1_epi8(char(fRL)));
    f.h = _mm512_cmpeq_epi8_mask(_mm512_or_si512(octets, _mm512_set1_epi8(0x20)),
                                 _mm512_set1_epi8('h'));
    f.same = _mm512_cmpeq_epi8_mask(octets, apres);
    return f;
}

bool avx512() {
    static const bool oui = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return oui;
}
#endif

// The decisions of decide() for 64 letters at once, with the flags of the
// letter before (p...) and after (x...) as shifted bits; then the letters
// skipped after a cut after the letter before, which only a run of such
// cuts makes more than a shift.
template <Drapeaux (*drapeauxDe)(const unsigned char*)>
void couperLigne(const unsigned char* line, std::ptrdiff_t size, std::uint64_t* bits,
                 std::uint64_t* consonnes) {
    const std::ptrdiff_t blocs = size / 64 + 1; // the last one holds bit size
    alignas(16) unsigned char bord[64 + 16];
    auto flagsOf = [&](std::ptrdiff_t k) {
        const std::ptrdiff_t at = k * 64;
        if (at + 65 <= size)
            return drapeauxDe(line + at);
        // Past the line: bytes of no class.
        std::memset(bord, 0, sizeof bord);
        if (at < size)
            std::memcpy(bord, line + at, std::size_t(size - at));
        return drapeauxDe(bord);
    };
    Drapeaux c = flagsOf(0);
    std::uint64_t avantVoyelle = 0, avantN = 0, avantForte = 0; // bit 63 of the block before
    std::uint64_t report = 0; // a cut after the last letter of the block before
    for (std::ptrdiff_t k = 0; k < blocs; ++k) {
        const Drapeaux x = k + 1 < blocs ? flagsOf(k + 1) : Drapeaux{};
        const std::uint64_t pVowel = c.vowel << 1 | avantVoyelle;
        const std::uint64_t pN = c.n << 1 | avantN;
        const std::uint64_t pStrong = c.strong << 1 | avantForte;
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
        const std::uint64_t un =
            (xVowel & pVowel) | (vc & ((xRL & c.cluster) | (~xRL & xH & c.digraph)));
        const std::uint64_t deux = ns | (vc & ~un) | (~vc & ~ns & ~(xVowel & pVowel) & c.same);
        const std::uint64_t d1 = (c.cons & un) | (~c.cons & c.strong & pStrong);
        const std::uint64_t d2 = c.cons & deux;
        std::uint64_t saute = d2 << 1 | report;
        if (d2 & saute) { // a cut after a letter right after another one
            saute = 0;
            std::uint64_t s = report;
            for (int i = 0; i < 64; ++i) {
                saute |= s << i;
                s = (d2 >> i & 1) & ~s;
            }
        }
        const std::uint64_t e2 = d2 & ~saute;
        bits[k] = (d1 & ~saute) | e2 << 1 | report;
        if (consonnes)
            consonnes[k] = c.cons;
        report = e2 >> 63;
        avantVoyelle = c.vowel >> 63;
        avantN = c.n >> 63;
        avantForte = c.strong >> 63;
        c = x;
    }
}

} // namespace

void coupuresLigne(const unsigned char* line, std::ptrdiff_t size, std::uint64_t* bits,
                   std::uint64_t* consonnes, bool instructionsLarges) {
#ifdef ORVANE_DRAPEAUX_AVX512
    if (instructionsLarges && avx512())
        return couperLigne<drapeauxAvx512>(line, size, bits, consonnes);
#else
    (void)instructionsLarges;
#endif
    couperLigne<drapeaux>(line, size, bits, consonnes);
}

bool consonnePage(unsigned char c) {
    return kFlags[c] & fCons;
}

SyllableItem* scratch(std::ptrdiff_t size) {
    thread_local std::vector<SyllableItem> items;
    if (items.size() < std::size_t(size) + 3)
        items.resize(std::size_t(size) + 3);
    return items.data();
}

std::ptrdiff_t cutWord(const char16_t* letters, std::ptrdiff_t size, SyllableItem* items) {
    return cut(letters, size, items);
}

void syllabesVues(std::u16string_view word, std::vector<std::u16string_view>& views,
                  std::u16string& plus) {
    const std::ptrdiff_t size = std::ptrdiff_t(word.size());
    SyllableItem* found = scratch(size);
    const std::ptrdiff_t count = cut(word.data(), size, found);
    const char16_t* letters = word.data();
    views.resize(std::size_t(count));
    plus.clear();
    for (std::ptrdiff_t k = 0; k < count; ++k) {
        const SyllableItem& item = found[k];
        std::u16string_view& view = views[std::size_t(k)];
        if (!item.dash) {
            view = std::u16string_view(letters + item.start, std::size_t(item.length));
        } else if (letters[item.start - 1] == u'-') { // the word's own hyphen
            view = std::u16string_view(letters + item.start - 1, std::size_t(item.length + 1));
        } else { // a plus sign, written "-": at most two letters each, never moved
            plus.reserve(std::size_t(2 * count));
            const std::size_t at = plus.size();
            plus += u'-';
            plus.append(letters + item.start, std::size_t(item.length));
            view = std::u16string_view(plus.data() + at, std::size_t(item.length + 1));
        }
    }
}

} // namespace orvane::coupe
