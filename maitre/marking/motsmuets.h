#pragma once
// The words whose final letter is silent although the letter rules of the
// silent-letter marking would not say so, without Qt.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvane::muettes {

// The 524 words in their stored order.
std::span<const std::u16string_view> liste();
// The word is one of them, case included: as text, or as Windows-1252 bytes.
bool consonneFinale(std::u16string_view mot);
bool consonneFinaleOctets(std::string_view mot);

// Where a word of n Windows-1252 bytes lands in the table of the stored
// words: a cheap hash of its length and three of its letters.
inline constexpr std::size_t kEmplacements = 4096; // eight times the words
constexpr std::size_t emplacementOctets(const unsigned char* mot, std::size_t n) {
    return (n * 0x9E37u ^ mot[0] * 0x85EBu ^ mot[n - 1] * 0xC2B3u ^ mot[n / 2] * 0x27D5u) %
           kEmplacements;
}

// For each last byte, the lengths (15 and more together) of the stored words
// that end with it; and the places of the table that a stored word takes.
extern const std::array<std::uint16_t, 256> kLongueursParFinale;
extern const std::array<std::uint64_t, kEmplacements / 64> kEmplacementsPris;

// False for most words that are none of the stored ones (n > 0), told
// without a branch: a word that can be one goes on to consonneFinaleOctets.
inline bool peutEtreOctets(const unsigned char* mot, std::size_t n) {
    const std::size_t place = emplacementOctets(mot, n);
    return (kLongueursParFinale[mot[n - 1]] >> (n < 15 ? n : 15) &
            kEmplacementsPris[place / 64] >> (place % 64) & 1u) != 0;
}

} // namespace orvane::muettes
