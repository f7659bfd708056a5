#include "phonetics/context.h"

#include "phonetics/sounds.h"

#include <initializer_list>
#include <unordered_map>

namespace orvane::phonetics {

namespace {

const Words kPluralDeterminers = {U"les",      U"des",       U"mes",      U"tes",   U"ses",
                                  U"ces",      U"nos",       U"vos",      U"leurs", U"aux",
                                  U"quelques", U"plusieurs", U"certains", U"deux",  U"trois"};
const Words kDeterminers = {
    U"le",        U"la",    U"l",     U"un",     U"une",    U"du",    U"au",     U"ce",
    U"cet",       U"cette", U"mon",   U"ton",    U"son",    U"ma",    U"ta",     U"sa",
    U"notre",     U"votre", U"leur",  U"quel",   U"quelle", U"les",   U"des",    U"mes",
    U"tes",       U"ses",   U"ces",   U"nos",    U"vos",    U"leurs", U"aux",    U"quelques",
    U"plusieurs", U"deux",  U"trois", U"chaque", U"aucun",  U"quels", U"quelles"};
const Words kSingularDeterminers = {U"le", U"la",    U"l",     U"un",     U"une",  U"du", U"au",
                                    U"ce", U"cet",   U"mon",   U"ton",    U"son",  U"ma", U"ta",
                                    U"sa", U"notre", U"votre", U"chaque", U"cette"};
const Words kNumbers = {U"zéro",   U"un",       U"deux",      U"trois",    U"quatre", U"cinq",
                        U"six",    U"sept",     U"huit",      U"neuf",     U"dix",    U"onze",
                        U"douze",  U"treize",   U"quatorze",  U"quinze",   U"seize",  U"vingt",
                        U"trente", U"quarante", U"cinquante", U"soixante", U"cent",   U"mille"};
const Words kSubjects = {U"ils", U"elles", U"qui", U"ne", U"n", U"se",
                         U"s",   U"me",    U"m",   U"te", U"y", U"qu"};

// The pieces of a written form, parsed once.
const WordPieces& form(const char32_t* written) {
    static std::unordered_map<const char32_t*, WordPieces> forms;
    auto it = forms.find(written);
    if (it == forms.end())
        it = forms.emplace(written, parsePieces(written)).first;
    return it->second;
}

struct Around {
    std::u32string_view text;
    const std::vector<Word>& words;
    std::size_t k;

