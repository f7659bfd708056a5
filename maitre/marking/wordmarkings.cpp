#include "maitre/marking/pageformat.h"
#include "maitre/marking/pageparts.h"
#include "maitre/marking/references.h"
#include "maitre/marking/silentwords.h"
#include "maitre/marking/syllablecut.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvane::byteengine {

namespace {

using Byte = unsigned char;
using pageformat::kColours;
using pageformat::kEndFont;
using pageformat::kLongestColour;
using pageformat::kRed;

char* copyBytes(char* d, const void* s, std::size_t n) {
    std::memcpy(d, s, n);
    return d + n;
}

char* copyBytes(char* d, std::string_view s) {
    return copyBytes(d, s.data(), s.size());
}

// The marks that the word markings keep out of the syllable and letter
// rules: glued to the word for the syllables, a word of their own (without
// a space before it) for the silent letters.
bool isMark(Byte c) {
    return c == '-' || c == ',' || c == '.' || c == ':';
}

// The marks glued to the end of a word that the syllables set aside: the
// word is cut as it would be without them, and they follow its last letter.
bool isEndMark(Byte c) {
    return c == ',' || c == '.' || c == ':';
}

// Where the letters of word[0, n) end, before the end marks glued to them;
// n for a word of marks alone.
std::ptrdiff_t lettersEnd(const Byte* word, std::ptrdiff_t n) {
    std::ptrdiff_t e = n;
    while (e > 0 && isEndMark(word[e - 1]))
        --e;
    return e > 0 ? e : n;
}

// The last letters that take one dash before them: s, and b c f g h l p w x z.
constexpr std::array<std::uint8_t, 256> kOneDash = [] {
    std::array<std::uint8_t, 256> t{};
    for (char c : {'s', 'b', 'c', 'f', 'g', 'h', 'l', 'p', 'w', 'x', 'z'})
        t[std::size_t(Byte(c))] = 1;
    return t;
}();

// The syllables of a word that the quick path does not take (a code of 32 or
// less at either end, a plus sign first, a CR among the letters), the way
// the per-word step always did it: each item followed by CR LF, the whole
// trimmed, then every CR LF and every dash of an item made a dash (colours:
// a colour switch). Marks stand as a private-use character and a digit
// meanwhile, as they did there.
void rareSyllables(const Byte* word, std::ptrdiff_t n, bool colours, ByteOutput& output) {
    constexpr char16_t kMarkStandIn = 0xE000;
    const std::ptrdiff_t marksAt = lettersEnd(word, n);
    const std::string_view endMarks(reinterpret_cast<const char*>(word) + marksAt,
                                    std::size_t(n - marksAt));
    n = marksAt;
    thread_local std::u16string letters, joined;
    letters.clear();
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        switch (word[i]) {
        case '-':
            letters += {kMarkStandIn, u'4'};
            break;
        case ',':
            letters += {kMarkStandIn, u'1'};
            break;
        case '.':
            letters += {kMarkStandIn, u'2'};
            break;
        case ':':
            letters += {kMarkStandIn, u'3'};
            break;
        default:
            letters += char16_t(word[i]); // the byte's number: the same kinds of letter
        }
    }
    SyllableItem* items = syllablecut::scratch(std::ptrdiff_t(letters.size()));
    const std::ptrdiff_t count =
        syllablecut::cutWord(letters.data(), std::ptrdiff_t(letters.size()), items);
    joined.clear();
    for (std::ptrdiff_t k = 0; k < count; ++k) {
        if (items[k].dash)
            joined += u'-';
        joined.append(letters, std::size_t(items[k].start), std::size_t(items[k].length));
        joined += u"\r\n";
    }
    std::size_t b = 0, e = joined.size();
    while (b < e && joined[b] <= 32)
        ++b;
    while (e > b && joined[e - 1] <= 32)
        --e;
    char* d = output.place(2 * (e - b) * kLongestColour + endMarks.size() + 32);
    if (colours)
        d = copyBytes(d, kRed);
    std::size_t k = 0;
    for (std::size_t i = b; i < e; ++i) {
        const char16_t c = joined[i];
        const bool crlf = c == u'\r' && i + 1 < e && joined[i + 1] == u'\n';
        if (crlf || c == u'-') {
            if (crlf)
                ++i;
            if (colours)
                d = copyBytes(d, kColours[k++ % 5]);
            else
                *d++ = '-';
        } else if (c == kMarkStandIn && i + 1 < e) {
            *d++ = "?,.:-"[joined[++i] - u'0'];
        } else {
            *d++ = char(c);
        }
    }
    d = copyBytes(d, endMarks);
    if (colours)
        d = copyBytes(d, kEndFont);
    output.advance(d);
}

