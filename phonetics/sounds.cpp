/*
 * Turns IPA text into one-byte sound codes and back. Inbound, appendCodesOfIpa reads one code
 * point at a time, folds it through plainCode, and lets a combining tilde rewrite the code before
 * it through nasalOf. Outbound, toIpa joins what ipaOf finds in the table. soundClass stands
 * apart: it merges near sounds for comparison only. No state is kept between calls.
 */
#include "phonetics/sounds.h"

#include "phonetics/phonetics.h"

#include <cstdint>

namespace orvane::phonetics {

namespace {

struct CodeIpa {
    char code;
    const char* ipa;
};

constexpr CodeIpa kCodes[] = {
    {'a', "a"}, {'e', "e"}, {'E', "ɛ"}, {'i', "i"}, {'o', "o"}, {'O', "ɔ"}, {'u', "u"}, {'y', "y"},
    {'2', "ø"}, {'9', "œ"}, {'@', "ə"}, {'A', "ɑ̃"}, {'I', "ɛ̃"}, {'U', "ɔ̃"}, {'Y', "œ̃"}, {'j', "j"},
    {'w', "w"}, {'H', "ɥ"}, {'p', "p"}, {'b', "b"}, {'t', "t"}, {'d', "d"}, {'k', "k"}, {'g', "g"},
    {'f', "f"}, {'v', "v"}, {'s', "s"}, {'z', "z"}, {'S', "ʃ"}, {'Z', "ʒ"}, {'m', "m"}, {'n', "n"},
    {'J', "ɲ"}, {'N', "ŋ"}, {'l', "l"}, {'R', "ʁ"}};

// One code point of s at i (advancing i); 0xFFFD for broken UTF-8.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    // i must be below s.size(). At least one byte is taken whatever its value, so the loop in
    // appendCodesOfIpa ends even on broken input.
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    // Keeps the payload of the lead byte: five, four or three bits when one, two or three bytes
    // follow. For ɛ, bytes C9 9B: C9 & 1F is 9, then 9 << 6 | 1B gives 25B.
    char32_t c = b & (0x3F >> extra);
    for (; extra > 0 && i < s.size(); --extra)
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return c;
}

char plainCode(char32_t c) {
    switch (c) {
    case U'a':
    case U'ɑ':
    case U'ɐ':
    case U'æ':
        return 'a';
    case U'e':
        return 'e';
    case U'ɛ':
        return 'E';
    case U'i':
    case U'ɪ':
        return 'i';
    case U'o':
        return 'o';
    case U'ɔ':
        return 'O';
    case U'u':
    case U'ʊ':
        return 'u';
    case U'y':
        return 'y';
    case U'ø':
        return '2';
    case U'œ':
        return '9';
    case U'ə':
    case U'ɜ':
    case U'ʌ':
        return '@';
    case U'j':
        return 'j';
    case U'w':
        return 'w';
    case U'ɥ':
        return 'H';
    case U'p':
    case U'b':
    case U't':
    case U'd':
    case U'k':
    case U'f':
    case U'v':
    case U's':
    case U'z':
    case U'm':
    case U'n':
    case U'l':
        return char(c);
    case U'g':
    case U'ɡ':
        return 'g';
    case U'ʃ':
        return 'S';
    case U'ʒ':
        return 'Z';
    case U'ɲ':
        return 'J';
    case U'ŋ':
        return 'N';
    case U'ʁ':
    case U'r':
    case U'ɹ':
    case U'ʀ':
    case U'x':
        return 'R';
    default:
        // 0 is no sound code: it makes appendCodesOfIpa drop the sign.
        return 0;
    }
}

// plainCode has already folded ɑ onto a, so ɑ̃ comes here as 'a' and leaves as 'A'. A code with no
// nasal partner is returned as it came.
char nasalOf(char code) {
    switch (code) {
    case 'a':
        return 'A';
    case 'E':
    case 'e':
        return 'I';
    case 'O':
    case 'o':
        return 'U';
    case '9':
        return 'Y';
    default:
        return code;
    }
}

} // namespace

std::string_view ipaOf(char code) {
    for (const CodeIpa& c : kCodes)
        if (c.code == code)
            return c.ipa;
    // An unknown code adds nothing to the string toIpa builds.
    return {};
}

std::string toIpa(std::string_view codes) {
    std::string out;
    out.reserve(codes.size() * 2);
    for (char c : codes)
        out += ipaOf(c);
    return out;
}

std::string codesOfIpa(std::string_view ipa) {
    std::string out;
    appendCodesOfIpa(ipa, out);
    return out;
}

void appendCodesOfIpa(std::string_view ipa, std::string& out) {
    for (std::size_t i = 0; i < ipa.size();) {
        const char32_t c = nextCodePoint(ipa, i);
        if (c == 0x303) { // combining tilde: the vowel before is nasal
            // out may hold codes from before this call: a tilde that opens ipa changes the last of
            // those.
            if (!out.empty())
                out.back() = nasalOf(out.back());
            continue;
        }
        if (const char code = plainCode(c))
            out += code;
    }
}

char soundClass(char code) {
    switch (code) {
    case 'E':
        return 'e';
    case 'O':
        return 'o';
    case '9':
    case '@':
        return '2';
    case 'Y':
        return 'I';
    case 'H':
        return 'y';
    default:
        return code;
    }
}

} // namespace orvane::phonetics
