/*
 * Cuts a UTF-8 line into pieces of text, each with its IPA sounds where it has any. analyse()
 * decodes the line to code points, gathers runs of letters as lower-case words, and has
 * readSentence fill their pieces, through a callback that asks the cache first and reads the word
 * only on a miss. It then walks the words in order and cuts the original bytes along those pieces.
 * The buffers belong to the engine and are reused, so a result lasts only until the next call.
 */
#include "phonetics/phonetics.h"

#include "phonetics/context.h"
#include "phonetics/espeak.h"
#include "phonetics/sounds.h"
#include "phonetics/wordcache.h"
#include "phonetics/wordreading.h"

namespace orvane::phonetics {

namespace {

bool isLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) || c == U'œ' || c == U'Œ';
}

// The capitals from U+00C0 to U+00DE stand 32 below their small letters, as in ASCII: É, 0xC9,
// gives é, 0xE9. The multiplication sign, 0xD7, lies among them and is left alone.
char32_t lower(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    if (c == U'Œ')
        return U'œ';
    if (c == 0x178)
        return U'ÿ';
    return c;
}

// The code points of a line and where each starts; a broken byte is one
// U+FFFD of one byte.
void decode(std::string_view s, std::u32string& text, std::vector<std::size_t>& starts) {
    text.clear();
    starts.clear();
    for (std::size_t i = 0; i < s.size();) {
        starts.push_back(i);
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80                ? 0
                          : b >= 0xF0 && b < 0xF8 ? 3
                          : b >= 0xE0             ? 2
                          : b >= 0xC2             ? 1
                                                  : -1;
        bool ok = extra >= 0 && i + std::size_t(extra) < s.size();
        // The mask keeps the payload bits of the first byte. For é, bytes C3 A9, extra is 1 and C3
        // & 1F gives 3; shifting by 6 and adding 29 gives E9.
        char32_t c = extra > 0 ? (b & (0x3F >> extra)) : b;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + std::size_t(k)]);
            ok = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            text.push_back(0xFFFD);
            ++i;
            continue;
        }
        text.push_back(c);
        i += std::size_t(extra) + 1;
    }
    // One more entry than there are code points, so that a slice ending at the end of the line
    // finds its byte offset.
    starts.push_back(s.size());
}

} // namespace

struct Engine::Impl {
    bool useEspeak;
    WordCache cache;
    WordPieces reading; // the last word's reading, its memory reused
    // The line's words, and the spare ones of longer lines before: their
    // letters and pieces keep their memory from line to line.
    std::vector<Word> words, spare;
    std::u32string text;             // the line's code points
    std::vector<std::size_t> starts; // where each starts in the line
    std::vector<Piece> pieces;       // the line's pieces, handed back

    // Called with n rising by one from 0, so n is at most words.size(). The word comes back
    // emptied, but its begin and end are old until the caller sets them.
    Word& nextWord(std::size_t n) {
        if (n == words.size()) {
            if (spare.empty()) {
                words.emplace_back();
            } else {
                words.push_back(std::move(spare.back()));
                spare.pop_back();
            }
        }
        Word& w = words[n];
        w.lower.clear();
        w.pieces.clear();
        return w;
    }

    // Must run before readSentence, or words left from a longer line would be read as part of this
    // one.
    void keepWords(std::size_t n) {
        while (words.size() > n) {
            spare.push_back(std::move(words.back()));
            words.pop_back();
        }
    }

    // The result refers to reading, which the next call overwrites.
    const WordPieces& read(const std::u32string& w, const WordContext& context) {
        if (cache.find(w, context, reading))
            return reading;
        readWord(w, context, useEspeak, reading);
        cache.add(w, context, reading);
        return reading;
    }
};

Engine::Engine(bool useEspeak) : d(std::make_unique<Impl>()) {
    // espeakStart() is reached only when espeak is asked for, so an engine without it never opens
    // the library.
    d->useEspeak = useEspeak && espeakStart();
}

Engine::~Engine() = default;

bool Engine::espeakReady() const {
    return d->useEspeak;
}

const std::vector<Piece>& Engine::analyse(std::string_view line) {
    std::u32string& text = d->text;
    std::vector<std::size_t>& starts = d->starts;
    decode(line, text, starts);
    std::vector<Word>& words = d->words;
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        Word& w = d->nextWord(n++);
        w.begin = i;
        while (i < text.size() && isLetter(text[i]))
            w.lower += lower(text[i++]);
        w.end = i;
    }
    d->keepWords(n);
    readSentence(text, words,
                 [this](const std::u32string& w, const WordContext& c) -> const WordPieces& {
                     return d->read(w, c);
                 });
    std::vector<Piece>& out = d->pieces;
    out.clear();
    std::size_t at = 0;
    // Takes code point positions and cuts the bytes of the line itself, so capitals and broken
    // bytes come out as they went in.
    auto slice = [&](std::size_t from, std::size_t to) {
        return std::string(line.substr(starts[from], starts[to] - starts[from]));
    };
    for (const Word& w : words) {
        if (w.begin > at)
            out.push_back({slice(at, w.begin), {}, Piece::Kind::Other, false});
        std::size_t k = w.begin;
        for (const SentencePiece& p : w.pieces) {
            // The lengths come from the reading; one that runs too long is cut at the word's end,
            // so a piece never takes letters from what follows.
            const std::size_t to = std::min(w.end, k + p.length);
            out.push_back({slice(k, to), toIpa(p.codes), Piece::Kind::Letters, p.liaison});
            k = to;
        }
        // Letters the pieces did not cover are still handed back, without sounds, so no text is
        // lost.
        if (k < w.end)
            out.push_back({slice(k, w.end), {}, Piece::Kind::Letters, false});
        at = w.end;
    }
    if (at < text.size())
        out.push_back({slice(at, text.size()), {}, Piece::Kind::Other, false});
    return out;
}

} // namespace orvane::phonetics