// The colour switches with room to copy each in one fixed-size move.
struct Switch {
    char bytes[32];
    std::size_t size;
};
constexpr std::array<Switch, 5> kSwitches = [] {
    std::array<Switch, 5> t{};
    for (std::size_t k = 0; k < 5; ++k) {
        for (std::size_t i = 0; i < kColours[k].size(); ++i)
            t[k].bytes[i] = kColours[k][i];
        t[k].size = kColours[k].size();
    }
    return t;
}();
static_assert(kLongestColour <= 32 && kRed.size() == 18 && kEndFont.size() == 7);

bool bitAt(const std::uint64_t* bits, std::ptrdiff_t q) {
    return bits[q >> 6] >> (q & 63) & 1;
}

// The bits of mask word w that stand for a <= q < b (a < b, w between the
// words of a and of b - 1).
std::uint64_t rangeMask(std::ptrdiff_t w, std::ptrdiff_t a, std::ptrdiff_t b) {
    std::uint64_t m = ~std::uint64_t(0);
    if (w == a >> 6)
        m &= ~std::uint64_t(0) << (a & 63);
    if (w == (b - 1) >> 6 && (b & 63) != 0)
        m &= (std::uint64_t(1) << (b & 63)) - 1;
    return m;
}

// Calls f(q) for each bit q of a <= q < b set in bits, in order.
template <typename F>
void bitsBetween(const std::uint64_t* bits, std::ptrdiff_t a, std::ptrdiff_t b, F&& f) {
    if (a >= b)
        return;
    for (std::ptrdiff_t w = a >> 6; w <= (b - 1) >> 6; ++w)
        for (std::uint64_t m = bits[w] & rangeMask(w, a, b); m; m &= m - 1)
            f(w * 64 + __builtin_ctzll(m));
}

// n bytes from s, which can be read kLarge bytes past its end, to d, which
// has room for kLarge bytes more: most pieces in one move of kLarge bytes
// (16 for a syllable, 64 for a few words).
template <std::size_t kLarge> char* copyPiece(char* d, const void* s, std::size_t n) {
    std::memcpy(d, s, kLarge);
    if (n > kLarge)
        std::memcpy(d, s, n);
    return d + n;
}

// The syllables of the word u[begin, end), without a plus sign, a CR or a
// code of 32 or less at either end, in colours: cut before each byte q of
// begin < q < limit whose bit is set in cuts. u can be read 64 bytes
// past end.
void colourSyllables(const Byte* u, std::ptrdiff_t begin, std::ptrdiff_t end, std::ptrdiff_t limit,
                     const std::uint64_t* cuts, bool space, ByteOutput& output) {
    std::ptrdiff_t count = 0;
    bitsBetween(cuts, begin + 1, limit, [&](std::ptrdiff_t) { ++count; });
    // Room for the letters and sixteen more, a switch (32 bytes moved)
    // before each syllable and the two ends.
    char* d = output.place(std::size_t(end - begin) + std::size_t(count + 3) * 32);
    *d = ' ';
    d += space;
    std::memcpy(d, kRed.data(), 18);
    d += kRed.size();
    std::ptrdiff_t piece = begin;
    std::size_t k = 0;
    bitsBetween(cuts, begin + 1, limit, [&](std::ptrdiff_t q) {
        d = copyPiece<16>(d, u + piece, std::size_t(q - piece));
        const Switch& nextSwitch = kSwitches[k++ % 5];
        std::memcpy(d, nextSwitch.bytes, 32);
        d += nextSwitch.size;
        piece = q;
    });
    d = copyPiece<16>(d, u + piece, std::size_t(end - piece));
    std::memcpy(d, kEndFont.data(), 7);
    d += kEndFont.size();
    output.advance(d);
}

