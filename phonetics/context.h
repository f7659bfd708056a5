// What the sentence decides: homographs by the words around them, and the
// obligatory liaisons.
#pragma once

#include "phonetics/wordreading.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace orvane::phonetics {

struct SentencePiece {
    std::uint8_t length = 0;
    std::string codes;
    bool liaison = false;
};

struct Word {
    std::size_t begin = 0, end = 0; // code points of the line
    std::u32string lower;
    std::vector<SentencePiece> pieces;
};

using Words = std::initializer_list<std::u32string_view>;

inline bool among(std::u32string_view w, Words list) {
    for (std::u32string_view s : list)
        if (s == w)
            return true;
    return false;
}

// The obligatory liaisons between the words of text, their pieces read.
void applyLiaisons(std::u32string_view text, std::vector<Word>& words);

using WordReader = std::function<const WordPieces&(const std::u32string&, const WordContext&)>;

// Fills the pieces of every word of text.
void readSentence(std::u32string_view text, std::vector<Word>& words, const WordReader& read);

} // namespace orvane::phonetics
