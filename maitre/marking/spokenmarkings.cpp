/*
 * Marks a page's words with colour switches or dashes at the places the phonetic engine gives.
 * markSpokenPage() copies the head and tail, records the mode in the head and passes each text
 * line to SpokenLines::line(). There findCuts() makes a UTF-8 copy of the line for the engine and
 * brings its answers back to byte places in the line. The line is then walked once from left to
 * right, and word() uses up the cuts as it goes, so they must be in rising order and found before
 * the walk starts.
 */
#include "maitre/marking/spokenmarkings.h"

#include "common/ansi.h"
#include "maitre/marking/pageformat.h"
#include "phonetics/slices.h"
#include "maitre/marking/references.h"

#include <algorithm>
#include <cstring>

namespace orvane::spokenmarking {

namespace {

using Byte = unsigned char;

// modeComment() writes these words and readModeComment() looks for them: change one and pages
// already marked keep their old comment beside the new one.
constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";
constexpr std::string_view kSyllablesWord = "SYLLABES";
constexpr std::string_view kSilentWord = "MUETTES";
constexpr std::string_view kPronunciationWord = "PRONONCIATION";
constexpr std::string_view kOralWord = "ORALES";

// The marks that the silent letters make words of their own, as the letter
// rules do.
bool isMark(Byte c) {
    return c == '-' || c == ',' || c == '.' || c == ':';
}

bool anyFreeByte(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) { return ansi::isFreeByte(Byte(c)); });
}

} // namespace

// kind is left untouched when the answer is false, so check the result before reading it.
bool wordMarkingOf(Marking m, WordMarking& kind) {
    switch (m) {
    case Marking::SyllableColours:
        kind = WordMarking::SyllableColours;
        return true;
    case Marking::SyllableDashes:
        kind = WordMarking::SyllableDashes;
        return true;
    case Marking::SilentLetters:
        kind = WordMarking::SilentLetters;
        return true;
    default:
        return false;
    }
}

std::string modeComment(WordMarking kind, MarkingModes modes) {
    const bool silent = kind == WordMarking::SilentLetters;
    std::string s(kCommentOpen);
    s += silent ? kSilentWord : kSyllablesWord;
    s += ' ';
    s += kPronunciationWord;
    // The oral mode is not recorded for silent letters, and readModeComment() refuses a line that
    // joins the two.
    if (!silent && (modes & kOralSyllables)) {
        s += ' ';
        s += kOralWord;
    }
    return s += kCommentClose;
}

bool readModeComment(std::string_view line, RecordedMode& recorded) {
    line = pageformat::trimmed(line);
    // "<!-->" passes both the start and the end test with its dashes shared. The size test refuses
    // it, as its 5 characters less the 7 of the two signs would wrap around.
    if (!line.starts_with(kCommentOpen) || !line.ends_with(kCommentClose) ||
        line.size() < kCommentOpen.size() + kCommentClose.size())
        return false;
    line =
        line.substr(kCommentOpen.size(), line.size() - kCommentOpen.size() - kCommentClose.size());
    std::vector<std::string_view> words;
    while (!line.empty()) {
        // With no space left, the rest of the line is the last word. Several spaces in a row give
        // empty words, which are not kept.
        const std::size_t space = std::min(line.find(' '), line.size());
        if (space > 0)
            words.push_back(line.substr(0, space));
        line.remove_prefix(std::min(space + 1, line.size()));
    }
    // The match is strict because the caller drops the lines accepted here: another comment in the
    // head must not be taken for a mode. recorded changes only on success.
    if (words.size() < 2 || words.size() > 3 || words[1] != kPronunciationWord ||
        (words[0] != kSyllablesWord && words[0] != kSilentWord) ||
        (words.size() == 3 && (words[2] != kOralWord || words[0] == kSilentWord)))
        return false;
    recorded.silentLetters = words[0] == kSilentWord;
    recorded.modes = kByPronunciation | (words.size() == 3 ? kOralSyllables : 0);
    return true;
}

// Only the oral bit is looked at; that the marking goes by pronunciation is taken as settled by
// the caller.
SpokenLines::SpokenLines(WordMarking kind, MarkingModes modes, phonetics::Engine& engine)
    : m_kind(kind), m_mode(modes & kOralSyllables ? phonetics::SyllableMode::Oral
                                                  : phonetics::SyllableMode::Written),
      m_engine(engine) {}

bool SpokenLines::stop(Byte c) const {
    // An "&" stops here even when it opens no reference; word() sorts that out. With silent
    // letters "arc-en" makes two words, "arc" and "-en"; for the syllables it stays one.
    return c == '<' || c == '&' || c == '!' || c == ';' || c == '?' || c == ' ' ||
           (m_kind == WordMarking::SilentLetters && isMark(c));
}