// u[begin, end) as it stands, with a dash before each byte whose bit is set
// in dashes, two when its bit is set in doubles too. u can be read 64 bytes
// past end.
void copyWithDashes(const Byte* u, std::ptrdiff_t begin, std::ptrdiff_t end,
                    const std::uint64_t* dashes, const std::uint64_t* doubles, ByteOutput& output) {
    char* d = output.place(3 * std::size_t(end - begin) + 64);
    std::ptrdiff_t piece = begin;
    bitsBetween(dashes, begin, end, [&](std::ptrdiff_t q) {
        d = copyPiece<64>(d, u + piece, std::size_t(q - piece));
        d[0] = d[1] = '-';
        d += 1 + bitAt(doubles, q);
        piece = q;
    });
    d = copyPiece<64>(d, u + piece, std::size_t(end - piece));
    output.advance(d);
}

// The dashes before the last letter of a word that set off its silent
// final letter: two for a stored word, one before a final s or one of b c f
// g h l p w x z.
int silentDashes(const Byte* word, std::ptrdiff_t n) {
    const Byte last = word[n - 1];
    return silentwords::mayBeOne(word, std::size_t(n)) &&
                   silentwords::finalConsonantBytes(
                       std::string_view(reinterpret_cast<const char*>(word), std::size_t(n)))
               ? 2
               : kOneDash[last];
}

// Where the quick way of the dashes must stop for a word too long to mark:
// at the last stop before the first 13 mask words in a row without a stop,
// which every word of more than kMaxWord letters holds; n when there are none.
std::ptrdiff_t beforeLongWord(const std::uint64_t* stops, std::ptrdiff_t n) {
    constexpr int kNoStop = 13;
    static_assert(kNoStop * 64 + 2 * 63 <= kMaxWord);
    int emptyWords = 0;
    for (std::ptrdiff_t w = 0; w <= n >> 6; ++w) {
        emptyWords = stops[w] ? 0 : emptyWords + 1;
        if (emptyWords < kNoStop)
            continue;
        const std::ptrdiff_t before = w - emptyWords; // the last mask word with a stop
        return before < 0 ? 0 : before * 64 + 63 - __builtin_clzll(stops[before]);
    }
    return n;
}

// The bits of a line of a word marking, reused line after line: the stops,
// the bytes that send a word the long way, the marks, the cuts and the
// consonants, the dashes kept (two where doubles is set too), and where the
// words open and end; each with room for one more mask word than the line
// needs, read after the last.
struct Masks {
    std::vector<std::uint64_t> stops, rare, marks, cuts, consonants, kept, doubles, wordStarts,
        wordEnds, endMarks;
    void reserveFor(std::size_t words) {
        if (stops.size() < words + 1)
            for (auto* v : {&stops, &rare, &marks, &cuts, &consonants, &kept, &doubles, &wordStarts,
                            &wordEnds, &endMarks})
                v->resize(words + 1);
    }
};

