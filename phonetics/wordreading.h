// The reading of one word: our corrections first, else our letter rules,
// the open choices settled by espeak-ng's phonemes for the word.
#pragma once

#include "phonetics/rules.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvane::phonetics {

using WordPieces = std::vector<WordPiece>;

// Pieces written "l=l e=ə s=" (letters=IPA, nothing after = for silent).
WordPieces parsePieces(std::u32string_view written);

// The word w in lower case, into out; useEspeak false keeps our usual
// readings.
void readWord(std::u32string_view w, const WordContext& context, bool useEspeak, WordPieces& out);

// Our corrections: the words whose letters our rules and espeak-ng both
// read wrong, and the short words every sentence has.
const WordPieces* correction(std::u32string_view w);

std::string utf8Of(std::u32string_view s);
void appendUtf8(std::u32string_view s, std::string& out);

} // namespace orvane::phonetics
