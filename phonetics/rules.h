// Our letter rules: for each place of a word, the letter groups that may
// start there and the sounds they may have, the one school gives most often
// first. A word's reading is a path through them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::phonetics {

// Letters of a word (lower case) and their sound codes; empty codes: silent.
struct WordPiece {
    std::uint8_t length = 0;
    std::string codes;
};

// An option's pieces are held in place (a letter group has three at most, and
// their codes fit a short string): a lattice reused from word to word then
// reads a new word without allocating.
struct Option {
    static constexpr std::size_t kMostPieces = 3;
    std::array<WordPiece, kMostPieces> held{};
    std::uint8_t count = 0;
    int rank = 0; // 0 for the usual reading, more for the rarer ones

    std::span<const WordPiece> parts() const { return {held.data(), count}; }
    std::size_t length() const {
        std::size_t n = 0;
        for (const WordPiece& p : parts())
            n += p.length;
        return n;
    }
};

// What the sentence around a word tells about it.
struct WordContext {
    bool elided = false;  // the word ends on an apostrophe (l', qu')
    signed char verb = 0; // 1 a verb (-ent silent, -tions with [t]), -1 not a verb
};

bool isVowelLetter(char32_t c);

// The options that start at letter i of the lower-case word w.
void optionsAt(std::u32string_view w, std::size_t i, const WordContext& context,
               std::vector<Option>& out);

} // namespace orvane::phonetics