// The end marks glued after the letters of a word of the line u[0, n) (see
// lettersEnd), as bits, for the syllables: looked for only at the last
// byte of each word, a mask word at a time.
void findEndMarks(const Byte* u, std::ptrdiff_t n, Masks& m) {
    std::fill(m.endMarks.begin(), m.endMarks.begin() + (n / 64 + 1), 0);
    const std::uint64_t* stops = m.stops.data();
    for (std::ptrdiff_t w = 0; w <= (n - 1) >> 6; ++w) {
        const std::uint64_t stop = stops[w];
        // The last byte of each word: no stop there, one after it (the line
        // ends on a stop of its own).
        std::uint64_t last = ~stop & (stop >> 1 | stops[w + 1] << 63) & rangeMask(w, 0, n);
        for (; last; last &= last - 1) {
            const std::ptrdiff_t q = w * 64 + __builtin_ctzll(last);
            if (!isEndMark(u[q]))
                continue;
            std::ptrdiff_t t = q;
            while (t > 0 && !bitAt(stops, t - 1) && isEndMark(u[t - 1]))
                --t;
            if (t == 0 || bitAt(stops, t - 1))
                continue; // marks alone
            for (std::ptrdiff_t p = t; p <= q; ++p)
                m.endMarks[std::size_t(p >> 6)] |= std::uint64_t(1) << (p & 63);
        }
    }
}

// The quick way of the dashes (syllables, or silent letters when silent) for
// the line u[0, n), up to the byte limit that needs the walk of wordLine:
// there each word is written after one space (the first one after a space of
// its own) or glued after a "!", ";" or "?", as it stands, so that the line
// is written as it stands with its dashes put in. It stops before the spaces
// and the word where limit stands, and gives where (0: nothing written).
std::ptrdiff_t quickWay(const Byte* u, std::ptrdiff_t n, std::ptrdiff_t end, bool silent, Masks& m,
                        ByteOutput& output) {
    const bool dashes = !silent;
    auto inWord = [&](std::ptrdiff_t q) { return !bitAt(m.stops.data(), q); };
    if (end < n && (inWord(end) || u[end] == '&' || bitAt(m.marks.data(), end))) {
        while (end > 0 && inWord(end - 1))
            --end;
        if (end > 0 && bitAt(m.marks.data(), end - 1))
            --end;
    }
    while (end > 0 && u[end - 1] == ' ')
        --end;
    if (end == 0)
        return end;
    const std::ptrdiff_t lastMaskWord = (end - 1) >> 6;
    const std::uint64_t beforeEnd =
        (end & 63) != 0 ? (std::uint64_t(1) << (end & 63)) - 1 : ~std::uint64_t(0);
    for (std::ptrdiff_t w = 0; w <= lastMaskWord; ++w) {
        // The stops before and after each byte.
        const std::uint64_t stop = m.stops[std::size_t(w)];
        const std::uint64_t before = stop << 1 | (w > 0 ? m.stops[std::size_t(w - 1)] >> 63 : 1);
        const std::uint64_t after = stop >> 1 | m.stops[std::size_t(w + 1)] << 63;
        const std::uint64_t inside = w == lastMaskWord ? beforeEnd : ~std::uint64_t(0);
        if (dashes) {
            // The cuts inside the words, but before a final consonant: the
            // last letter before a stop or before the end marks set aside.
            const std::uint64_t marks = m.endMarks[std::size_t(w)];
            const std::uint64_t ends = after | marks >> 1 | m.endMarks[std::size_t(w + 1)] << 63;
            m.kept[std::size_t(w)] = m.cuts[std::size_t(w)] & ~stop & ~before & ~marks &
                                     ~(m.consonants[std::size_t(w)] & ends) & inside;
            continue;
        }
        // Where the words open (a mark opens one) and end.
        const std::uint64_t word = ~stop | m.marks[std::size_t(w)];
        const std::uint64_t wordBefore =
            word << 1 |
            (w > 0 ? (~m.stops[std::size_t(w - 1)] | m.marks[std::size_t(w - 1)]) >> 63 : 0);
        m.wordStarts[std::size_t(w)] = word & (m.marks[std::size_t(w)] | ~wordBefore) & inside;
        m.wordEnds[std::size_t(w)] = word & after & inside;
    }
    if (silent) {
        // The k-th word opens at the k-th start and ends at the k-th end.
        // The next mask word is taken without a branch: most are.
        std::ptrdiff_t wordCount = 0;
        for (std::ptrdiff_t w = 0; w <= lastMaskWord; ++w)
            wordCount += __builtin_popcountll(m.wordEnds[std::size_t(w)]);
        std::size_t wd = 0, wf = 0;
        std::uint64_t d = m.wordStarts[0], f = m.wordEnds[0];
        for (std::ptrdiff_t k = 0; k < wordCount; ++k) {
            wf += f == 0;
            f = f ? f : m.wordEnds[wf];
            while (!f) // a word longer than 64 bytes
                f = m.wordEnds[++wf];
            wd += d == 0;
            d = d ? d : m.wordStarts[wd];
            while (!d)
                d = m.wordStarts[++wd];
            const std::ptrdiff_t begin = std::ptrdiff_t(wd * 64) + __builtin_ctzll(d);
            const int bit = __builtin_ctzll(f);
            const std::ptrdiff_t q = std::ptrdiff_t(wf * 64) + bit;
            d &= d - 1;
            f &= f - 1;
            const std::uint64_t count = std::uint64_t(silentDashes(u + begin, q - begin + 1));
            m.kept[wf] |= std::uint64_t(count != 0) << bit;
            m.doubles[wf] |= std::uint64_t(count == 2) << bit;
        }
    }
    if (inWord(0))
        output.append(' ');
    copyWithDashes(u, 0, end, m.kept.data(), m.doubles.data(), output);
    return end;
}

