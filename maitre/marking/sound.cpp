#include "common/ansi.h"
#include "maitre/marking/pageparts.h"
#include "maitre/marking/references.h"

#include <algorithm>
#include <cstring>

namespace orvane::byteengine {

namespace {
using Byte = unsigned char;
} // namespace

Sound soundFromUtf8(std::string_view utf8) {
    std::u16string text;
    decodeUtf8(utf8, text, false); // the text after "son=": a mark there is no byte-order mark
    Sound sound;
    sound.empty = text.empty();
    sound.possible = true;
    for (char16_t c : text) {
        // The byte that reads as c: the code page's, or one of its free bytes.
        int b = ansi::byteOf(c);
        if (b < 0 && c < 0x100 && ansi::isFreeByte(Byte(c)))
            b = c;
        if (b < 0) {
            sound.possible = false;
            break;
        }
        sound.bytes += char(b);
    }
    return sound;
}

// One text line with every occurrence of the sound outside tags and
// character references in red bold.
void soundLine(std::string_view line, const Sound& sound, std::string_view emphasis,
               ByteOutput& output) {
    if (sound.empty || !sound.possible) {
        output.append(line);
        return;
    }
    auto text = [&](std::string_view piece) {
        for (;;) {
            const void* found =
                memmem(piece.data(), piece.size(), sound.bytes.data(), sound.bytes.size());
            if (!found)
                break;
            const std::size_t p = std::size_t(static_cast<const char*>(found) - piece.data());
            output.append(piece.substr(0, p));
            output.append(emphasis);
            piece.remove_prefix(p + sound.bytes.size());
        }
        output.append(piece);
    };
    const Byte* u = reinterpret_cast<const Byte*>(line.data());
    const std::ptrdiff_t n = std::ptrdiff_t(line.size());
    // The next "<" and the next "&" from pos, each looked for again only
    // once pos has passed it.
    auto nextAt = [u, n](Byte c, std::ptrdiff_t from) {
        const void* p = std::memchr(u + from, c, std::size_t(n - from));
        return p ? static_cast<const Byte*>(p) - u : n;
    };
    std::ptrdiff_t pos = 0, begin = 0;
    std::ptrdiff_t tag = nextAt('<', 0), ampersand = nextAt('&', 0);
    while (pos < n) {
        if (tag < pos)
            tag = nextAt('<', pos);
        if (ampersand < pos)
            ampersand = nextAt('&', pos);
        pos = std::min(tag, ampersand);
        if (pos >= n)
            break;
        std::ptrdiff_t e;
        if (u[pos] == '<') {
            const void* closes = std::memchr(u + pos, '>', std::size_t(n - pos));
            e = closes ? static_cast<const Byte*>(closes) - u : n - 1;
        } else {
            e = referenceEnd(u, n, pos);
            if (e < 0) {
                ++pos;
                continue;
            }
        }
        if (pos > begin)
            text(line.substr(std::size_t(begin), std::size_t(pos - begin)));
        output.append(line.substr(std::size_t(pos), std::size_t(e - pos + 1)));
        pos = begin = e + 1;
    }
    if (begin < n)
        text(line.substr(std::size_t(begin)));
}

} // namespace orvane::byteengine
