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

// For each last byte, the lengths (15 and more together) of the stored words
// that end with it: most words are refused on these alone.
extern const std::array<std::uint16_t, 256> kLongueursParFinale;
inline bool peutEtreOctets(std::size_t longueur, unsigned char derniere) {
    return (kLongueursParFinale[derniere] >> (longueur < 15 ? longueur : 15)) & 1u;
}

} // namespace orvane::muettes
