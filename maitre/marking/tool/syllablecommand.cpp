#include "maitre/marking/tool/syllablecommand.h"

#include "maitre/marking/pageengine.h"
#include "maitre/marking/syllablecut.h"
#include "maitre/marking/tool/jsonwriter.h"
#include "maitre/marking/tool/standardoutput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::markingtool {

namespace {

// The letters of a word whose syllables can be written as pieces of its line,
// in one pass: ASCII and the Latin-1 letters of two bytes, each letter's
// number at letters and where it starts at offsets (and the line's end after
// the last); their count. -1 for any other word: one with a hyphen or a plus
// sign (they make items of their own), something that JSON escapes, another
// character, a byte-order mark or broken UTF-8.
std::ptrdiff_t latinLetters(std::string_view line, unsigned char* letters, std::size_t* offsets) {
    const auto* b = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    std::ptrdiff_t count = 0;
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = b[i];
        offsets[count] = i;
        if (c < 0x80) {
            if (c < 0x20 || c == '"' || c == '\\' || c == '-' || c == '+')
                return -1;
            letters[count++] = c;
            ++i;
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < n && (b[i + 1] & 0xC0) == 0x80) {
            letters[count++] = static_cast<unsigned char>((c & 0x1F) << 6 | (b[i + 1] & 0x3F));
            i += 2;
        } else {
            return -1;
        }
    }
    offsets[count] = n;
    return count;
}

// The answers of the words, a batch at a time: the batch's Latin words one
// after the other in letters, each after a byte of no class, so that one line
// cut cuts them all; the answers leave in blocks, no flush per word, no
// string per syllable.
class SyllableAnswers {
public:
    explicit SyllableAnswers(const kernels::Kernels& kernel) : m_kernel(kernel) {
        letters[0] = 0; // parts the first word from nothing
    }
    // The word of one line, kept until answer(); false when a write failed.
    bool add(std::string_view line);
    // The batch's answers, in order; false when a write failed.
    bool answer();
    bool finish() { return writeOut(out.data(), used) && std::fflush(stdout) == 0; }

private:
    // The line of each word, where its letters start and how many (-1 for a
    // word that goes the general way).
    struct Word {
        std::string_view line;
        std::ptrdiff_t start, count;
    };
    static constexpr std::size_t kBlock = 64 * 1024;
    static constexpr std::ptrdiff_t kBatch = 4096; // letters cut at once, kept in the caches

    bool room(std::size_t most);
    char* latinAnswer(char* d, const Word& w) const;
    char* generalAnswer(char* d, std::string_view line);

    const kernels::Kernels& m_kernel;
    std::vector<char> out = std::vector<char>(2 * kBlock);
    std::size_t used = 0; // bytes of out waiting to be written
    std::vector<char16_t> units;
    std::vector<std::u16string_view> items;
    std::u16string plus;
    std::vector<Word> words;
    std::vector<unsigned char> letters = std::vector<unsigned char>(kBatch + 2);
    std::vector<std::size_t> offsets = std::vector<std::size_t>(kBatch + 2);
    std::vector<std::uint64_t> cuts;
    std::ptrdiff_t total = 1;
};

bool SyllableAnswers::add(std::string_view line) {
    // Room for the line's letters and the byte after them.
    const std::size_t need = std::size_t(total) + line.size() + 2;
    if (letters.size() < need) {
        letters.resize(need);
        offsets.resize(need);
    }
    const std::ptrdiff_t count = latinLetters(line, letters.data() + total, offsets.data() + total);
    words.push_back({line, total, count});
    if (count >= 0) {
        // The byte after the letters, where offsets has the line's end,
        // parts the word from the next.
        letters[std::size_t(total + count)] = 0;
        total += count + 1;
    }
    return total < kBatch || answer();
}

// Room for most more bytes of answers.
bool SyllableAnswers::room(std::size_t most) {
    if (out.size() - used >= most)
        return true;
    if (!writeOut(out.data(), used))
        return false;
    used = 0;
    if (out.size() < most)
        out.resize(most);
    return true;
}

