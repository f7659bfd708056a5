// Our letter rules: for each place of a word, the letter groups that may
// start there and the sounds they may have, the one school gives most often
// first. A word's reading is a path through them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::phonetics {

// Letters of a word (lower case) and their sound codes; empty codes: silent.
struct WordPiece {
    std::uint8_t length = 0;
    std::string codes;
};

struct Option {
    std::vector<WordPiece> parts;
    int rank = 0; // 0 for the usual reading, more for the rarer ones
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
