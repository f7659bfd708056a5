#pragma once
// Windows-1252 by tables, without Qt: what the command-line marking tool and
// the text files of both programs share (codepage.h builds on it).

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvane::ansi {

// Bytes 0x80 to 0x9F; the others are the characters of the same number. The
// five bytes the code page leaves free (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the control characters of the same number.
inline constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline constexpr std::array<char16_t, 256> kDecode = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[std::size_t(b)] = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b);
    return t;
}();

// The five free bytes decode to controls that are not encoded back: a text
// read and written again gets "?" for them, or "&#129;"... in a page.
constexpr bool isFreeByte(unsigned char b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// The character of each byte.
constexpr char16_t charOf(unsigned char byte) {
    return kDecode[byte];
}

// The byte of a character, or -1 when the code page cannot hold it.
constexpr int byteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int b = 0x80; b < 0xA0; ++b)
        if (!isFreeByte(static_cast<unsigned char>(b)) && kHigh[b - 0x80] == c)
            return b;
    return -1;
}

// "&#N;" at d (room for 12 bytes); gives the end.
inline char* writeReference(char* d, char32_t cp) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = char('0' + cp % 10);
        cp /= 10;
    } while (cp);
    *d++ = '&';
    *d++ = '#';
    while (n)
        *d++ = digits[--n];
    *d++ = ';';
    return d;
}

} // namespace orvane::ansi
