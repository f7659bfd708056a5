/*
 * Reads one word into pieces, each a number of letters and their sound codes. readWord takes a
 * correction when there is one, for the word or for its singular; otherwise buildLattice lays out
 * the options the letter rules give at each place a path can reach. When some place has a choice,
 * alignedReading picks the path nearest espeak-ng's phonemes; in the other cases usualReading
 * follows the first options. The working buffers are thread-local and overwritten by the next
 * word, while the result is copied into out.
 */
#include "phonetics/wordreading.h"

#include "phonetics/espeak.h"
#include "phonetics/sounds.h"

#include <algorithm>
#include <climits>

namespace orvane::phonetics {

std::string utf8Of(std::u32string_view s) {
    std::string out;
    out.reserve(s.size() + 4);
    appendUtf8(s, out);
    return out;
}

// œ, U+0153, takes the two-byte branch: C0 | 5 and 80 | 13 give C5 93.
void appendUtf8(std::u32string_view s, std::string& out) {
    for (char32_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
}

WordPieces parsePieces(std::u32string_view written) {
    WordPieces pieces;
    std::size_t i = 0;
    while (i < written.size()) {
        std::size_t end = written.find(U' ', i);
        if (end == std::u32string_view::npos)
            end = written.size();
        const std::u32string_view item = written.substr(i, end - i);
        // The letters before = are only counted: "eau=o" gives length 3 and the code o. An item
        // without =, or with nothing before it, is dropped, and so is the empty item between two
        // spaces.
        const std::size_t eq = item.find(U'=');
        if (eq != std::u32string_view::npos && eq > 0)
            pieces.push_back({std::uint8_t(eq), codesOfIpa(utf8Of(item.substr(eq + 1)))});
        i = end + 1;
    }
    return pieces;
}

namespace {

// About 2 MB of alignment table: a word of 250 letters and as many sounds.
constexpr std::size_t kMostAlignedCells = 64 * 1024;

struct Lattice {
    // May be longer than the current word, with lists left from an earlier one past its end: loop
    // to the word's length, not to at.size().
    std::vector<std::vector<Option>> at; // the options at each letter
    // One more entry than letters: the last stands for the word's end.
    std::vector<bool> reached;
    bool open = false; // some reached letter has a choice
};

// Into l, whose option lists keep their memory from word to word.
void buildLattice(std::u32string_view w, const WordContext& context, Lattice& l) {
    const std::size_t n = w.size();
    if (l.at.size() < n)
        l.at.resize(n);
    l.reached.assign(n + 1, false);
    l.reached[0] = true;
    l.open = false;
    for (std::size_t i = 0; i < n; ++i) {
        // No path comes here, so the letter gets no options and cannot set open by a choice that
        // would never be made.
        if (!l.reached[i]) {
            l.at[i].clear();
            continue;
        }
        optionsAt(w, i, context, l.at[i]);
        // A letter the rules say nothing of becomes a silent piece. Each reached letter thus has
        // at least one option, which usualReading relies on when it takes the front one.
        if (l.at[i].empty()) {
            Option& silent = l.at[i].emplace_back();
            silent.held[0].length = 1;
            silent.count = 1;
        }
        if (l.at[i].size() > 1)
            l.open = true;
        for (const Option& o : l.at[i])
            l.reached[std::min(n, i + o.length())] = true;
    }
}

void usualReading(const Lattice& l, std::size_t n, WordPieces& out) {
    out.clear();
    for (std::size_t i = 0; i < n;) {
        const Option& o = l.at[i].front();
        out.insert(out.end(), o.parts().begin(), o.parts().end());
        i += std::max<std::size_t>(1, o.length());
    }
}

// theirs must be at least as long as ours; only its first ours.size() codes are compared. "pE"
// against "pe" costs 2, against "pa" 10.
int matchCost(std::string_view ours, std::string_view theirs) {
    int cost = 0;
    for (std::size_t k = 0; k < ours.size(); ++k)
        cost += ours[k] == theirs[k] ? 0 : soundClass(ours[k]) == soundClass(theirs[k]) ? 2 : 10;
    return cost;
}

// The path through the options whose sounds are nearest espeak-ng's.
void alignedReading(const Lattice& l, std::size_t n, std::string_view theirs, WordPieces& out) {
    // cell(i, p) holds the cheapest way to read the first i letters against the first p phonemes,
    // and the step that led there. A phoneme or a sound left without a partner costs 10, and each
    // rank 3. So a rank 1 option that matches exactly (3) beats a usual one with a sound of
    // another class (10), but loses to a usual one that is off within its class (2).
    const std::size_t m = theirs.size();
    struct Cell {
        int cost = INT_MAX;
        std::size_t fromI = 0, fromP = 0;
        int option = -1; // -1: one of espeak-ng's phonemes left out
    };
    thread_local std::vector<Cell> cells; // kept from word to word
    cells.assign((n + 1) * (m + 1), Cell{});
    auto cell = [&](std::size_t i, std::size_t p) -> Cell& { return cells[i * (m + 1) + p]; };
    cell(0, 0).cost = 0;
    auto relax = [&](std::size_t i, std::size_t p, int cost, std::size_t fi, std::size_t fp,
                     int o) {
        Cell& c = cell(i, p);
        // Strictly less: on a tie the step found first stays, so of two equal options from one
        // cell the earlier in the list wins.
        if (cost < c.cost)
            c = Cell{cost, fi, fp, o};
    };
    // A step goes to the next phoneme in the same row or, by an option, to a later row, so a cell
    // has its final cost by the time it is read.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t p = 0; p <= m; ++p) {
            const int here = cell(i, p).cost;
            // An unreached cell leads nowhere, and adding to INT_MAX would overflow.
            if (here == INT_MAX)
                continue;
            if (p < m)
                relax(i, p + 1, here + 10, i, p, -1);
            for (std::size_t k = 0; k < l.at[i].size(); ++k) {
                const Option& o = l.at[i][k];
                std::string sound;
                for (const WordPiece& piece : o.parts())
                    sound += piece.codes;
                const std::size_t next = std::min(n, i + o.length());
                const int base = here + 3 * o.rank;
                // A silent option always fits: it moves on by its letters, uses no phoneme and
                // costs only its rank.
                if (p + sound.size() <= m)
                    relax(next, p + sound.size(), base + matchCost(sound, theirs.substr(p)), i, p,
                          int(k));
                // The option's sounds are left without partners. A silent option is skipped here,
                // as the step above has already covered it.
                if (!sound.empty())
                    relax(next, p, base + 10 * int(sound.size()), i, p, int(k));
            }
        }
    }
    // The loop above does not treat the word's last row, so phonemes left over at the end are
    // charged here, 10 each. Starting from m adds 0 to a cost that may still be INT_MAX, which
    // avoids an overflow.
    std::size_t best = m;
    for (std::size_t p = 0; p <= m; ++p)
        if (cell(n, p).cost != INT_MAX &&
            cell(n, p).cost + 10 * int(m - p) < cell(n, best).cost + 10 * int(m - best))
            best = p;
    if (cell(n, best).cost == INT_MAX)
        return usualReading(l, n, out);
    thread_local std::vector<const Option*> chosen;
    chosen.clear();
    // Goes back from the end to the first cell, so the options come out last first and are turned
    // round below. A step with option -1 has no letters and adds no piece.
    for (std::size_t i = n, p = best; i > 0 || p > 0;) {
        const Cell& c = cell(i, p);
        if (c.option >= 0)
            chosen.push_back(&l.at[c.fromI][std::size_t(c.option)]);
        i = c.fromI;
        p = c.fromP;
    }
    out.clear();
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
        out.insert(out.end(), (*it)->parts().begin(), (*it)->parts().end());
}

// espeak-ng's codes for a word; empty when it reads the word in another
// language or cannot start. Kept buffers: valid until the next word.
const std::string& espeakCodes(std::u32string_view w) {
    thread_local std::string utf8, ipa, codes;
    utf8.clear();
    appendUtf8(w, utf8);
    espeakPhonemes(utf8, ipa);
    codes.clear();
    // One bracket discards the whole answer, not just the part it marks; readWord then falls back
    // on the usual reading.
    if (ipa.find('(') == std::string::npos)
        appendCodesOfIpa(ipa, codes);
    return codes;
}

} // namespace

