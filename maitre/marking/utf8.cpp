#include "maitre/marking/pageengine.h"

namespace orvane::byteengine {

namespace {
using Byte = unsigned char;
} // namespace

bool decodeUtf8(std::string_view utf8, std::u16string& text, bool dropBom) {
    // One unit per byte is enough room: even four bytes give only two units. Callers of the
    // pointer overload need the same room.
    text.resize(utf8.size());
    bool intact = true;
    text.resize(decodeUtf8(utf8, text.data(), dropBom, intact));
    return intact;
}

std::size_t decodeUtf8(std::string_view utf8, char16_t* text, bool dropBom, bool& intact) {
    const Byte* s = reinterpret_cast<const Byte*>(utf8.data());
    const std::size_t n = utf8.size();
    char16_t* d = text;
    std::size_t i = 0;
    intact = true;
    if (dropBom && n >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF) {
        i = 3;
        // A dropped byte order mark also counts as a change to the input.
        intact = false;
    }
    auto continuation = [&](std::size_t k) { return k < n && (s[k] & 0xC0) == 0x80; };
    while (i < n) {
        const Byte c = s[i];
        if (c < 0x80) {
            *d++ = c;
            ++i;
            continue;
        }
        char32_t cp = 0;
        std::size_t length = 0;
        if (c >= 0xC2 && c <= 0xDF && continuation(i + 1)) {
            cp = char32_t(c & 0x1F) << 6 | (s[i + 1] & 0x3F);
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
            cp = char32_t(c & 0x0F) << 12 | char32_t(s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
            // Overlong forms and surrogates keep length 0 and are handled as malformed.
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF))
                length = 3;
        } else if (c >= 0xF0 && c <= 0xF4 && continuation(i + 1) && continuation(i + 2) &&
                   continuation(i + 3)) {
            cp = char32_t(c & 0x07) << 18 | char32_t(s[i + 1] & 0x3F) << 12 |
                 char32_t(s[i + 2] & 0x3F) << 6 | (s[i + 3] & 0x3F);
            if (cp >= 0x10000 && cp <= 0x10FFFF)
                length = 4;
        }
        if (length == 0) { // each byte of a malformed sequence
            *d++ = u'\uFFFD';
            intact = false;
            // Only one byte is passed, so a truncated E2 82 gives two U+FFFD.
            ++i;
            continue;
        }
        // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, giving D83D DE00.
        if (cp >= 0x10000) {
            *d++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *d++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *d++ = char16_t(cp);
        }
        i += length;
    }
    return std::size_t(d - text);
}

void appendUtf8(char16_t c, std::string& s) {
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
}

} // namespace orvane::byteengine