// The walk of one line of a word marking, word by word; see wordLine.
class Walker {
public:
    Walker(std::string_view line, WordMarking kind, const kernels::Kernels& kernel, Masks& masks,
           ByteOutput& output);
    void walk();

private:
    std::ptrdiff_t nextStop(std::ptrdiff_t k) const;
    bool rare(std::ptrdiff_t begin, std::ptrdiff_t end) const;
    void keep(std::ptrdiff_t a, std::ptrdiff_t b);
    void flushRun();
    void write(std::ptrdiff_t begin, std::ptrdiff_t end, bool spaceBefore);
    std::ptrdiff_t word(std::ptrdiff_t begin);
    void markWord(std::ptrdiff_t begin, std::ptrdiff_t end, bool withSpace);
    void wordSyllables(std::ptrdiff_t begin, std::ptrdiff_t end, bool withSpace);
    std::ptrdiff_t step(std::ptrdiff_t j);
    std::ptrdiff_t copyAsIs(std::ptrdiff_t j, std::ptrdiff_t e, bool spaceBefore, bool glued);

    const std::string_view m_line;
    const Byte* const u;
    const std::ptrdiff_t n;
    const bool m_silent, m_colours, m_dashes;
    const bool m_inRuns; // lines with dashes are written in runs
    Masks& m_masks;
    ByteOutput& m_output;
    kernels::LineFacts m_facts;
    // With dashes (of syllables or of silent letters), what the line writes
    // is mostly its own bytes with the dashes put in: such bytes gather in a
    // run [m_run, m_runEnd), written in one go, a dash before the bytes whose
    // bit is set in kept, two where it is set in doubles too.
    std::ptrdiff_t m_run = 0, m_runEnd = 0;
    bool m_space = false;   // spaces stood since the last thing written
    bool m_glued = false;   // a mark was the last thing written, directly before
    bool m_written = false; // something of the line was written
};

Walker::Walker(std::string_view line, WordMarking kind, const kernels::Kernels& kernel,
               Masks& masks, ByteOutput& output)
    : m_line(line), u(reinterpret_cast<const Byte*>(line.data())), n(std::ptrdiff_t(line.size())),
      m_silent(kind == WordMarking::SilentLetters), m_colours(kind == WordMarking::SyllableColours),
      m_dashes(kind == WordMarking::SyllableDashes), m_inRuns(m_dashes || m_silent), m_masks(masks),
      m_output(output) {
    const std::size_t words = std::size_t(n) / 64 + 1;
    masks.reserveFor(words);
    m_facts =
        kernel.wordMasks(u, n, m_silent, masks.stops.data(), masks.rare.data(), masks.marks.data());
    output.sourceHasFree(m_facts.anyFreeByte);
    if (!m_silent) {
        syllablecut::lineCuts(u, n, masks.cuts.data(), masks.consonants.data(), kernel);
        if (m_dashes)
            findEndMarks(u, n, masks);
    }
    if (m_inRuns) {
        std::fill(masks.kept.begin(), masks.kept.begin() + std::ptrdiff_t(words), 0);
        std::fill(masks.doubles.begin(), masks.doubles.begin() + std::ptrdiff_t(words), 0);
    }
}

