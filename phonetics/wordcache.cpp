/*
 * Keeps word readings in a hash table with linear probing, whose slots point at records packed end
 * to end in one string. find and add both start with makeKey, which leaves the key and its hash in
 * members, so even a lookup changes the object. Records are never removed one by one: at either
 * limit add empties everything, which is what lets a probe stop at the first free slot.
 */
#include "phonetics/wordcache.h"

#include <algorithm>

namespace orvane::phonetics {

namespace {

// At most half full, 524288 words need 1048576 slots of four bytes: 4 MB beside the arena.
constexpr std::size_t kMostWords = 524288;
constexpr std::size_t kFirstSlots = 4096;     // doubled when half full: a power of two
constexpr std::size_t kMostBytes = 32u << 20; // the arena's bound
constexpr unsigned char kOe = 0x01;           // œ in a key: every other letter is Latin-1

std::uint64_t hashOf(std::string_view key) {
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (const char c : key)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

} // namespace

WordCache::WordCache() : m_slots(kFirstSlots, 0) {}

// One byte a letter, then the context: false for a word no key can hold.
bool WordCache::makeKey(std::u32string_view w, const WordContext& context) {
    // 250 letters and the two context bytes make 252, which fits the one byte that holds the key's
    // length.
    if (w.size() > 250)
        return false;
    m_key.clear();
    for (const char32_t c : w) {
        if (c == U'œ')
            m_key += char(kOe);
        else if (c < 0x100 && c != kOe)
            m_key += char(c);
        else
            return false;
    }
    // The context is part of the key, so one spelling read in two contexts has two records.
    m_key += char(context.elided ? 1 : 0);
    m_key += char(context.verb);
    m_hash = hashOf(m_key);
    return true;
}

std::size_t WordCache::slotOf(std::uint64_t hash) const {
    return std::size_t(hash) & (m_slots.size() - 1);
}

// Needs at least one free slot, or the probe would never end; add grows the table before it gets
// that far.
std::size_t WordCache::freeSlot(std::uint64_t hash) const {
    std::size_t s = slotOf(hash);
    while (m_slots[s] != 0)
        s = (s + 1) & (m_slots.size() - 1);
    return s;
}

// Twice the slots, every word of the arena placed again.
void WordCache::grow() {
    m_slots.assign(2 * m_slots.size(), 0);
    for (std::size_t at = 0; at < m_arena.size();) {
        const std::size_t entry = at;
        const std::size_t keyLength = static_cast<unsigned char>(m_arena[at++]);
        // The slots hold no hashes, so each is computed again from the key in the arena.
        m_slots[freeSlot(hashOf(std::string_view(m_arena).substr(at, keyLength)))] =
            std::uint32_t(entry + 1);
        at += keyLength;
        const std::size_t count = static_cast<unsigned char>(m_arena[at++]);
        for (std::size_t k = 0; k < count; ++k)
            at += 2 + static_cast<unsigned char>(m_arena[at + 1]);
    }
}

bool WordCache::find(std::u32string_view w, const WordContext& context, WordPieces& out) {
    if (!makeKey(w, context))
        return false;
    for (std::size_t s = slotOf(m_hash); m_slots[s] != 0; s = (s + 1) & (m_slots.size() - 1)) {
        const char* at = m_arena.data() + (m_slots[s] - 1);
        const std::size_t keyLength = static_cast<unsigned char>(*at++);
        if (std::string_view(at, keyLength) != m_key)
            continue;
        at += keyLength;
        const std::size_t count = static_cast<unsigned char>(*at++);
        // out is written only once the key has matched: a miss leaves it as it was.
        out.resize(count);
        for (WordPiece& p : out) {
            p.length = static_cast<std::uint8_t>(*at++);
            const std::size_t codes = static_cast<unsigned char>(*at++);
            p.codes.assign(at, codes);
            at += codes;
        }
        return true;
    }
    return false;
}

void WordCache::add(std::u32string_view w, const WordContext& context, const WordPieces& pieces) {
    if (!makeKey(w, context) || pieces.size() > 255)
        return;
    // Tested before anything is written, so that a refused word leaves no half record for grow to
    // walk over.
    for (const WordPiece& p : pieces)
        if (p.codes.size() > 255)
            return;
    if (m_words >= kMostWords || m_arena.size() >= kMostBytes) {
        m_arena.clear(); // its memory is kept for the next words
        std::fill(m_slots.begin(), m_slots.end(), 0);
        m_words = 0;
    }
    // Must come before the slot is chosen, since its place depends on the table's size. From 4096
    // slots, the 2049th word is the first to double them.
    if (2 * (m_words + 1) > m_slots.size())
        grow();
    // The offset is the arena's size before the record is appended. The key is not looked up
    // first: a word added twice gets two records, and find gives the earlier one.
    m_slots[freeSlot(m_hash)] = std::uint32_t(m_arena.size() + 1);
    ++m_words;
    // "le" out of context, read as two pieces of one code, takes 1 + 4 + 1 + 3 + 3 = 12 bytes; a
    // record after it at offset 12 has 13 in its slot.
    m_arena += char(m_key.size());
    m_arena += m_key;
    m_arena += char(pieces.size());
    for (const WordPiece& p : pieces) {
        m_arena += char(p.length);
        m_arena += char(p.codes.size());
        m_arena += p.codes;
    }
}

} // namespace orvane::phonetics