void readWord(std::u32string_view w, const WordContext& context, bool useEspeak, WordPieces& out) {
    // A correction depends on the spelling alone: neither the context nor useEspeak changes it.
    if (const WordPieces* fixed = correction(w)) {
        out = *fixed;
        return;
    }
    // The plural of a corrected word: « sandwichs », « examens », « seconds ».
    if (w.size() > 3 && w.back() == U's') {
        const std::u32string_view singular = w.substr(0, w.size() - 1);
        const char32_t last = singular.back();
        const WordPieces* fixed = correction(singular);
        if (fixed && last != U's' && last != U'x' && last != U'z' && last != U'f') {
            out = *fixed;
            // The plural's last letter becomes a silent piece of its own, so that the lengths
            // still add up to the whole word.
            const WordPieces silent = parsePieces(U"s=");
            out.insert(out.end(), silent.begin(), silent.end());
            return;
        }
    }
    thread_local Lattice l;
    buildLattice(w, context, l);
    // Without a choice there is a single path, so espeak-ng is not asked: its answer could change
    // nothing.
    if (l.open && useEspeak) {
        const std::string& theirs = espeakCodes(w);
        // The alignment's table grows with letters times phonemes: a word far
        // longer than any of the language is read the usual way.
        if (!theirs.empty() && (w.size() + 1) * (theirs.size() + 1) <= kMostAlignedCells)
            return alignedReading(l, w.size(), theirs, out);
    }
    usualReading(l, w.size(), out);
}

} // namespace orvane::phonetics
