// Long text goes to the phonetic engine a slice at a time, so that memory
// stays bounded whatever the length of a line or of one word.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvane::phonetics {

// The longest slice handed to the engine at once.
inline constexpr std::size_t kSlice = 16 * 1024;

// The length of the next slice of `rest`: all of it when it fits, else up
// to its last space in the slice's second half, else cut before a byte that
// does not continue a UTF-8 sequence.
inline std::size_t sliceEnd(std::string_view rest, std::size_t most = kSlice) {
    if (rest.size() <= most)
        return rest.size();
    const std::size_t space = rest.rfind(' ', most - 1);
    if (space != std::string_view::npos && space > most / 2)
        return space + 1;
    std::size_t cut = most;
    while (cut > most - 4 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace orvane::phonetics
