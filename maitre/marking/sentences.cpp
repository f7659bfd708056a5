#include "maitre/marking/pageformat.h"
#include "maitre/marking/pageparts.h"

#include <array>
#include <cstring>

namespace orvane::byteengine {

namespace {

using Byte = unsigned char;

// The marks that end a sentence: ! ? . : and the ellipsis.
bool endsSentence(Byte c) {
    return c == '!' || c == '?' || c == '.' || c == ':' || c == 0x85;
}

// What a run of end marks goes on across: another end mark, a closing
// guillemet, and the spaces between them (a no-break space too).
bool inRun(Byte c) {
    return endsSentence(c) || c == 0xBB;
}
bool isSpace(Byte c) {
    return c == ' ' || c == 0xA0;
}

// What sentences in colour looks at in plain text: a tag opening and the end marks.
constexpr std::array<bool, 256> kLooked = [] {
    std::array<bool, 256> t{};
    for (Byte c : {Byte('<'), Byte('!'), Byte('?'), Byte('.'), Byte(':'), Byte(0x85)})
        t[c] = true;
    return t;
}();

} // namespace

// Inside a run: its marks and spaces go on; anything else ends it, and the
// cut goes after its last mark, before the spaces that followed it. Gives
// where the plain text starts again.
std::size_t Sentences::runOn(std::string_view text, std::size_t i) {
    const Byte* u = reinterpret_cast<const Byte*>(text.data());
    for (; i < text.size(); ++i) {
        if (isSpace(u[i])) {
            m_spaces += char(u[i]);
        } else if (inRun(u[i])) {
            m_output.append(m_spaces);
            m_spaces.clear();
            m_output.append(char(u[i]));
        } else {
            cut();
            m_output.append(m_spaces);
            m_spaces.clear();
            m_inRun = false;
            return i;
        }
    }
    return i;
}

void Sentences::append(std::string_view text) {
    const Byte* u = reinterpret_cast<const Byte*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (m_inTag) {
            const void* closes = std::memchr(u + i, '>', n - i);
            const std::size_t e =
                closes ? std::size_t(static_cast<const Byte*>(closes) - u) + 1 : n;
            m_inTag = !closes;
            m_output.append(text.substr(i, e - i));
            i = e;
            continue;
        }
        if (m_inRun) {
            i = runOn(text, i);
            continue;
        }
        std::size_t e = i;
        while (e < n && !kLooked[u[e]])
            ++e;
        if (e > i) {
            m_output.append(text.substr(i, e - i));
            i = e;
            continue;
        }
        const Byte c = u[i++];
        m_output.append(char(c));
        if (c == '<')
            m_inTag = true;
        else
            m_inRun = true;
    }
    m_output.flushWhenFull();
}

void Sentences::finish() {
    // A run that ends the text opens no colour of its own.
    m_output.append(m_spaces);
    m_spaces.clear();
    m_inRun = false;
}

void Sentences::cut() {
    // The count runs on over the whole text and "?!" uses two colours; the sixth cut is back at
    // the first.
    m_output.append(pageformat::kColours[m_piece++ % 5]);
}

} // namespace orvane::byteengine
