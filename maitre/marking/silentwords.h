#pragma once
// The words whose final letter is silent although the letter rules of the
// silent-letter marking would not say so, without Qt: one table of the words
// as Windows-1252 bytes, behind one filter (mayBeOne).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvane::silentwords {

// The 524 words in their stored order.
std::span<const std::u16string_view> list();
// The word is one of them, case included: as text, or as Windows-1252 bytes.
bool consonneFinale(std::u16string_view word);
bool finalConsonantBytes(std::string_view word);

// A hash of a word of n > 0 Windows-1252 bytes: its length and five of its
// letters, mixed.
constexpr std::uint64_t byteHash(const unsigned char* word, std::size_t n) {
    std::uint64_t k = n | std::uint64_t(word[0]) << 8 | std::uint64_t(word[n - 1]) << 16 |
                      std::uint64_t(word[n / 2]) << 24 | std::uint64_t(word[n / 3]) << 32 |
                      std::uint64_t(word[2 * n / 3]) << 40;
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
extern const std::array<std::uint16_t, 256> kLengthsByLast;
inline constexpr std::size_t kFilterBits = 16384;
extern const std::array<std::uint64_t, kFilterBits / 64> kWordFilter;

// False for nearly every word that is none of the stored ones (n > 0), told
// without a branch: a word that can be one goes on to finalConsonantBytes.
inline bool mayBeOne(const unsigned char* word, std::size_t n) {
    const std::uint64_t e = byteHash(word, n);
    auto bit = [](std::uint64_t b) {
        b %= kFilterBits;
        return unsigned(kWordFilter[b / 64] >> (b % 64));
    };
    return (kLengthsByLast[word[n - 1]] >> (n < 15 ? n : 15) & bit(e) & bit(e >> 16) &
            bit(e >> 32) & 1u) != 0;
}

} // namespace orvane::silentwords
