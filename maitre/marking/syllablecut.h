#pragma once
// The syllable cutter itself, without Qt: one written French word cut letter
// by letter from left to right, with one letter of look-behind and one of
// look-ahead. The page engine and the command-line tool use it as it is.

#include "kernels/kernels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// One item of a cut word: "-" when dash is set, followed by the letters
// word[start, start + length). A hyphen or plus sign gives an item {dash, 0};
// a lone final consonant after it joins that item ("a-b" gives "a", "-b").
struct SyllableItem {
    bool dash;
    std::ptrdiff_t start;
    std::ptrdiff_t length;
};

namespace syllablecut {

// What the rules ask of a letter, one bit each: the letter classes of the
// cutter, which its reference in the tests reads too.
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

// Room for the items of a word of size letters, kept from word to word (one
// per thread): at most one item per letter, plus two.
SyllableItem* scratch(std::ptrdiff_t size);

// The items of a word into items (room for size + 2); gives their count.
std::ptrdiff_t cutWord(const char16_t* letters, std::ptrdiff_t size, SyllableItem* items);

// The cuts of every word of a Windows-1252 page line at once, as bits: bit q
// of bits[q / 64] is set when a syllable starts at q. A byte is the letter of
// its code, and a hyphen is a letter of no class, as the page markings see
// it (a mark glued to the word, kept out of the rules). Any run of the line
// without a plus sign that bytes of no class (a space, "<", "!"...) or the
// line's ends bound is cut as cutWord cuts it as a word, except that the last
// cut is kept when it falls before the word's last letter; a cut after the
// last letter falls on the byte that ends the word. Bits on bytes of no
// class, in tags or references, mean nothing. bits has room for size / 64 + 1
// words; so has consonants, which gets the consonants of the line as bits
// unless it is null. Every kernel gives the same bits.
void lineCuts(const unsigned char* line, std::ptrdiff_t size, std::uint64_t* bits,
              std::uint64_t* consonants = nullptr,
              const kernels::Kernels& kernel = kernels::dispatched());

// A consonant for the rules, as a page byte.
bool pageConsonant(unsigned char c);

// The syllables as views into word, valid while word is and until the next
// call. A "-" item (or a "-" followed by the lone final consonant) made by a
// plus sign holds a "-" of letters. Reused word after word, they allocate
// nothing once grown.
void syllableViews(std::u16string_view word, std::vector<std::u16string_view>& items,
                   std::u16string& letters);

} // namespace syllablecut
} // namespace orvane