// The text of the line for the engine, in UTF-8, a tag or a reference a
// space; then the places of the switches or dashes, slice after slice.
void SpokenLines::findCuts(std::string_view line) {
    const auto* u = reinterpret_cast<const Byte*>(line.data());
    const std::ptrdiff_t n = std::ptrdiff_t(line.size());
    m_utf8.clear();
    m_at.clear();
    m_cuts.clear();
    for (std::ptrdiff_t i = 0; i < n;) {
        std::ptrdiff_t e = -1;
        if (u[i] == '<') {
            const void* closes = std::memchr(u + i, '>', std::size_t(n - i));
            // A "<" that is never closed takes the rest of the line, just as in line(); the two
            // must agree on what is text.
            e = closes ? static_cast<const Byte*>(closes) - u : n - 1;
        } else if (u[i] == '&') {
            e = referenceEnd(u, n, i);
        }
        if (e >= 0) {
            m_utf8 += ' ';
            m_at.push_back(std::size_t(i));
            i = e + 1;
            continue;
        }
        const std::size_t before = m_utf8.size();
        byteengine::appendUtf8(ansi::charOf(u[i]), m_utf8);
        // One byte of the line can give several in UTF-8, and each of them points back to it.
        // "é<B>t" becomes "é t", with m_at 0, 0, 1, 4 and, from the line below the loop, 5.
        m_at.insert(m_at.end(), m_utf8.size() - before, std::size_t(i));
        ++i;
    }
    // An entry for the end of the text, so that a place just past the last byte can be looked up
    // too.
    m_at.push_back(std::size_t(n));
    const std::string_view text(m_utf8);
    for (std::size_t from = 0; from < text.size();) {
        // sliceEnd() must give more than 0 for a text that is not empty, or this loop would not
        // end.
        const std::size_t to = from + phonetics::sliceEnd(text.substr(from));
        cutsOfSlice(from, to);
        from = to;
    }
}

void SpokenLines::cutsOfSlice(std::size_t from, std::size_t to) {
    const std::string_view slice = std::string_view(m_utf8).substr(from, to - from);
    // The engine sees the slice alone and counts from its start, hence the "from" added to each
    // place below.
    phonetics::spokenWords(m_engine, slice, m_mode, m_words);
    for (const phonetics::SpokenWord& w : m_words) {
        if (m_kind == WordMarking::SilentLetters) {
            if (w.silentFrom != phonetics::SpokenWord::npos)
                m_cuts.push_back(m_at[from + w.silentFrom]);
            continue;
        }
        // The parts of a hyphenated word take colours of their own: arc-|en-|ciel.
        const std::size_t begin = from + w.begin;
        // Looks in the whole text, not the slice, so a hyphen that ends the slice before is still
        // seen.
        if (m_kind == WordMarking::SyllableColours && begin > 0 && m_utf8[begin - 1] == '-')
            m_cuts.push_back(m_at[begin]);
        for (std::size_t s : w.starts)
            m_cuts.push_back(m_at[from + s]);
    }
}

// u[b, e] as it stands (a tag, a reference, a mark).
void SpokenLines::copy(std::size_t b, std::size_t e, bool spaceBefore, bool glued,
                       std::string& output) {
    // Both b and e are copied. A tag passes glued as false, so the next word gets its space;
    // references and "!", ";", "?" pass true, so letters right after them stay joined.
    if (spaceBefore)
        output += ' ';
    output += m_line.substr(b, e - b + 1);
    m_space = false;
    m_glued = glued;
    m_written = true;
}

