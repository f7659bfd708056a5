/*
 * Two writers of JSON strings, and the arrays of pieces built on the second. The pointer form
 * turns UTF-16 into UTF-8 and checks no bound, so its caller must have made the room beforehand.
 * The string form takes UTF-8, copies well-formed sequences unchanged and lets its output grow.
 * appendJson goes through the string form and writes no outer brackets: its caller opens and
 * closes the array, and passes `first` as false to go on with one already begun.
 */
#include "maitre/marking/tool/jsonwriter.h"

#include "phonetics/phonetics.h"

#include <cstring>

namespace orvane::markingtool {

// The syllables of a decoded line hold whole surrogate pairs (cuts fall next
// to letters of the basic plane only).
char* appendJsonString(char* d, std::u16string_view s) {
    *d++ = '"';
    const char16_t* u = s.data();
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = u[i];
        if (c < 0x80) {
            if (c == u'"' || c == u'\\') {
                *d++ = '\\';
                *d++ = char(c);
            } else if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                std::memcpy(d, "\\u00", 4);
                d[4] = hex[c >> 4];
                d[5] = hex[c & 15];
                d += 6;
            } else {
                *d++ = char(c);
            }
            continue;
        }
        // A high surrogate counts only with a low one right after it, and both units are then used
        // up: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        }
        // The branches write all bytes but the last, which has the same form in each: U+00E9 gives
        // C3 here, then A9.
        if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *d++ = char(0xF0 | (c >> 18));
            *d++ = char(0x80 | ((c >> 12) & 0x3F));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *d++ = char(0x80 | (c & 0x3F));
    }
    *d++ = '"';
    return d;
}

namespace {

// The length of the valid UTF-8 sequence at s[i], 0 for a broken one.
std::size_t sequenceAt(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80                ? 1
                          : b >= 0xC2 && b < 0xE0 ? 2
                          : b >= 0xE0 && b < 0xF0 ? 3
                          : b >= 0xF0 && b < 0xF5 ? 4
                                                  : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

} // namespace

void appendJsonString(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            // 0x7F is escaped here though JSON does not ask for it; the UTF-16 form writes it as
            // it is.
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c >= 0x80) {
            const std::size_t n = sequenceAt(s, i);
            if (n == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        } else {
            out += char(c);
        }
        ++i;
    }
    out += '"';
}

void appendJson(std::string& out, const std::vector<phonetics::Piece>& pieces, bool first) {
    for (const phonetics::Piece& p : pieces) {
        out += first ? "[" : ",[";
        first = false;
        appendJsonString(out, p.text);
        out += ',';
        if (p.kind == phonetics::Piece::Kind::Other)
            out += "null";
        else
            appendJsonString(out, p.sound);
        if (p.liaison)
            out += ",\"liaison\"";
        out += ']';
    }
}

} // namespace orvane::markingtool
