#include "phonetics/syllables.h"

#include "phonetics/sounds.h"

#include <algorithm>

namespace orvane::phonetics {

namespace {

bool isSemivowelCode(char c) {
    return c == 'j' || c == 'w' || c == 'H';
}

// One place a syllable may start: a piece, or part of one (the two letters
// of a double consonant, « il » and « l » of « ill », the two vowel sounds of
// « ay » in « pays »).
struct Unit {
    std::size_t begin = 0, end = 0; // bytes from the word's start
    std::string codes;
    char letter = 0; // the first letter in lower case when it is ASCII
    bool vowel = false, semivowel = false, consonant = false;
    bool opens = false; // a syllable starts here when one starts between its vowels
};

std::size_t letterLength(std::string_view s, std::size_t at) {
    const auto b = static_cast<unsigned char>(s[at]);
    const std::size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    return std::min(n, s.size() - at);
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

void classify(Unit& u) {
    u.vowel = std::any_of(u.codes.begin(), u.codes.end(), isVowelCode);
    u.semivowel = !u.vowel && !u.codes.empty() &&
                  std::all_of(u.codes.begin(), u.codes.end(), isSemivowelCode);
    u.consonant = u.consonant || (!u.vowel && !u.semivowel && !u.codes.empty());
}

void addUnit(std::vector<Unit>& units, std::size_t begin, std::size_t end, std::string codes,
             char letter, bool consonant, bool opens) {
    Unit u;
    u.begin = begin;
    u.end = end;
    u.codes = std::move(codes);
    u.letter = letter;
    u.consonant = consonant;
    u.opens = opens;
    classify(u);
    units.push_back(std::move(u));
}

bool isConsonantLetter(char c) {
    return c >= 'a' && c <= 'z' && std::string_view("aeiouy").find(c) == std::string_view::npos;
}

// The units of one piece starting at byte at of the word.
void splitPiece(const Piece& p, std::size_t at, std::vector<Unit>& units) {
    const std::string& t = p.text;
    const std::string codes = codesOfIpa(p.sound);
    const char first = asciiLower(t[0]);
    const std::size_t one = letterLength(t, 0);
    const bool twoLetters = one < t.size() && one + letterLength(t, one) == t.size();
    if (t.size() == 3 && first == 'i' && asciiLower(t[1]) == 'l' && asciiLower(t[2]) == 'l') {
        addUnit(units, at, at + 2, codes, 'i', false, false); // ill: fil-le, pail-le
        return addUnit(units, at + 2, at + 3, {}, 'l', true, true);
    }
    if (twoLetters && one == 1 && isConsonantLetter(first) && asciiLower(t[1]) == first) {
        addUnit(units, at, at + 1, codes, first, true, false); // bal-lon, pom-me
        return addUnit(units, at + 1, at + 2, codes, first, true, true);
    }
    // Two vowel sounds, or a vowel and the semivowel before the next one, in
    // two letters: pa-ys, cra-yon, vo-ya-ge.
    const auto vowelAt = std::find_if(codes.begin(), codes.end(), isVowelCode);
    if (twoLetters && vowelAt != codes.end() && vowelAt + 1 != codes.end() &&
        (isVowelCode(vowelAt[1]) || isSemivowelCode(vowelAt[1]))) {
        const std::size_t cut = std::size_t(vowelAt + 1 - codes.begin());
        addUnit(units, at, at + one, codes.substr(0, cut), first, false, false);
        return addUnit(units, at + one, at + t.size(), codes.substr(cut), asciiLower(t[one]), false,
                       false);
    }
    addUnit(units, at, at + t.size(), codes, first, false, false);
}

// b and l, r open a syllable together: bl br cl cr dr fl fr gl gr pl pr tr vr.
bool cluster(const Unit& a, const Unit& b) {
    if (a.codes.empty() || b.codes.empty())
        return false;
    const char x = a.codes.back(), y = b.codes.front();
    if (y == 'l')
        return std::string_view("pbkgf").find(x) != std::string_view::npos;
    return y == 'R' && std::string_view("pbkgftdv").find(x) != std::string_view::npos;
}

bool silentLetter(const Unit& u) {
    return u.codes.empty() && !u.consonant;
}

// The unit a syllable starts at between the vowel sounds at a and b.
std::size_t cutBetween(const std::vector<Unit>& units, std::size_t a, std::size_t b) {
    for (std::size_t i = b; i > a; --i)
        if (units[i].opens)
            return i;
    std::size_t j = b;
    // A silent e after the consonant goes with it (man-geons).
    while (j - 1 > a && silentLetter(units[j - 1]) && units[j - 1].letter != 'h')
        --j;
    while (j - 1 > a && units[j - 1].semivowel)
        --j;
    if (j - 1 > a && units[j - 1].consonant) {
        --j;
        if (j - 1 > a && units[j - 1].consonant && cluster(units[j - 1], units[j]))
            --j;
    }
    // A silent h starts the syllable: ca-hier, bon-homme, mal-heur.
    if (j - 1 > a && silentLetter(units[j - 1]) && units[j - 1].letter == 'h')
        --j;
    return j;
}

// The mute final syllable of written syllables: an e silent after a
// consonant, only silent letters after it (ta-ble, chan-tent).
std::size_t muteEnding(const std::vector<Unit>& units) {
    std::size_t r = units.size();
    while (r > 0 && silentLetter(units[r - 1]))
        --r;
    if (r == units.size() || r == 0 || units[r].letter != 'e' || !units[r - 1].consonant)
        return units.size();
    return r;
}

thread_local std::vector<Unit> tUnits;
thread_local std::vector<std::size_t> tNuclei;

} // namespace

void cutWord(const Piece* pieces, std::size_t count, SyllableMode mode,
             std::vector<std::size_t>& starts) {
    starts.clear();
    std::vector<Unit>& units = tUnits;
    std::vector<std::size_t>& nuclei = tNuclei;
    units.clear();
    nuclei.clear();
    std::size_t at = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (!pieces[k].text.empty())
            splitPiece(pieces[k], at, units);
        at += pieces[k].text.size();
    }
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].vowel)
            nuclei.push_back(i);
    if (mode == SyllableMode::Written && !nuclei.empty()) {
        const std::size_t mute = muteEnding(units);
        if (mute < units.size() && mute > nuclei.back())
            nuclei.push_back(mute);
    }
    for (std::size_t n = 1; n < nuclei.size(); ++n)
        starts.push_back(units[cutBetween(units, nuclei[n - 1], nuclei[n])].begin);
}

