#include "maitre/marking/syllablecut.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "kernels/blocks.h"

namespace orvane::syllablecut {

namespace {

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

} // namespace

void lineCuts(const unsigned char* line, std::ptrdiff_t size, std::uint64_t* bits,
              std::uint64_t* consonants, const kernels::Kernels& kernel) {
    kernel.cutLine(line, size, bits, consonants);
}

bool pageConsonant(unsigned char c) {
    return kernels::kLetterFlags[c] & kernels::fCons;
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

void syllableViews(std::u16string_view word, std::vector<std::u16string_view>& views,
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

} // namespace orvane::syllablecut

namespace orvane::kernels {

// The classes of the rules, for the line cut, as one bit each.
const std::array<std::uint8_t, 256> kLetterFlags = [] {
    using namespace syllablecut;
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

} // namespace orvane::kernels
