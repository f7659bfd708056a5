#include "phonetics/rules.h"

#include <algorithm>
#include <initializer_list>

namespace orvane::phonetics {

bool isVowelLetter(char32_t c) {
    return std::u32string_view(U"aeiouyàâäéèêëîïôöùûüÿœæ").find(c) != std::u32string_view::npos;
}

namespace {

using Parts = std::initializer_list<WordPiece>;

bool isFront(char32_t c) {
    return std::u32string_view(U"eiyéèêëîï").find(c) != std::u32string_view::npos;
}

// The place being read, and what is around it.
struct Here {
    std::u32string_view w;
    std::size_t i;
    const WordContext& context;
    std::vector<Option>& out;

    char32_t at(std::ptrdiff_t k) const {
        const std::ptrdiff_t j = std::ptrdiff_t(i) + k;
        return j >= 0 && j < std::ptrdiff_t(w.size()) ? w[std::size_t(j)] : 0;
    }
    bool is(std::u32string_view s) const { return w.substr(i, s.size()) == s; }
    bool vowel(std::ptrdiff_t k) const { return isVowelLetter(at(k)); }
    bool endAfter(std::size_t k) const { return i + k >= w.size(); }
    std::u32string_view rest(std::size_t k) const {
        return i + k >= w.size() ? std::u32string_view() : w.substr(i + k);
    }
    // The letter here ends the word, or only a plural s follows.
    bool final() const { return endAfter(1) || (rest(1) == U"s" && w[i] != U's'); }
    // A vowel, m or n at k+... makes no nasal: the letter after n or m at k.
    bool nasalBefore(std::size_t k) const {
        const char32_t c = at(std::ptrdiff_t(k));
        return c == 0 || (!isVowelLetter(c) && c != U'n' && c != U'm' && c != U'h');
    }
    // A vowel letter sounding before here (not the u of gu, qu).
    bool afterVowel() const {
        if (!vowel(-1))
            return false;
        return !(at(-1) == U'u' && (at(-2) == U'g' || at(-2) == U'q'));
    }
    bool vowelBefore() const {
        return std::any_of(w.begin(), w.begin() + std::ptrdiff_t(i), isVowelLetter);
    }
    void add(int rank, Parts parts) {
        Option& o = out.emplace_back();
        o.rank = rank;
        for (const WordPiece& p : parts)
            if (o.count < Option::kMostPieces)
                o.held[o.count++] = p;
    }
    void one(std::uint8_t length, const char* codes, int rank = 0) { add(rank, {{length, codes}}); }
};

void entOptions(Here& h) {
    const bool verbOnly = h.context.verb > 0;
    const bool nounOnly = h.context.verb < 0 || h.w.ends_with(U"emment") ||
                          h.w.ends_with(U"amment") || h.w.size() <= 4;
    // -uent of a noun or an adjective: un affluent, influent.
    const bool afterVowel =
        h.afterVowel() && h.at(-1) != U'i' && !(h.context.verb < 0 && h.at(-1) == U'u');
    if (!nounOnly || afterVowel)
        h.add(afterVowel || verbOnly ? 0 : 1, {{1, ""}, {1, ""}, {1, ""}});
    if (afterVowel || verbOnly)
        return;
    const bool venir = h.at(-1) == U'i' && (h.at(-2) == U'v' || h.at(-2) == U't');
    h.add(venir ? 1 : 0, {{2, "A"}, {1, ""}});
    if (h.at(-1) == U'i')
        h.add(venir ? 0 : 1, {{2, "I"}, {1, ""}});
}

// en, em: nasal, or e before a doubled or sounding n, m.
bool enOptions(Here& h) {
    if (h.rest(0) == U"ent")
        return entOptions(h), true;
    const char32_t after = h.at(2);
    if (!h.nasalBefore(2)) {
        if (after != h.at(1))
            return false;
        if (h.i == 0) {
            h.one(2, "A");
            // The prefix en- before n is [ɑ̃n] (ennui, enneigé, ennoblir), but for ennemi.
            if (after == U'm' || h.w.starts_with(U"ennemi") || h.w.starts_with(U"ennéa"))
                h.one(1, "E", 1);
        } else {
            const bool adverb = h.rest(0).starts_with(U"mment");
            h.one(1, adverb ? "a" : "E");
            h.one(1, adverb ? "E" : "a", 1);
        }
        return true;
    }
    const char32_t before = h.at(-1);
    // A final -em after a consonant is [ɛm]: totem, harem, tandem, idem.
    if (h.at(1) == U'm' && (h.endAfter(2) || h.rest(2) == U"s") && h.i > 0 &&
        !isVowelLetter(before))
        return h.add(0, {{1, "E"}, {1, "m"}}), true;
    if (before == U'i' || before == U'y' || before == U'é' || before == U'ï') {
        h.one(2, "I");
        h.one(2, "A", 1);
    } else if (h.endAfter(2) && h.i > 0 && !isVowelLetter(before) && !h.w.ends_with(U"examen")) {
        // A final -en after a consonant is [ɛn]: pollen, lichen, abdomen,
        // spécimen, gluten (examen is a correction).
        h.add(0, {{1, "E"}, {1, "n"}});
    } else if (h.endAfter(2) && h.i > 0) {
        h.one(2, "A");
        h.one(2, "I", 1);
        h.add(2, {{1, "E"}, {1, "n"}});
    } else {
        h.one(2, "A");
    }
    return true;
}

// An e on its own: silent, [ə] or [ɛ] by the letters after it.
void eAlone(Here& h) {
    const char32_t c1 = h.at(1), c2 = h.at(2);
    if (h.endAfter(1))
        return h.one(1, h.vowelBefore() ? "" : "@");
    if (h.at(-1) == U'g' && std::u32string_view(U"aoâô").find(c1) != std::u32string_view::npos)
        return h.one(1, "");
    if (h.afterVowel()) {
        const bool closed = !isVowelLetter(c1) && (c2 == 0 || (!isVowelLetter(c2) && c2 != U's'));
        return h.one(1, closed ? "E" : "");
    }
    if (c1 == U'x' || isVowelLetter(c1))
        return h.one(1, "E");
    if (c2 == 0)
        return h.one(1, "E");
    if (c1 == c2) {
        // dessus, ressembler: [ə]; dessert, dessin: [e].
        const bool prefix =
            c1 == U's' && ((h.i == 1 && (h.at(-1) == U'd' || h.at(-1) == U'r')) ||
                           (h.at(-1) == U'd' && (h.rest(1) == U"ssus" || h.rest(1) == U"ssous")));
        h.one(1, prefix ? "@" : "E");
        if (prefix)
            h.one(1, "E", 1);
        return;
    }
    // No French word opens on [ə]: a name or a capital without its accent
    // (Elias, Eva, Etienne, Eglantine, ECOLE) says [e].
    const char* open = h.i == 0 ? "e" : "@";
    if (isVowelLetter(c2))
        return h.one(1, open);
    const std::u32string_view pair = h.w.substr(h.i + 1, 2);
    const bool digraph = pair == U"ch" || pair == U"ph" || pair == U"th" || pair == U"gn";
    const bool cluster = (c2 == U'r' || c2 == U'l') &&
                         std::u32string_view(U"bcdfgkptv").find(c1) != std::u32string_view::npos;
    if ((digraph || cluster) && isVowelLetter(h.at(3)))
        return h.one(1, open);
    h.one(1, "E");
}

// A final e with a silent consonant after it: -er, -ez, -et, -ed, -es.
bool eFinal(Here& h) {
    const std::u32string_view r = h.rest(1);
    const bool other = h.vowelBefore();
    if (r == U"r" || r == U"rs") {
        // -er: a verb or a trade, but [ɛʁ] in short words (mer, hiver).
        const bool open = h.w.size() <= 6;
        if (other || !open)
            h.add(0, {{1, "e"}, {1, ""}});
        if (!other || open)
            h.add(other ? 1 : 0, {{1, "E"}, {1, "R"}});
        return true;
    }
    // -ed after a consonant is [ɛd]: Alfred, Mohamed (but pied, assied).
    if ((r == U"d" || r == U"ds") && h.i > 0 && !isVowelLetter(h.at(-1))) {
        h.add(0, {{1, "E"}, {1, "d"}});
        return true;
    }
    if (r == U"z" || r == U"d" || r == U"ds") {
        h.add(0, {{1, "e"}, {1, ""}});
        return true;
    }
    if (r == U"t" || r == U"ts") {
        h.add(0, {{1, "E"}, {1, ""}});
        h.add(1, {{1, "E"}, {1, "t"}});
        return true;
    }
    if (r == U"s") {
        h.one(1, other ? "" : "e");
        return true;
    }
    return false;
}

void eOptions(Here& h) {
    if (h.is(U"eau"))
        return h.one(3, "o");
    // The forms of « avoir » in eu-: eu, eue, eus, eut, eûmes, eurent: [y].
    if (h.i == 0 && (h.is(U"eu") || h.is(U"eû")) &&
        (h.endAfter(2) || h.rest(2) == U"e" || h.rest(2) == U"s" || h.rest(2) == U"es" ||
         h.rest(2) == U"t" || h.rest(2) == U"rent" || h.rest(2) == U"mes" || h.rest(2) == U"tes"))
        return h.one(2, "y");
    if (h.is(U"eu") || h.is(U"eû")) {
        const std::u32string_view r = h.rest(2);
        const bool closed = !r.empty() && r != U"s" && r != U"x" && r != U"t" && r != U"se" &&
                            r != U"ses" && r != U"te" && r != U"tes" && r != U"d" && r != U"ds";
        return h.one(2, closed ? "9" : "2");
    }
    if ((h.is(U"ein") || h.is(U"eim")) && h.nasalBefore(3))
        return h.one(3, "I");
    if (h.is(U"ei"))
        return (h.is(U"eil") && (h.endAfter(3) || h.rest(3) == U"s")) || h.is(U"eill")
                   ? h.one(1, "E")
                   : h.one(2, "E");
    if (h.is(U"ey"))
        return h.vowel(2) ? h.one(2, "Ej") : h.one(2, "E");
    // The [a] of « solennel », « solennité ».
    if (h.i == 3 && h.w.starts_with(U"solenn"))
        return h.one(1, "a");
    // The silent e of « asseoir », « surseoir »: s then eoi.
    if (h.is(U"eoi") && h.at(-1) == U's')
        return h.one(1, "");
    if (h.i == 0 && (h.w.starts_with(U"eniv") || h.w.starts_with(U"enorgueil")))
        return h.one(2, "An"); // en- before a vowel: [ɑ̃n]
    // [ɛ̃] of pentagone, appendice.
    if ((h.i == 1 && h.w.starts_with(U"penta")) || (h.i == 3 && h.w.starts_with(U"appendic")))
        return h.one(2, "I");
    if ((h.is(U"en") || h.is(U"em")) && enOptions(h))
        return;
    if (eFinal(h))
        return;
    eAlone(h);
}

void aOptions(Here& h) {
    if (h.is(U"au"))
        return h.one(2, "o");
    if ((h.is(U"ain") || h.is(U"aim")) && h.nasalBefore(3))
        return h.one(3, "I");
    if ((h.is(U"ail") && (h.endAfter(3) || h.rest(3) == U"s")) || h.is(U"aill"))
        return h.one(1, "a");
    // The ai of « faisons », « bienfaisant », « faisan »: [ə].
    if (h.is(U"ais") && h.at(-1) == U'f' && h.vowel(3))
        return h.one(2, "@");
    if (h.is(U"ai") || h.is(U"aî"))
        return h.one(2, "E");
    if (h.is(U"ay"))
        return h.vowel(2) ? h.one(2, "Ej") : h.one(2, "E");
    if (h.is(U"aon") && (h.endAfter(3) || h.rest(3) == U"s"))
        return h.one(3, "A");
    // am before s is no nasal: hamster, Ramsès, Amsterdam; nor a final -am
    // after a consonant: tram, islam, macadam, Sam, William (but Adam, dam).
    const bool finalAm = h.is(U"am") && (h.endAfter(2) || h.rest(2) == U"s") && h.i > 0 &&
                         !h.vowel(-1) && h.w != U"adam" && h.w != U"dam";
    if (h.is(U"ams") || finalAm)
        return h.add(0, {{1, "a"}, {1, "m"}});
    if ((h.is(U"an") || h.is(U"am")) && h.nasalBefore(2))
        return h.one(2, "A");
    h.one(1, "a");
}

void oOptions(Here& h) {
    if (h.is(U"oin") && h.nasalBefore(3))
        return h.one(3, "wI");
    if (h.is(U"oi") || h.is(U"oî"))
        return h.one(2, "wa");
    if (h.is(U"oy"))
        return h.vowel(2) ? h.one(2, "waj") : h.one(2, "wa");
    if (h.is(U"ou") || h.is(U"où") || h.is(U"oû")) {
        const std::u32string_view r = h.rest(3);
        const bool glide = h.vowel(2) && !h.rest(2).starts_with(U"ill") && !(h.rest(2) == U"il") &&
                           !(h.at(2) == U'e' && (r.empty() || r == U"s" || r == U"nt"));
        return h.one(2, glide ? "w" : "u");
    }
    if (h.is(U"oei"))
        return h.one(2, "9");
    if (h.is(U"oeu"))
        return h.one(3, h.endAfter(3) ? "2" : "9");
    if (h.is(U"oel") || h.is(U"oêl"))
        return h.one(2, "wa");
    if ((h.is(U"on") || h.is(U"om")) && h.nasalBefore(2))
        return h.one(2, "U");
    if (h.is(U"ow") && (h.endAfter(2) || h.rest(2) == U"s") && h.i > 0) // bungalow, show, slow: [o]
        return h.one(2, "o");
    // oo is two vowels in French words: coopérer, incoordination, zoologie,
    // épizootie, zoo, oolithe, alcool; [u] in the loanwords (cool, look,
    // footing, zoom, bazooka, scooter, cookie).
    if (h.is(U"oo")) {
        const char32_t b1 = h.at(-1), a2 = h.at(2);
        const bool coPrefix = b1 == U'c' && a2 != U'l' && a2 != U'k' && // but cool, cookie
                              (h.i == 1 || h.w.substr(0, h.i - 1).ends_with(U"in"));
        const bool french = h.i == 0 || coPrefix || (h.i == 1 && b1 == U'n') ||
                            (b1 == U'z' && a2 != U'k' && a2 != U'm') ||
                            h.w.find(U"alcoo") != std::u32string_view::npos;
        if (!french)
            return h.one(2, "u");
        h.one(2, "o");
        return h.one(1, "o", 1);
    }
    const std::u32string_view r = h.rest(1);
    const bool open = !r.empty() && r != U"s" && r != U"t" && r != U"ts" && r != U"x" &&
                      r != U"p" && r != U"ps" && r != U"d" && r != U"ds" && !r.starts_with(U"se") &&
                      !r.starts_with(U"tion");
    h.one(1, h.at(0) == U'ô' || !open ? "o" : "O");
}

void oeOptions(Here& h) {
    if (h.is(U"œu"))
        return h.one(2, h.endAfter(2) || h.rest(2) == U"fs" ? "2" : "9");
    h.one(1, h.at(1) == U'i' ? "9" : "e");
}

void uOptions(Here& h) {
    if ((h.is(U"un") || h.is(U"um")) && h.nasalBefore(2)) {
        if (h.is(U"um") && h.endAfter(2) && h.i > 0) {
            h.one(2, "Om");
            return h.one(2, "Y", 1);
        }
        return h.one(2, "Y");
    }
    if (h.is(U"uei") && (h.at(-1) == U'c' || h.at(-1) == U'g'))
        return h.one(2, "9");
    if (h.is(U"uy") && h.vowel(2))
        return h.one(2, "Hij");
    h.one(1, h.at(1) == U'i' || h.at(1) == U'î' ? "H" : "y");
}

void iOptions(Here& h) {
    if (h.is(U"ing") && (h.endAfter(3) || h.rest(3) == U"s")) {
        h.one(1, "i");
        return h.one(2, "I", 1);
    }
    // No French word ends in a nasal -im after a consonant: Karim, intérim.
    if (h.is(U"im") && h.endAfter(2) && h.i > 0 && !h.vowel(-1))
        return h.add(0, {{1, "i"}, {1, "m"}});
    // (but haï, and héroï-comique, are said [ai], [ɔi]).
    if (h.at(0) == U'ï' && h.endAfter(1) && (h.at(-1) == U'a' || h.at(-1) == U'o') && h.i >= 2 &&
        h.w != U"haï" && !h.w.starts_with(U"héroï"))
        return h.one(1, "j"); // bonsaï, samouraï, Hanoï
    if ((h.is(U"in") || h.is(U"im") || h.is(U"ïn") || h.is(U"ïm") || h.is(U"în")) &&
        h.nasalBefore(2)) // qu'il vînt, tînt
        return h.one(2, "I");
    // ï between two vowels is [j] (aïeul, païen, aïe), but [i] after ou (ouïe).
    if (h.at(0) == U'ï' && h.afterVowel() && h.vowel(1))
        return h.one(1, h.at(-1) == U'u' && h.at(-2) == U'o' ? "i" : "j");
    if (h.is(U"ill") && h.i > 0) {
        if (h.afterVowel() && !(h.at(-1) == U'u' && h.at(-2) != U'o' && h.at(-2) != U'e'))
            return h.one(3, "j");
        h.one(3, "ij");
        return h.one(3, "il", 1);
    }
    if (h.is(U"il") && (h.endAfter(2) || h.rest(2) == U"s") && h.afterVowel())
        return h.one(2, "j");
    if (h.at(0) != U'i' || !h.vowel(1))
        return h.one(1, "i");
    const std::u32string_view r = h.rest(2);
    if (h.at(1) == U'e' && (r.empty() || r == U"s"))
        return h.one(1, "i");
    if (h.at(1) == U'e' && r == U"nt" && h.context.verb > 0) // ils rient, ils étudient
        return h.one(1, "i");
    if (h.at(1) == U'e' && r == U"nt") { // vient, but rient, crient
        h.one(1, "j");
        return h.one(1, "i", 1);
    }
    const bool cluster =
        (h.at(-1) == U'r' || h.at(-1) == U'l') && h.i >= 2 && !h.vowel(-2) && h.at(-2) != h.at(-1);
    h.one(1, cluster ? "i" : "j");
}

void yOptions(Here& h) {
    if ((h.is(U"yn") || h.is(U"ym")) && h.nasalBefore(2))
        return h.one(2, "I");
    // A y that opens the word before a vowel, after a silent h too: « yeux »,
    // « hyène ».
    const bool opens = h.i == 0 || (h.i == 1 && h.at(-1) == U'h');
    h.one(1, opens && h.vowel(1) ? "j" : "i");
}

// A consonant that may be silent at the end of the word: the usual reading
// first.
void finalConsonant(Here& h, const char* sound, bool silentFirst) {
    h.one(1, silentFirst ? "" : sound);
    h.one(1, silentFirst ? sound : "", 1);
}

void cOptions(Here& h) {
    const char32_t c1 = h.at(1), c2 = h.at(2);
    if (c1 == U'h') {
        if (c2 == U'r' || c2 == U'l' || (c2 != 0 && !isVowelLetter(c2)))
            return h.one(2, "k");
        // chaos, chaotique, choléra: [k].
        if (h.rest(2).starts_with(U"ao") || h.rest(2).starts_with(U"olé"))
            return h.one(2, "k");
        h.one(2, "S");
        // Words from Greek: écho, chorale, chœur, orchidée, psychologue.
        if (c2 == U'o' || c2 == U'œ' || c2 == U'ô' || h.at(-1) == U'r' || h.at(-1) == U'y')
            h.one(2, "k", 1);
        return;
    }
    if (c1 == U'k')
        return h.one(2, "k");
    if (c1 == U'c')
        return h.one(2, isFront(c2) ? "ks" : "k");
    if (h.at(0) == U'ç' || isFront(c1))
        return h.one(1, "s");
    if (h.i == 2 && h.w.starts_with(U"second")) // second, secondaire: [g]
        return h.one(1, "g");
    if (h.final() || h.rest(1) == U"t" || h.rest(1) == U"ts")
        return finalConsonant(h, "k", h.at(-1) == U'n');
    h.one(1, "k");
}

void gOptions(Here& h) {
    const char32_t c1 = h.at(1), c2 = h.at(2);
    // [gn] of learned words: gnou, gnome, stagnant, diagnostic, agnostique.
    if (c1 == U'n' && (h.i == 0 || h.w.starts_with(U"stagn") || h.w.starts_with(U"diagn") ||
                       h.w.starts_with(U"agnost")))
        return h.one(1, "g");
    if (c1 == U'n')
        return h.one(2, "J");
    // The silent g of vingtième, doigté.
    if (c1 == U't' &&
        ((h.at(-1) == U'n' && h.at(-2) == U'i') || (h.at(-1) == U'i' && h.at(-2) == U'o')))
        return h.one(1, "");
    if (h.rest(1).starts_with(U"ueil"))
        return h.one(1, "g");
    if (c1 == U'u' && c2 == U'ë') // aiguë, ambiguë: the u sounds, the ë does not
        return h.one(1, "g");
    // aiguille, aiguiser, linguiste: the u is heard, [gɥ].
    if (c1 == U'u' && c2 == U'i' &&
        ((h.i == 2 && h.w.starts_with(U"aigu")) || (h.i == 3 && h.w.starts_with(U"lingu"))))
        return h.one(2, "gH");
    if (c1 == U'u' && isFront(c2))
        return h.one(2, "g");
    if (c1 == U'u' && (c2 == U'a' || c2 == U'â')) {
        h.one(2, "g");
        return h.one(2, "gw", 1);
    }
    if (c1 == U'u' && c2 == U'o')
        return h.one(2, "g");
    // gg before e, i is [gʒ] in suggérer, autosuggestion, and before ia, io
    // (loggia, appoggiature); [g] in the loanwords: legging, nuggets, buggy.
    if (c1 == U'g') {
        const bool soft = h.w.find(U"sugg") != std::u32string_view::npos ||
                          (c2 == U'i' && (h.at(3) == U'a' || h.at(3) == U'o'));
        return h.one(2, isFront(c2) && soft ? "gZ" : "g");
    }
    if (isFront(c1))
        return h.one(1, "Z");
    if (h.final())
        return finalConsonant(h, "g", true);
    h.one(1, "g");
}

// A final s heard in learned words by their ending: cumulus, typhus,
// processus, consensus, plexus, cactus, prospectus, lotus, détritus, crocus,
// rébus; cosmos, pathos. Silent in a plural or a participle
// in -u: voulus, vêtus, battus, pointus, vaincus, dessus, bossus.
bool learnedFinalS(std::u32string_view w) {
    if (w.size() < 5)
        return false;
    const std::u32string_view stem = w.substr(0, w.size() - 2);
    const char32_t last = stem.back(), prev = stem[stem.size() - 2];
    const char32_t third = stem.size() >= 3 ? stem[stem.size() - 3] : 0;
    if (w.ends_with(U"eps") || w.ends_with(U"tlas")) // biceps, triceps, forceps; atlas
        return true;
    // Not -nos, -mos in general: pianos, dominos, dynamos are plurals.
    if (w.ends_with(U"os"))
        return w.ends_with(U"thos") || w.ends_with(U"smos");
    if (!w.ends_with(U"us"))
        return false;
    if (stem.ends_with(U"ul"))
        return prev == U'u' && third != U'o';
    if (stem.ends_with(U"ph") || stem.ends_with(U"cess") || stem.ends_with(U"ns") || last == U'x' ||
        stem.ends_with(U"ct") || stem.ends_with(U"pt") || stem.ends_with(U"éb"))
        return true;
    const bool loneVowel = isVowelLetter(prev) && prev != U'ê' && !isVowelLetter(third);
    return (last == U't' || last == U'c') && loneVowel;
}

// An s between vowels that starts the second word of a compound: [s]
// (parasol, tournesol, vraisemblable, contresens, soubresaut, asymétrie).
bool compoundS(const Here& h) {
    struct Compound {
        std::u32string_view first, second;
    };
    static const Compound compounds[] = {
        {U"para", U"sol"},  {U"tourne", U"sol"},  {U"entre", U"sol"}, {U"contre", U"sens"},
        {U"vrai", U"semb"}, {U"soubre", U"saut"}, {U"a", U"sym"},     {U"a", U"soc"},
        {U"anti", U"s"},    {U"pré", U"séance"},  {U"pré", U"supp"},  {U"re", U"surg"}};
    for (const Compound& c : compounds)
        if (h.i == c.first.size() && h.w.starts_with(c.first) && h.rest(0).starts_with(c.second))
            return true;
    return false;
}

void sOptions(Here& h) {
    const char32_t c1 = h.at(1);
    if (c1 == U's')
        return h.one(2, "s");
    if (h.is(U"sch"))
        return h.one(3, "S");
    if (c1 == U'h')
        return h.one(2, "S");
    if (c1 == U'c' && isFront(h.at(2)))
        return h.one(2, "s");
    if (h.endAfter(1)) {
        // Sounding only after a lone vowel (bus, tennis, hélas, os) or in
        // ours, mars; silent after a vowel group, a nasal or an e.
        const char32_t b1 = h.at(-1), b2 = h.at(-2);
        // (bonus, terminus, cosmos: n, m before u, o make no nasal there).
        const bool nasalLike = (b2 == U'n' || b2 == U'm') && b1 != U'u' && b1 != U'o';
        const bool lone = (std::u32string_view(U"uiaoïy").find(b1) != std::u32string_view::npos &&
                           !isVowelLetter(b2) && !nasalLike) ||
                          (b1 == U'r' && (b2 == U'u' || b2 == U'a'));
        if (learnedFinalS(h.w))
            return h.one(1, "s");
        return lone ? finalConsonant(h, "s", true) : h.one(1, "");
    }
    if (h.i > 0 && h.afterVowel() && isVowelLetter(c1) && !compoundS(h))
        return h.one(1, "z");
    h.one(1, "s");
}

void tOptions(Here& h) {
    const char32_t c1 = h.at(1);
    if (c1 == U't' || c1 == U'h')
        return h.one(2, "t");
    if (c1 == U'i' && h.vowel(2) && h.i > 0) {
        if (h.at(-1) == U's' || h.at(-1) == U'x')
            return h.one(1, "t");
        if (h.is(U"tien") && h.at(-1) == U'p') // égyptien: [s]
            return h.one(1, "s");
        if (h.is(U"tième")) // huitième, centième: [t]
            return h.one(1, "t");
        // -tie of learned nouns is [si]: démocratie, péripétie, prophétie,
        // calvitie (but sortie, ortie, rôtie, bâtie, aplatie, lotie).
        const std::u32string_view r = h.rest(0);
        const char32_t b1 = h.at(-1);
        if ((r == U"tie" || r == U"ties") &&
            (h.w.ends_with(U"cratie") || h.w.ends_with(U"craties") || b1 == U'é' ||
             (b1 == U'i' && !h.vowel(-2))))
            return h.one(1, "s");
        if (h.is(U"tion")) {
            if (h.context.verb > 0 && h.rest(0) == U"tions")
                return h.one(1, "t");
            return h.one(1, "s");
        }
        h.one(1, "t");
        return h.one(1, "s", 1);
    }
    if (h.final()) {
        // Sounding in short words after a lone vowel (net, but, dot), and
        // after c, s (direct, ouest); silent after a vowel group or a nasal.
        const char32_t b1 = h.at(-1), b2 = h.at(-2);
        const bool lone = isVowelLetter(b1) && !isVowelLetter(b2) && h.w.size() <= 5;
        // One syllable in -ut: [t] in but, brut, chut, zut; silent in the
        // passé simple: il fut, put, sut, but, dut, lut, crut, plut (and in
        // début, salut).
        if (b1 == U'u' && !isVowelLetter(b2) &&
            std::none_of(h.w.begin(), h.w.begin() + std::ptrdiff_t(h.i) - 1, isVowelLetter)) {
            const std::u32string_view one = h.w.substr(0, h.i + 1); // buts, bruts
            const bool heard = one == U"but" || one == U"brut" || one == U"chut" || one == U"zut" ||
                               one == U"rut" || one == U"ut";
            return h.one(1, heard && h.context.verb <= 0 ? "t" : "");
        }
        return lone || b1 == U'c' || b1 == U's' ? finalConsonant(h, "t", true) : h.one(1, "");
    }
    h.one(1, "t");
}

void xOptions(Here& h) {
    if (h.i == 0)
        return h.one(1, "ks");
    const bool exStart = (h.i == 1 && h.at(-1) == U'e') ||
                         (h.i == 3 && (h.w.starts_with(U"inex") || h.w.starts_with(U"hex")));
    if (exStart && (h.vowel(1) || h.at(1) == U'h'))
        return h.one(1, "gz");
    if (h.endAfter(1)) {
        h.one(1, "");
        h.one(1, "ks", 1);
        return h.one(1, "s", 2);
    }
    if (h.at(1) == U'c' && isFront(h.at(2))) {
        h.one(1, "k");
        return h.one(1, "ks", 1);
    }
    if (!h.vowel(1))
        return h.one(1, "ks");
    h.one(1, "ks");
    h.one(1, "gz", 1);
    h.one(1, "z", 2);
    h.one(1, "s", 3);
}

// The consonants that are simple: doubled or not, sometimes silent at the end.
void simpleConsonant(Here& h) {
    const char32_t c = h.at(0), c1 = h.at(1);
    static const std::u32string_view letters = U"bdfjklmnpqrvwz";
    static const char* const sounds[] = {"b", "d", "f", "Z", "k", "l", "m",
                                         "n", "p", "k", "R", "v", "w", "z"};
    const std::size_t k = letters.find(c);
    if (k == std::u32string_view::npos)
        return h.one(1, "");
    const char* sound = sounds[std::min<std::size_t>(k, 13)];
    if (c == U'p' && c1 == U'h')
        return h.one(2, "f");
    if (c == U'r' && c1 == U'h')
        return h.one(2, "R");
    if (c == U'q' && c1 == U'u') {
        h.one(2, "k");
        // [kw] in aquarium, équateur, quatuor, adéquat.
        if (h.at(2) == U'a' && (h.i == 0 || h.at(-1) == U'a' || h.at(-1) == U'é'))
            h.one(2, "kw", 1);
        return;
    }
    if (c == U'n' && c1 == U'g' && h.at(-1) == U'i' && (h.endAfter(2) || h.rest(2) == U"s"))
        return h.one(2, "N");
    if (c == U'w') {
        h.one(1, "w");
        return h.one(1, "v", 1);
    }
    if (c1 == c && c != U'w')
        return h.one(2, sound);
    // The silent m of « automne », « condamner », « damner ».
    if (c == U'm' && c1 == U'n' && h.i >= 2 && (h.at(-1) == U'a' || h.at(-1) == U'o') &&
        (h.at(-2) == U'd' || h.at(-2) == U't'))
        return h.one(1, "");
    // biceps, triceps, forceps: the p and the s are heard.
    if (c == U'p' && h.at(-1) == U'e' && h.rest(1) == U"s")
        return h.one(1, "p");
    const bool mayBeSilent = c == U'd' || c == U'p' || c == U'z' || c == U'f' || c == U'l';
    if (mayBeSilent && h.final())
        return finalConsonant(h, sound, c == U'd' || c == U'p' || c == U'z');
    // The silent p of « compter », « dompter », « prompt », « sculpter »,
    // « baptiser ».
    if (c == U'p' && c1 == U't' &&
        ((h.at(-1) == U'm' && h.at(-2) == U'o') || (h.at(-1) == U'a' && h.at(-2) == U'b') ||
         (h.at(-1) == U'l' && h.at(-2) == U'u' && h.at(-3) == U'c')))
        return h.one(1, "");
    if (c == U'p' && h.at(-1) == U'm' && !h.vowel(1))
        return finalConsonant(h, sound, true);
    h.one(1, sound);
}

} // namespace

void optionsAt(std::u32string_view w, std::size_t i, const WordContext& context,
               std::vector<Option>& out) {
    out.clear();
    Here h{w, i, context, out};
    const char32_t c = w[i];
    switch (c) {
    case U'e':
        eOptions(h);
        break;
    case U'é':
        h.one(1, "e");
        break;
    case U'ë':
        h.one(1, h.at(-1) == U'u' && h.at(-2) == U'g' ? "" : "E");
        break;
    case U'è':
    case U'ê':
        h.one(1, "E");
        break;
    case U'a':
    case U'à':
    case U'â':
    case U'ä':
        aOptions(h);
        break;
    case U'o':
    case U'ô':
    case U'ö':
        oOptions(h);
        break;
    case U'œ':
        oeOptions(h);
        break;
    case U'æ':
        h.one(1, "e");
        break;
    case U'u':
    case U'ù':
    case U'û':
    case U'ü':
        uOptions(h);
        break;
    case U'i':
    case U'î':
    case U'ï':
        iOptions(h);
        break;
    case U'y':
    case U'ÿ':
        yOptions(h);
        break;
    case U'c':
    case U'ç':
        cOptions(h);
        break;
    case U'g':
        gOptions(h);
        break;
    case U'h':
        h.one(1, "");
        break;
    case U's':
        sOptions(h);
        break;
    case U't':
        tOptions(h);
        break;
    case U'x':
        xOptions(h);
        break;
    default:
        simpleConsonant(h);
        break;
    }
    // Stable, by rank, without std::stable_sort's buffer: a letter has a few options.
    for (std::size_t k = 1; k < out.size(); ++k)
        for (std::size_t j = k; j > 0 && out[j].rank < out[j - 1].rank; --j)
            std::swap(out[j], out[j - 1]); // short strings: no allocation
}

} // namespace orvane::phonetics