std::size_t silentEnding(const Piece* pieces, std::size_t count) {
    std::size_t k = count, from = 0;
    for (std::size_t i = 0; i < count; ++i)
        from += pieces[i].text.size();
    while (k > 0 && pieces[k - 1].sound.empty() && !pieces[k - 1].liaison) {
        --k;
        from -= pieces[k].text.size();
    }
    return k == count || k == 0 ? SpokenWord::npos : from;
}

void spokenWords(Engine& engine, std::string_view line, SyllableMode mode,
                 std::vector<SpokenWord>& out) {
    out.clear();
    const std::vector<Piece> pieces = engine.analyse(line);
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    for (std::size_t k = 0; k < pieces.size();) {
        if (pieces[k].kind != Piece::Kind::Letters) {
            at += pieces[k++].text.size();
            continue;
        }
        std::size_t end = k, bytes = 0;
        while (end < pieces.size() && pieces[end].kind == Piece::Kind::Letters)
            bytes += pieces[end++].text.size();
        SpokenWord w;
        w.begin = at;
        w.end = at + bytes;
        cutWord(&pieces[k], end - k, mode, starts);
        for (std::size_t s : starts)
            w.starts.push_back(at + s);
        const std::size_t silent = silentEnding(&pieces[k], end - k);
        w.silentFrom = silent == SpokenWord::npos ? silent : at + silent;
        out.push_back(std::move(w));
        at += bytes;
        k = end;
    }
}

std::vector<std::vector<std::string>> syllablesOfLine(Engine& engine, std::string_view line,
                                                      SyllableMode mode) {
    std::vector<SpokenWord> words;
    spokenWords(engine, line, mode, words);
    std::vector<std::vector<std::string>> out;
    for (const SpokenWord& w : words) {
        std::vector<std::string>& syllables = out.emplace_back();
        std::size_t from = w.begin;
        for (std::size_t s : w.starts) {
            syllables.emplace_back(line.substr(from, s - from));
            from = s;
        }
        syllables.emplace_back(line.substr(from, w.end - from));
    }
    return out;
}

} // namespace orvane::phonetics
