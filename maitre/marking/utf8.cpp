#include "maitre/marking/pageengine.h"

namespace orvane::octets {

namespace {
using Octet = unsigned char;
} // namespace

bool decoderUtf8(std::string_view utf8, std::u16string& texte, bool bomEnTete) {
    texte.resize(utf8.size());
    bool intact = true;
    texte.resize(decoderUtf8(utf8, texte.data(), bomEnTete, intact));
    return intact;
}

std::size_t decoderUtf8(std::string_view utf8, char16_t* texte, bool bomEnTete, bool& intact) {
    const Octet* s = reinterpret_cast<const Octet*>(utf8.data());
    const std::size_t n = utf8.size();
    char16_t* d = texte;
    std::size_t i = 0;
    intact = true;
    if (bomEnTete && n >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF) {
        i = 3;
        intact = false;
    }
    auto suite = [&](std::size_t k) { return k < n && (s[k] & 0xC0) == 0x80; };
    while (i < n) {
        const Octet c = s[i];
        if (c < 0x80) {
            *d++ = c;
            ++i;
            continue;
        }
        char32_t cp = 0;
        std::size_t longueur = 0;
        if (c >= 0xC2 && c <= 0xDF && suite(i + 1)) {
            cp = char32_t(c & 0x1F) << 6 | (s[i + 1] & 0x3F);
            longueur = 2;
        } else if (c >= 0xE0 && c <= 0xEF && suite(i + 1) && suite(i + 2)) {
            cp = char32_t(c & 0x0F) << 12 | char32_t(s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF))
                longueur = 3;
        } else if (c >= 0xF0 && c <= 0xF4 && suite(i + 1) && suite(i + 2) && suite(i + 3)) {
            cp = char32_t(c & 0x07) << 18 | char32_t(s[i + 1] & 0x3F) << 12 |
                 char32_t(s[i + 2] & 0x3F) << 6 | (s[i + 3] & 0x3F);
            if (cp >= 0x10000 && cp <= 0x10FFFF)
                longueur = 4;
        }
        if (longueur == 0) { // each byte of a malformed sequence
            *d++ = u'\uFFFD';
            intact = false;
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            *d++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *d++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *d++ = char16_t(cp);
        }
        i += longueur;
    }
    return std::size_t(d - texte);
}

} // namespace orvane::octets