// A word of Latin letters only: each syllable a piece of the line as read;
// a cut before a final consonant is none.
char* SyllableAnswers::latinAnswer(char* d, const Word& w) const {
    const std::size_t* offset = offsets.data() + w.start;
    std::ptrdiff_t last = w.start + w.count;
    if (w.count > 0 && (cuts[std::size_t(last - 1) / 64] >> ((last - 1) % 64) & 1) &&
        orvane::syllablecut::pageConsonant(letters[std::size_t(last - 1)]))
        --last;
    std::size_t startByte = 0;
    auto piece = [&](std::size_t stopByte) {
        *d++ = '"';
        // The input keeps sixteen readable bytes past its end.
        std::memcpy(d, w.line.data() + startByte, std::max<std::size_t>(stopByte - startByte, 16));
        d += stopByte - startByte;
        *d++ = '"';
        *d++ = ',';
        startByte = stopByte;
    };
    for (std::ptrdiff_t q = w.start + 1; q < last;) {
        const std::uint64_t m = cuts[std::size_t(q) / 64] >> (q % 64);
        if (!m) {
            q += 64 - q % 64;
            continue;
        }
        q += __builtin_ctzll(m);
        if (q >= last)
            break;
        piece(offset[q - w.start]);
        ++q;
    }
    piece(offset[w.count]);
    return d - 1; // the last comma
}

// Any other word, its line decoded alone: a byte-order mark that opens it is
// no part of the word.
char* SyllableAnswers::generalAnswer(char* d, std::string_view line) {
    if (units.size() < line.size())
        units.resize(line.size());
    bool intact = true;
    const std::u16string_view word(
        units.data(), orvane::byteengine::decodeUtf8(line, units.data(), true, intact));
    orvane::syllablecut::syllableViews(word, items, plus);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            *d++ = ',';
        d = appendJsonString(d, items[i]);
    }
    return d;
}

bool SyllableAnswers::answer() {
    cuts.resize(std::size_t(total) / 64 + 1);
    orvane::syllablecut::lineCuts(letters.data(), total, cuts.data(), nullptr, m_kernel);
    for (const Word& w : words) {
        // Room for the longest answer this line can have.
        if (!room(w.line.size() * 10 + 32))
            return false;
        char* d = out.data() + used;
        *d++ = '[';
        d = w.count >= 0 ? latinAnswer(d, w) : generalAnswer(d, w.line);
        *d++ = ']';
        *d++ = '\n';
        used = std::size_t(d - out.data());
    }
    words.clear();
    total = 1;
    return true;
}

int lineTooLong() {
    std::fputs("Une ligne de l'entrée dépasse 16 Mo : elle est refusée.\n", stderr);
    return 1;
}

} // namespace

// Words are read in blocks, one a line, and answered a batch at a time.
int syllables(const kernels::Kernels& kernel) {
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<char> input(kBlock);
    SyllableAnswers answers(kernel);
    std::size_t pending = 0; // bytes of input not yet handed out as lines
    for (bool end = false; !end;) {
        if (input.size() < pending + kBlock + 16)
            input.resize(pending + kBlock + 16);
        const ssize_t got = read(STDIN_FILENO, input.data() + pending, kBlock);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            std::perror("Orvane_Marquage");
            return 1;
        }
        end = got == 0;
        const std::size_t size = pending + std::size_t(got);
        std::size_t from = 0;
        while (from < size) {
            const char* nl =
                static_cast<const char*>(std::memchr(input.data() + from, '\n', size - from));
            if (!nl && !end)
                break;
            const std::size_t stop = nl ? std::size_t(nl - input.data()) : size;
            std::string_view line(input.data() + from, stop - from);
            from = nl ? stop + 1 : size;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (!answers.add(line))
                return writeFailed();
        }
        // The lines of the batch still point into input.
        if (!answers.answer())
            return writeFailed();
        pending = size - from;
        if (pending > orvane::byteengine::kMaxLine)
            return lineTooLong();
        std::memmove(input.data(), input.data() + from, pending);
    }
    return answers.finish() ? 0 : writeFailed();
}

} // namespace orvane::markingtool
