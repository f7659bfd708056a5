#pragma once
// The words whose final letter is silent although the letter rules of the
// silent-letter marking would not say so, without Qt: one table of the words
// as Windows-1252 bytes, behind one filter (peutEtreOctets).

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

// A hash of a word of n > 0 Windows-1252 bytes: its length and five of its
// letters, mixed.
constexpr std::uint64_t empreinteOctets(const unsigned char* mot, std::size_t n) {
    std::uint64_t k = n | std::uint64_t(mot[0]) << 8 | std::uint64_t(mot[n - 1]) << 16 |
                      std::uint64_t(mot[n / 2]) << 24 | std::uint64_t(mot[n / 3]) << 32 |
                      std::uint64_t(mot[2 * n / 3]) << 40;
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 33;
    k *= 0xC4CEB9FE1A85EC53ull;
    k ^= k >> 33;
    return k;
}

// For each last byte, the lengths (15 and more together) of the stored words
// that end with it; and a Bloom filter of the stored words, three bits each
// out of 16384, from their hash.
extern const std::array<std::uint16_t, 256> kLongueursParFinale;
inline constexpr std::size_t kBitsFiltre = 16384;
extern const std::array<std::uint64_t, kBitsFiltre / 64> kFiltreMots;

// False for nearly every word that is none of the stored ones (n > 0), told
// without a branch: a word that can be one goes on to consonneFinaleOctets.
inline bool peutEtreOctets(const unsigned char* mot, std::size_t n) {
    const std::uint64_t e = empreinteOctets(mot, n);
    auto bit = [](std::uint64_t b) {
        b %= kBitsFiltre;
        return unsigned(kFiltreMots[b / 64] >> (b % 64));
    };
    return (kLongueursParFinale[mot[n - 1]] >> (n < 15 ? n : 15) & bit(e) & bit(e >> 16) &
            bit(e >> 32) & 1u) != 0;
}

} // namespace orvane::muettes