// The first stop at k or after; n at most.
std::ptrdiff_t Walker::nextStop(std::ptrdiff_t k) const {
    std::size_t w = std::size_t(k >> 6);
    std::uint64_t m = m_masks.stops[w] & (~std::uint64_t(0) << (k & 63));
    while (!m)
        m = m_masks.stops[++w];
    return std::ptrdiff_t(w * 64 + std::size_t(__builtin_ctzll(m)));
}

// A byte that sends the word u[begin, end) the long way.
bool Walker::rare(std::ptrdiff_t begin, std::ptrdiff_t end) const {
    if (!m_facts.rare)
        return false;
    for (std::ptrdiff_t q = begin; q < end; ++q)
        if (bitAt(m_masks.rare.data(), q))
            return true;
    return false;
}

// The cuts of [a, b) kept, a mask word at a time.
void Walker::keep(std::ptrdiff_t a, std::ptrdiff_t b) {
    if (a >= b)
        return;
    for (std::ptrdiff_t w = a >> 6; w <= (b - 1) >> 6; ++w)
        m_masks.kept[std::size_t(w)] |= m_masks.cuts[std::size_t(w)] & rangeMask(w, a, b);
}

void Walker::flushRun() {
    if (m_run < m_runEnd)
        copyWithDashes(u, m_run, m_runEnd, m_masks.kept.data(), m_masks.doubles.data(), m_output);
    m_run = m_runEnd;
}

// u[begin, end) written as it stands, after a space when spaceBefore: with
// dashes, added to the run when the bytes since the run are what is written
// before them (one space, or nothing).
void Walker::write(std::ptrdiff_t begin, std::ptrdiff_t end, bool spaceBefore) {
    if (m_inRuns) {
        if (m_run < m_runEnd && begin - m_runEnd == std::ptrdiff_t(spaceBefore)) {
            m_runEnd = end;
            return;
        }
        flushRun();
        if (spaceBefore)
            m_output.append(' ');
        m_run = begin;
        m_runEnd = end;
        return;
    }
    if (spaceBefore)
        m_output.append(' ');
    m_output.append(m_line.substr(std::size_t(begin), std::size_t(end - begin)));
}

// A word runs from begin to the next stop, across any "&" that opens no
// reference; after a space unless a mark stands glued before it. A mark of
// the silent letters opens a word of its own, written after the space typed
// before it, glued when none was. Gives where the word ends.
std::ptrdiff_t Walker::word(std::ptrdiff_t begin) {
    std::ptrdiff_t end = nextStop(begin + 1);
    while (end < n && u[end] == '&' && referenceEnd(u, n, end) < 0)
        end = nextStop(end + 1);
    const bool withSpace =
        !m_glued && !(m_silent && isMark(u[begin]) && (begin == 0 || u[begin - 1] != ' '));
    if (end - begin > kMaxWord) { // copied as it stands
        if (m_colours && withSpace)
            m_output.append(' ');
        if (m_colours)
            m_output.append(m_line.substr(std::size_t(begin), std::size_t(end - begin)));
        else
            write(begin, end, withSpace);
    } else {
        markWord(begin, end, withSpace);
    }
    m_space = m_glued = false;
    m_written = true;
    return end;
}

void Walker::markWord(std::ptrdiff_t begin, std::ptrdiff_t end, bool withSpace) {
    if (!m_silent) {
        wordSyllables(begin, end, withSpace);
        return;
    }
    const std::uint64_t count = std::uint64_t(silentDashes(u + begin, end - begin));
    const std::ptrdiff_t q = end - 1;
    m_masks.kept[std::size_t(q >> 6)] |= std::uint64_t(count != 0) << (q & 63);
    m_masks.doubles[std::size_t(q >> 6)] |= std::uint64_t(count == 2) << (q & 63);
    write(begin, end, withSpace);
}

