/*
 * Colours text piece by piece: before each sentence mark or guillemet it inserts the next of five
 * colour strings, and it rewrites guillemets and the ellipsis in plain ASCII. Tags pass through
 * unchanged. The tag flag and the colour count live in the object, so text may arrive in chunks
 * cut anywhere.
 */
#include "maitre/marking/pageformat.h"
#include "maitre/marking/pageparts.h"

#include <array>
#include <cstring>

namespace orvane::byteengine {

namespace {

using Byte = unsigned char;

// What sentences in colour changes or looks at: a tag opening and the marks.
constexpr std::array<bool, 256> kMarks = [] {
    std::array<bool, 256> t{};
    // A byte added here without its own case in append gets the default one: a colour change, then
    // the byte itself.
    for (Byte c : {Byte('<'), Byte(0xAB), Byte(0xBB), Byte('!'), Byte('?'), Byte('.'), Byte(':'),
                   Byte(0x85)})
        t[c] = true;
    return t;
}();

} // namespace

void Sentences::append(std::string_view text) {
    const Byte* u = reinterpret_cast<const Byte*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (m_inTag) {
            // Without a ">" in this chunk the rest is copied and the next call starts inside the
            // tag.
            const void* closes = std::memchr(u + i, '>', n - i);
            const std::size_t e =
                closes ? std::size_t(static_cast<const Byte*>(closes) - u) + 1 : n;
            m_inTag = !closes;
            m_output.append(text.substr(i, e - i));
            i = e;
            continue;
        }
        std::size_t e = i;
        while (e < n && !kMarks[u[e]])
            ++e;
        if (e > i) {
            m_output.append(text.substr(i, e - i));
            i = e;
            continue;
        }
        const Byte c = u[i++];
        switch (c) {
        case '<':
            m_output.append('<');
            m_inTag = true;
            break;
        case 0xAB: // « »
        case 0xBB:
            // The colour goes before the mark, so the mark takes the colour of what follows it.
            cut();
            m_output.append('"');
            break;
        case 0x85: // the ellipsis
            cut();
            m_output.append("...");
            break;
        default: // ! ? . :
            cut();
            m_output.append(char(c));
        }
    }
    m_output.flushWhenFull();
}

void Sentences::cut() {
    // The count runs on over the whole text and "?!" uses two colours; the sixth cut is back at
    // the first.
    m_output.append(pageformat::kColours[m_piece++ % 5]);
}

} // namespace orvane::byteengine
