// What the sentence decides: homographs by the words around them, and the
// obligatory liaisons.
#pragma once

#include "lecture.h"

#include <functional>
#include <string>
#include <vector>

namespace orvane::phonetique {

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

using WordReader = std::function<const WordPieces&(const std::u32string&, const WordContext&)>;

// Fills the pieces of every word of text.
void readSentence(std::u32string_view text, std::vector<Word>& words, const WordReader& read);

} // namespace orvane::phonetique
