#pragma once
// Where a character reference ends, for text of any code unit: the markings
// copy references ("&lt;", "&#322;", "&#x142;") as they stand, like tags.

#include <algorithm>
#include <cstddef>

namespace orvane {

// When s[pos] opens a character reference, the index of its ";"; otherwise
// -1. No reference runs longer than 40 units.
template <typename Char>
std::ptrdiff_t referenceEnd(const Char* s, std::ptrdiff_t size, std::ptrdiff_t pos) {
    auto letter = [](Char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](Char c) { return c >= '0' && c <= '9'; };
    auto hexa = [&](Char c) {
        return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    constexpr std::ptrdiff_t kLongest = 40;
    const std::ptrdiff_t n = std::min(size, pos + kLongest);
    std::ptrdiff_t i = pos + 1;
    int kind; // 0 name, 1 decimal, 2 hexadecimal
    if (i < n && s[i] == '#') {
        ++i;
        kind = 1;
        if (i < n && (s[i] == 'x' || s[i] == 'X')) {
            ++i;
            kind = 2;
        }
    } else if (i < n && letter(s[i])) {
        kind = 0;
    } else {
        return -1;
    }
    const std::ptrdiff_t first = i;
    while (i < n && (kind == 0   ? letter(s[i]) || digit(s[i])
                     : kind == 1 ? digit(s[i])
                                 : hexa(s[i])))
        ++i;
    return i > first && i < n && s[i] == ';' ? i : -1;
}

} // namespace orvane