void Walker::wordSyllables(std::ptrdiff_t begin, std::ptrdiff_t end, bool withSpace) {
    const std::ptrdiff_t length = end - begin;
    // The end marks glued after the letters are set aside meanwhile.
    const std::ptrdiff_t letters = begin + lettersEnd(u + begin, length);
    if (u[begin] <= 32 || u[letters - 1] <= 32 || rare(begin, end)) {
        if (m_dashes)
            flushRun();
        if (withSpace)
            m_output.append(' ');
        rareSyllables(u + begin, length, m_colours, m_output);
        return;
    }
    // A cut before a final consonant is no cut: it joins the syllable before.
    const std::uint64_t* cuts = m_masks.cuts.data();
    const std::ptrdiff_t cutsEnd =
        bitAt(cuts, letters - 1) && syllablecut::pageConsonant(u[letters - 1]) ? letters - 1
                                                                               : letters;
    if (m_dashes) {
        keep(begin + 1, cutsEnd);
        write(begin, end, withSpace);
    } else {
        colourSyllables(u, begin, end, cutsEnd, cuts, withSpace, m_output);
    }
}

// u[j, e] copied as it stands (a tag, a reference, a mark); gives e + 1.
std::ptrdiff_t Walker::copyAsIs(std::ptrdiff_t j, std::ptrdiff_t e, bool spaceBefore, bool glued) {
    write(j, e + 1, spaceBefore);
    m_space = false;
    m_glued = glued;
    m_written = true;
    return e + 1;
}

// What stands at j, written; gives where the next thing starts.
std::ptrdiff_t Walker::step(std::ptrdiff_t j) {
    const Byte c = u[j];
    std::ptrdiff_t e;
    if (!bitAt(m_masks.stops.data(), j))
        return word(j);
    if (c == ' ') {
        m_space = true;
        m_glued = false;
        return j + 1;
    }
    if (c == '<') {
        const void* closes = std::memchr(u + j, '>', std::size_t(n - j));
        return copyAsIs(j, closes ? static_cast<const Byte*>(closes) - u : n - 1, false, false);
    }
    // A reference is copied as it stands, like a tag, but keeping the
    // spacing of the text: "x &lt; y", "&#321;ód&#378;".
    if (c == '&' && (e = referenceEnd(u, n, j)) >= 0)
        return copyAsIs(j, e, m_space && m_written, true);
    if (c == '&')
        return word(j); // not a reference: a letter
    // French puts a space before these: the mark stays after the word before
    // it, glued or after one space as it stood, and a word glued after it
    // stays glued.
    if (c == '!' || c == ';' || c == '?')
        return copyAsIs(j, j, m_space && m_written, true);
    m_glued = false; // a mark of the silent letters: it opens the next word
    return word(j);
}

void Walker::walk() {
    std::ptrdiff_t j = 0;
    if (m_inRuns) {
        const std::ptrdiff_t limit =
            std::min(m_facts.limit, beforeLongWord(m_masks.stops.data(), n));
        j = quickWay(u, n, limit, m_silent, m_masks, m_output);
    }
    if (j > 0) {
        m_written = true;
        m_glued = u[j - 1] == '!' || u[j - 1] == ';' || u[j - 1] == '?';
    }
    while (j < n) {
        j = step(j);
        if (!m_inRuns)
            m_output.flushWhenFull();
    }
    if (m_inRuns)
        flushRun();
}

} // namespace

bool wordLine(std::string_view raw, WordMarking kind, const kernels::Kernels& kernel,
              ByteOutput& output) {
    const std::string_view line = pageformat::trimmed(raw);
    if (line.empty()) {
        output.sourceHasFree(false);
        return false;
    }
    thread_local Masks masks;
    Walker(line, kind, kernel, masks, output).walk();
    return true;
}

} // namespace orvane::byteengine
