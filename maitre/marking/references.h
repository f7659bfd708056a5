#pragma once
// Where a character reference ends, for text of any code unit: the markings
// copy references ("&lt;", "&#322;", "&#x142;") as they stand, like tags.

#include <algorithm>
#include <cstddef>

namespace orvane {

// When s[pos] opens a character reference, the index of its ";"; otherwise
// -1. No reference runs longer than 40 units.
template <typename Char>
std::ptrdiff_t finReference(const Char* s, std::ptrdiff_t size, std::ptrdiff_t pos) {
    auto lettre = [](Char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto chiffre = [](Char c) { return c >= '0' && c <= '9'; };
    auto hexa = [&](Char c) {
        return chiffre(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    constexpr std::ptrdiff_t kPlusLongue = 40;
    const std::ptrdiff_t n = std::min(size, pos + kPlusLongue);
    std::ptrdiff_t i = pos + 1;
    int genre; // 0 name, 1 decimal, 2 hexadecimal
    if (i < n && s[i] == '#') {
        ++i;
        genre = 1;
        if (i < n && (s[i] == 'x' || s[i] == 'X')) {
            ++i;
            genre = 2;
        }
    } else if (i < n && lettre(s[i])) {
        genre = 0;
    } else {
        return -1;
    }
    const std::ptrdiff_t premier = i;
    while (i < n && (genre == 0   ? lettre(s[i]) || chiffre(s[i])
                     : genre == 1 ? chiffre(s[i])
                                  : hexa(s[i])))
        ++i;
    return i > premier && i < n && s[i] == ';' ? i : -1;
}

} // namespace orvane