// A word runs to the next stop, across any "&" that opens no reference;
// written after a space unless a mark stands glued before it (for the silent
// letters, a mark glued to the word before opens a word without one). Gives
// where it ends.
std::size_t SpokenLines::word(std::size_t begin, std::string& output) {
    const auto* u = reinterpret_cast<const Byte*>(m_line.data());
    const std::size_t n = m_line.size();
    auto nextStop = [&](std::size_t k) {
        while (k < n && !stop(u[k]))
            ++k;
        return k;
    };
    // Starts one past begin, which may itself be a stop: a mark of the silent letters or an "&"
    // without reference.
    std::size_t end = nextStop(begin + 1);
    while (end < n && u[end] == '&' && referenceEnd(u, std::ptrdiff_t(n), std::ptrdiff_t(end)) < 0)
        end = nextStop(end + 1);
    const bool silent = m_kind == WordMarking::SilentLetters;
    const bool colours = m_kind == WordMarking::SyllableColours;
    // In "arc-en" the "-" follows a "c" and gets no space; in "arc -en" it gets one. An ordinary
    // word gets its space even at the start of the line or right after a tag.
    const bool withSpace =
        !m_glued && !(silent && isMark(u[begin]) && (begin == 0 || u[begin - 1] != ' '));
    // A cut at the word's first byte is dropped: the opening colour already covers it, and a dash
    // would stand before the word.
    while (m_next < m_cuts.size() && m_cuts[m_next] <= begin)
        ++m_next;
    if (withSpace)
        output += ' ';
    // A word longer than kMaxWord is written plain, but the loop below still passes over its cuts
    // so that m_next is right for the next word.
    const bool marked = std::ptrdiff_t(end - begin) <= byteengine::kMaxWord;
    if (colours && marked)
        output += pageformat::kRed;
    std::size_t piece = begin, k = 0;
    // "chaton" with a cut at 3 gives the red switch, "cha", kColours[0], "ton" and the font's end,
    // or "cha-ton" with dashes. The colours start again at the sixth cut of a word.
    for (; m_next < m_cuts.size() && m_cuts[m_next] < end; ++m_next) {
        if (!marked)
            continue;
        const std::size_t q = m_cuts[m_next];
        output += m_line.substr(piece, q - piece);
        if (colours)
            output += pageformat::kColours[k++ % 5];
        else
            output += '-';
        piece = q;
    }
    output += m_line.substr(piece, end - piece);
    if (colours && marked)
        output += pageformat::kEndFont;
    m_space = m_glued = false;
    m_written = true;
    return end;
}

// The walk of the letter rules' line scanner: what stands at each place,
// written as they write it.
bool SpokenLines::line(std::string_view raw, std::string& output) {
    // A view into raw, good only while the caller's line stands. The cuts count from this trimmed
    // line, so findCuts() must get it and not raw.
    m_line = pageformat::trimmed(raw);
    if (m_line.empty())
        return false;
    findCuts(m_line);
    const auto* u = reinterpret_cast<const Byte*>(m_line.data());
    const std::size_t n = m_line.size();
    m_next = 0;
    m_space = m_glued = m_written = false;
    for (std::size_t j = 0; j < n;) {
        const Byte c = u[j];
        std::ptrdiff_t e;
        if (!stop(c)) {
            j = word(j, output);
        } else if (c == ' ') {
            // Spaces are only remembered, so a run of them counts as one; whatever comes next
            // decides whether to write it.
            m_space = true;
            m_glued = false;
            ++j;
        } else if (c == '<') {
            const void* closes = std::memchr(u + j, '>', n - j);
            const std::size_t last =
                closes ? std::size_t(static_cast<const Byte*>(closes) - u) : n - 1;
            // The space before a tag is not written, and copy() forgets it: "a <B>b" comes out as
            // " a<B> b".
            copy(j, last, false, false, output);
            j = last + 1;
        } else if (c == '&' && (e = referenceEnd(u, std::ptrdiff_t(n), std::ptrdiff_t(j))) >= 0) {
            copy(j, std::size_t(e), m_space && m_written, true, output);
            j = std::size_t(e) + 1;
        } else if (c == '&') {
            j = word(j, output);
        } else if (c == '!' || c == ';' || c == '?') {
            copy(j, j, m_space && m_written, true, output);
            ++j;
        } else { // a mark of the silent letters opens the next word
            m_glued = false;
            j = word(j, output);
        }
    }
    return true;
}

void markSpokenPage(WordMarking kind, MarkingModes modes, byteengine::FileLines& lines,
                    const byteengine::PageBounds& b, byteengine::ByteOutput& output,
                    phonetics::Engine& engine) {
    SpokenLines spoken(kind, modes, engine);
    std::string marked;
    std::string_view line;
    std::ptrdiff_t index = 0;
    RecordedMode older;
    for (bool more = lines.next(line); more; more = lines.next(line), ++index) {
        // The line at b.begin and the one after it are copied, not marked. b.begin is compared
        // with a line count, b.end with the reader's position.
        const bool text = index > b.begin + 1 && lines.position() < b.end;
        // Marking a page again replaces the comment instead of adding a second. The dropped line
        // still counts in index, which keeps step with b.begin.
        if (index < b.begin && readModeComment(line, older))
            continue;
        if (index == b.begin) {
            // The flag is down for the comment, which does not come from the page, and is set
            // again from the page line's own bytes below.
            output.sourceHasFree(false);
            output.append(modeComment(kind, modes));
            output.endLine();
        }
        output.sourceHasFree(anyFreeByte(line));
        if (!text) {
            output.append(pageformat::trimmed(line));
            output.endLine();
        } else {
            marked.clear();
            // A blank text line leaves nothing in the page, whereas a blank line of the head or
            // tail is kept as an empty one.
            if (spoken.line(line, marked)) {
                output.append(marked);
                output.endLine();
            }
        }
        output.flushWhenFull();
    }
    output.flush();
}

} // namespace orvane::spokenmarking
