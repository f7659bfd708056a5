// The readings of the words met so far, packed in one arena: half a million
// words (a whole French dictionary, each in its contexts) in 36 MB at most,
// and a word found again costs no allocation.
#pragma once

#include "phonetics/wordreading.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::phonetics {

class WordCache {
public:
    WordCache();

    // The reading of w in context, or null when it is not kept. The pieces
    // are written into out, whose memory is reused from word to word.
    bool find(std::u32string_view w, const WordContext& context, WordPieces& out);

    // Keeps the reading; a word the arena cannot hold is not kept. Emptied
    // when full, so that memory stays bounded.
    void add(std::u32string_view w, const WordContext& context, const WordPieces& pieces);

private:
    bool makeKey(std::u32string_view w, const WordContext& context);
    std::size_t slotOf(std::uint64_t hash) const;
    std::size_t freeSlot(std::uint64_t hash) const;
    void grow();

    std::string m_arena;                // key length, key, piece count, pieces
    std::vector<std::uint32_t> m_slots; // arena offset + 1, 0 for a free slot
    std::size_t m_words = 0;
    std::string m_key; // the current word's key, kept between find and add
    std::uint64_t m_hash = 0;
};

} // namespace orvane::phonetics