    std::u32string_view word(std::ptrdiff_t d) const {
        const std::ptrdiff_t j = std::ptrdiff_t(k) + d;
        return j >= 0 && j < std::ptrdiff_t(words.size())
                   ? std::u32string_view(words[std::size_t(j)].lower)
                   : std::u32string_view();
    }
    // The characters between word k+d and the one after it.
    std::u32string_view gapAfter(std::ptrdiff_t d) const {
        const std::ptrdiff_t j = std::ptrdiff_t(k) + d;
        if (j < 0 || j >= std::ptrdiff_t(words.size()))
            return {};
        const std::size_t from = words[std::size_t(j)].end;
        const std::size_t to =
            std::size_t(j) + 1 < words.size() ? words[std::size_t(j) + 1].begin : text.size();
        return text.substr(from, to - from);
    }
    bool joinedAfter(std::ptrdiff_t d) const {
        const std::u32string_view g = gapAfter(d);
        if (g.empty() || !word(d + 1).data())
            return false;
        for (char32_t c : g)
            if (c != U' ' && c != U'\t' && c != 0xA0 && c != U'\'' && c != U'’')
                return false;
        return true;
    }
    bool capital() const {
        const char32_t c = text[words[k].begin];
        return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == U'Œ';
    }
    // The first word of its sentence: after nothing, or after . ! ? … « —
    bool startsSentence() const {
        if (k == 0)
            return true;
        for (char32_t c : gapAfter(-1))
            if (std::u32string_view(U".!?…«»—:\"").find(c) != std::u32string_view::npos)
                return true;
        return false;
    }
    bool elided() const {
        const std::u32string_view g = gapAfter(0);
        return g.size() == 1 && (g[0] == U'\'' || g[0] == U'’') && k + 1 < words.size();
    }
};

bool pluralNounAt(const Around& a, std::ptrdiff_t d) {
    const std::u32string_view w = a.word(d);
    if (!w.ends_with(U"s") && !w.ends_with(U"x"))
        return false;
    return among(a.word(d - 1), kPluralDeterminers) || among(a.word(d - 2), kPluralDeterminers);
}

// A plural noun subject ends at word d: « les poules couvent », or with its
// complement, « les poules du voisin couvent », « les enfants de la ville ».
bool pluralSubject(const Around& a, std::ptrdiff_t d) {
    if (d == -1)
        return pluralNounAt(a, -1);
    const std::u32string_view link = a.word(d);
    if (d == -2 && among(link, {U"du", U"des", U"d", U"aux"}))
        return pluralNounAt(a, -3);
    if (d == -3 && link == U"de" && among(a.word(-2), {U"la", U"l"}))
        return pluralNounAt(a, -4);
    return false;
}

signed char verbHint(const Around& a) {
    const std::u32string_view w = a.word(0);
    // « il but », « elle le but »: boire, [by]; « le but »: the noun.
    if (w == U"but" && a.joinedAfter(-1)) {
        const std::u32string_view p1 = a.word(-1), p2 = a.word(-2);
        const Words subjects = {U"il",  U"elle", U"on", U"qui", U"ne", U"n",  U"y", U"en",
                                U"lui", U"leur", U"me", U"m",   U"te", U"se", U"s"};
        const bool object =
            among(p1, {U"le", U"la", U"l", U"les"}) &&
            among(p2, {U"il", U"elle", U"on", U"qui", U"ne", U"n", U"je", U"j", U"tu"});
        return among(p1, subjects) || object ? 1 : 0;
    }
    if (!w.ends_with(U"ent") && !w.ends_with(U"tions"))
        return 0;
    if (!a.joinedAfter(-1))
        return 0;
    const std::u32string_view p1 = a.word(-1), p2 = a.word(-2);
    const Words objects = {U"ne", U"n", U"les", U"leur", U"lui", U"le", U"la", U"l", U"en", U"y"};
    if (w.ends_with(U"tions")) // nous portions, nous ne les portions
        return p1 == U"nous" || (p2 == U"nous" && among(p1, objects)) ||
                       (a.word(-3) == U"nous" && among(p2, objects) && among(p1, objects))
                   ? 1
                   : 0;
    // No verb ends in -ement, -ément: adverbs and nouns (lentement, justement).
    if (w.ends_with(U"ement") || w.ends_with(U"ément") || among(w, {U"souvent", U"comment"}))
        return -1;
    // venir, tenir: « qui vient », « il ne tient pas »: -ient is [jɛ̃] but
    // after ils, elles (« ils convient »).
    const Words plainObjects = {U"nous", U"vous", U"les", U"leur", U"me", U"te", U"se", U"en"};
    if ((w.ends_with(U"vient") || w.ends_with(U"tient")) && !among(p1, {U"ils", U"elles"}) &&
        !(among(p1, plainObjects) && among(p2, {U"ils", U"elles"})))
        return -1;
    // After être and the like, an adjective: « il est négligent ».
    if (among(p1,
              {U"est", U"sont", U"suis", U"es", U"êtes", U"était", U"étaient", U"sera", U"seront",
               U"reste", U"restent", U"semble", U"semblent", U"devient", U"deviennent"}))
        return -1;
    if (among(p1, {U"les", U"la", U"le", U"l", U"leur", U"lui", U"nous", U"vous", U"en"}) &&
        among(p2, {U"ils", U"elles", U"qui", U"ne", U"n"}))
        return 1;
    if (among(p1, kSubjects))
        return 1;
    // « plusieurs », « certains » are pronouns too: « plusieurs partent », but
    // « plusieurs parents »; the word itself decides.
    if (among(p1, {U"plusieurs", U"certains", U"certaines"}))
        return 0;
    if (among(p1, kDeterminers) || among(p1, {U"d", U"très", U"si", U"plus", U"trop", U"bien"}))
        return -1;
    if (pluralSubject(a, -1) || pluralSubject(a, -2) || pluralSubject(a, -3))
        return 1;
    // After a singular noun that is no complement, an adjective: « un élève
    // négligent » (but « le chat et le chien mangent », « les enfants de ma
    // sœur dansent », « la plupart mangent »).
    const Words links = {U"et",  U"ou",  U"de",   U"d",    U"du",   U"des",
                         U"à",   U"au",  U"aux",  U"avec", U"sans", U"pour",
                         U"par", U"sur", U"sous", U"chez", U"dans"};
    // A determiner after it shows a verb before its subject: « le long du chemin
    // poussent des fleurs ».
    if (among(p2, kSingularDeterminers) && p1 != U"plupart" && !among(a.word(-3), links) &&
        !among(a.word(1), kDeterminers))
        return -1;
    return 0;
}

const WordPieces* plusForm(const Around& a) {
    static const char32_t* const silent = U"p=p l=l u=y s=";
    static const char32_t* const sounding = U"p=p l=l u=y s=s";
    const std::u32string_view p1 = a.word(-1), next = a.word(1);
    for (std::ptrdiff_t d = -1; d >= -3; --d)
        if (among(a.word(d), {U"ne", U"n", U"non", U"jamais"}))
            return &form(silent);
    // « de plus en plus », « plus ou moins »: the first s is the liaison's.
    if ((p1 == U"en" && a.word(-2) == U"plus") ||
        (a.joinedAfter(0) &&
         ((next == U"en" && a.word(2) == U"plus") || (next == U"ou" && a.word(2) == U"moins"))))
        return &form(silent);
    if (!a.joinedAfter(0))
        return &form(sounding);
    // Sums: « cinq plus cinq », « 3 plus 4 ».
    const auto number = [](std::u32string_view x) {
        return among(x, kNumbers) || (!x.empty() && x[0] >= U'0' && x[0] <= U'9');
    };
    if (number(p1) && number(next))
        return &form(sounding);
    // « plus de dix élèves »: more than a number, [ply].
    if (among(next, {U"de", U"d"}) && number(a.word(2)))
        return &form(silent);
    if (among(p1, {U"en", U"de", U"au", U"un", U"deux", U"trois"}) ||
        among(next, {U"de", U"d", U"que", U"qu"}))
        return &form(sounding);
    return &form(silent);
}

// Numbers, by the word after them: « six livres », « dix-huit », « vingt-deux ».
const WordPieces* numberForm(const Around& a) {
    const std::u32string_view w = a.word(0), p1 = a.word(-1), next = a.word(1);
    const bool joinedNext = a.joinedAfter(0);
    const bool hyphen = a.gapAfter(0) == U"-";
    const bool consonantNext =
        joinedNext && !next.empty() && !isVowelLetter(next[0]) && next[0] != U'h';
    const bool vowelNext = joinedNext && !next.empty() && !consonantNext;
    if ((w == U"six" || w == U"dix") && (consonantNext || vowelNext))
        return &form(w == U"six" ? U"s=s i=i x=" : U"d=d i=i x=");
    if (w == U"dix" && hyphen && among(next, {U"huit", U"neuf", U"huitième", U"neuvième"}))
        return &form(U"d=d i=i x=z");
    if (w == U"vingt" && hyphen && !next.empty() && next != U"et" && p1 != U"quatre")
        return &form(U"v=v in=ɛ̃ g= t=t");
    if (w == U"huit" && consonantNext)
        return &form(U"h= u=ɥ i=i t=");
    return nullptr;
}

// « les fils du roi », « les fils de la meunière », « les fils de Noé »:
// sons, [fis], by the person they are of (threads: « les fils de laine »).
bool sonsOf(const Around& a) {
    if (!among(a.word(1), {U"du", U"de", U"des", U"d"}) || !a.joinedAfter(0))
        return false;
    const std::ptrdiff_t d = among(a.word(2), {U"la", U"l"}) ? 3 : 2;
    const Around of{a.text, a.words, a.k + std::size_t(d)};
    if (a.k + std::size_t(d) >= a.words.size())
        return false;
    if (of.capital())
        return true;
    static const Words people = {
        U"roi",       U"reine",     U"rois",     U"prince",     U"princesse",   U"comte",
        U"duc",       U"marquis",   U"baron",    U"seigneur",   U"sultan",      U"pharaon",
        U"paysan",    U"paysanne",  U"meunier",  U"meunière",   U"bûcheron",    U"marchand",
        U"pêcheur",   U"fermier",   U"fermière", U"boulanger",  U"forgeron",    U"berger",
        U"chasseur",  U"voisin",    U"voisine",  U"voisins",    U"géant",       U"ogre",
        U"sorcier",   U"sorcière",  U"tailleur", U"cordonnier", U"charpentier", U"menuisier",
        U"chevalier", U"capitaine", U"docteur",  U"maire",      U"notaire",     U"empereur",
        U"pauvre",    U"vieux",     U"vieil",    U"vieille",    U"riche",       U"veuve"};
    return among(of.word(0), people);
}

const WordPieces* homograph(const Around& a) {
    const std::u32string_view w = a.word(0), p1 = a.word(-1), next = a.word(1);
    const bool joinedNext = a.joinedAfter(0);
    if (w == U"est" && among(p1, {U"l", U"d", U"le", U"nord", U"sud"}))
        return &form(U"e=ɛ s=s t=t");
    if (w == U"est" && a.gapAfter(0) == U"-" && next == U"ce")
        return &form(U"e=ɛ s= t=");
    // The t put between a verb and its pronoun: « a-t-elle », « va-t-on ».
    if (w == U"t" && a.gapAfter(-1) == U"-" && a.gapAfter(0) == U"-")
        return &form(U"t=t");
    if (w == U"fils" && among(p1, {U"les", U"des", U"ces", U"aux"}) && !sonsOf(a))
        return &form(U"f=f i=i l=l s=");
    if (w == U"plus")
        return plusForm(a);
    // « se fier à », « nous fier »: the verb, [fje].
    if (w == U"fier" && among(p1, {U"se", U"s", U"me", U"m", U"te", U"t", U"nous", U"vous"}))
        return &form(U"f=f i=j e=e r=");
    if (w == U"jean" && a.capital())
        return &form(U"j=ʒ e= an=ɑ̃");
    if (w == U"pan" && p1 == U"peter") // the boy who never grew up, said as in English
        return &form(U"p=p a=a n=n");
    if (w == U"base" && next == U"ball") // base-ball, said as in English
        return &form(U"b=b a=ɛ s=z e=");
    if (w == U"tous" && joinedNext && among(next, kPluralDeterminers))
        return &form(U"t=t ou=u s=");
    if (w == U"as" && among(p1, {U"un", U"l", U"des", U"les", U"d"}))
        return &form(U"a=a s=s");
    if (w == U"os" && among(p1, kPluralDeterminers))
        return &form(U"o=o s=");
    if (w == U"sens" && (among(p1, kDeterminers) || among(p1, {U"bon", U"bons", U"mauvais"})))
        return &form(U"s=s en=ɑ̃ s=s");
    if (w == U"lis" &&
        among(p1, {U"un", U"le", U"les", U"des", U"ce", U"ces", U"du", U"mon", U"ses"}))
        return &form(U"l=l i=i s=s");
    if (w == U"vis" && among(p1, {U"une", U"la", U"cette", U"des", U"les", U"ma", U"ta", U"sa"}))
        return &form(U"v=v i=i s=s");
    return numberForm(a);
}

// A name inside a sentence, or alone on its line, whose final s is heard:
// Hermès, Ramsès, Périclès; Brutus, Titus; Éros, Minos; Anis, Idris, Tunis;
// Mathias anywhere (but Jésus, Louis, Denis, Paris, and the common words a
// capital opens: Après, Très).
bool heardNameS(const Around& a) {
    const std::u32string_view w = a.word(0);
    if (!a.capital() || w.size() < 4)
        return false;
    if (w.ends_with(U"ias")) // Mathias, Élias, Tobias (but « les médias »)
        return true;
    if (a.startsSentence() && a.words.size() > 1)
        return false;
    if (w.ends_with(U"ès"))
        return !among(w, {U"après", U"auprès", U"exprès", U"succès", U"progrès", U"procès",
                          U"excès", U"accès", U"décès", U"abcès", U"cyprès", U"congrès"});
    // -as after two consonants: Carpentras, Arras, Texas, Dallas (but Nicolas, Thomas).
    if (w.ends_with(U"as") && !isVowelLetter(w[w.size() - 3]) &&
        (!isVowelLetter(w[w.size() - 4]) || w[w.size() - 3] == U'x'))
        return true;
    // -is after a consonant only: François, Calais, Hongrois keep their s silent.
    const bool is = w.ends_with(U"is") && !isVowelLetter(w[w.size() - 3]) && w != U"unis";
    return (w.ends_with(U"us") || w.ends_with(U"os") || is) &&
           !among(w, {U"jésus",   U"plus",   U"dessus", U"dessous", U"abus",   U"refus", U"talus",
                      U"surplus", U"repos",  U"propos", U"héros",   U"enclos", U"chaos", U"louis",
                      U"denis",   U"alexis", U"paris",  U"souris",  U"tapis",  U"radis", U"avis"});
}

const WordPieces* elidedForm(std::u32string_view w) {
    static const std::unordered_map<std::u32string_view, const char32_t*> forms = {
        {U"c", U"c=s"},
        {U"ç", U"ç=s"},
        {U"j", U"j=ʒ"},
        {U"l", U"l=l"},
        {U"d", U"d=d"},
        {U"n", U"n=n"},
        {U"m", U"m=m"},
        {U"t", U"t=t"},
        {U"s", U"s=s"},
        {U"qu", U"qu=k"},
        {U"jusqu", U"j=ʒ u=y s=s qu=k"},
        {U"lorsqu", U"l=l o=ɔ r=ʁ s=s qu=k"},
        {U"puisqu", U"p=p u=ɥ i=i s=s qu=k"},
        {U"quelqu", U"qu=k e=ɛ l=l qu=k"},
        {U"presqu", U"p=p r=ʁ e=ɛ s=s qu=k"},
        {U"aujourd", U"au=o j=ʒ ou=u r=ʁ d=d"}};
    const auto it = forms.find(w);
    return it == forms.end() ? nullptr : &form(it->second);
}

} // namespace

void readSentence(std::u32string_view text, std::vector<Word>& words, const WordReader& read) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        const Around a{text, words, k};
        WordContext context;
        context.elided = a.elided();
        context.verb = verbHint(a);
        const WordPieces* pieces = context.elided ? elidedForm(words[k].lower) : homograph(a);
        if (!pieces)
            pieces = &read(words[k].lower, context);
        words[k].pieces.clear();
        for (const WordPiece& p : *pieces)
            words[k].pieces.push_back({p.length, p.codes, false});
        if (!words[k].pieces.empty() && words[k].pieces.back().length == 1 &&
            words[k].pieces.back().codes.empty() && heardNameS(a))
            words[k].pieces.back().codes.push_back('s'); // the codes were empty
    }
    applyLiaisons(text, words);
}

} // namespace orvane::phonetics
