// The obligatory liaisons: after a determiner, a pronoun before its verb,
// « très », « dans », « chez », « en », « quand », numbers, an adjective
// before its noun, and fixed phrases.
#include "phonetics/context.h"
#include "phonetics/rules.h"

#include <initializer_list>

namespace orvane::phonetics {

namespace {

// The lists are compared whole word by whole word in lower case, so each inflected form needs its
// own entry. makesLiaison deals with some numbers before it reaches this list: « deux amis » is
// decided here, « cent un » is not.
const Words kAlways = {U"les",       U"des",      U"mes",       U"tes",    U"ses",     U"ces",
                       U"nos",       U"vos",      U"leurs",     U"aux",    U"un",      U"mon",
                       U"ton",       U"son",      U"aucun",     U"quels",  U"quelles", U"quelques",
                       U"plusieurs", U"certains", U"certaines", U"deux",   U"trois",   U"six",
                       U"dix",       U"vingt",    U"cent",      U"vingts", U"cents",   U"très",
                       U"dans",      U"chez",     U"en",        U"quand",  U"tout",    U"on"};
const Words kPronouns = {U"nous", U"vous", U"ils", U"elles"};
const Words kAdjectives = {
    U"petit",      U"grand",     U"bon",        U"gros",    U"mauvais",    U"premier",
    U"dernier",    U"petits",    U"petites",    U"grands",  U"grandes",    U"bons",
    U"bonnes",     U"grosses",   U"mauvaises",  U"beaux",   U"belles",     U"vieux",
    U"vieilles",   U"nouveaux",  U"nouvelles",  U"jeunes",  U"autres",     U"premiers",
    U"premières",  U"derniers",  U"dernières",  U"anciens", U"anciennes",  U"jolis",
    U"jolies",     U"vrais",     U"vraies",     U"certain", U"ancien",     U"second",
    U"meilleur",   U"meilleurs", U"meilleures", U"gentils", U"mêmes",      U"nombreux",
    U"nombreuses", U"faux",      U"chers",      U"chères",  U"différents", U"différentes",
    U"divers",     U"diverses",  U"hauts",      U"hautes"};
const Words kOrdinals = {U"premier",   U"premiers", U"premières", U"dernier", U"derniers",
                         U"dernières", U"second",   U"seconds",   U"secondes"};
// The adverbs that may stand between a determiner and its adjective: « un
// très gros animal », « de si beaux enfants ».
const Words kDegrees = {U"très", U"si", U"trop", U"assez", U"aussi", U"plus", U"moins", U"bien"};
// An apostrophe is no letter, so elided forms arrive as words of their own: in « l'ancien ami »
// the word before « ancien » is « l ».
const Words kDeterminers = {U"le",  U"la",       U"l",         U"un",    U"une",   U"du",  U"au",
                            U"ce",  U"cet",      U"cette",     U"mon",   U"ton",   U"son", U"ma",
                            U"ta",  U"sa",       U"notre",     U"votre", U"leur",  U"les", U"des",
                            U"mes", U"tes",      U"ses",       U"ces",   U"nos",   U"vos", U"leurs",
                            U"aux", U"quelques", U"plusieurs", U"deux",  U"trois", U"d",   U"de"};
const Words kPrepositions = {U"avec",  U"pour",   U"chez",     U"sans",  U"à",    U"de",
                             U"par",   U"sur",    U"contre",   U"entre", U"vers", U"après",
                             U"avant", U"devant", U"derrière", U"comme", U"et",   U"ou"};
// Words after which a liaison is made only in these phrases.
struct Pair {
    std::u32string_view first, second;
};
// Used across spaces and across hyphens alike, for « états unis » as for « états-unis ». The order
// within a pair counts: « pas à » is listed, « à pas » is not.
constexpr Pair kPhrases[] = {{U"pas", U"à"},        {U"mot", U"à"},        {U"temps", U"en"},
                             {U"accent", U"aigu"},  {U"états", U"unis"},   {U"petit", U"à"},
                             {U"haut", U"en"},      {U"vis", U"à"},        {U"comment", U"allez"},
                             {U"plus", U"ou"},      {U"plus", U"en"},      {U"nuit", U"et"},
                             {U"moins", U"en"},     {U"bien", U"entendu"}, {U"avant", U"hier"},
                             {U"quelques", U"uns"}, {U"quelques", U"unes"}};
// The h said as a break, and the words no liaison goes before.
const Words kNoLiaisonBefore = {
    U"héros",    U"haricot",   U"haricots",   U"hibou",     U"hiboux",    U"hache",
    U"haie",     U"hall",      U"hamster",    U"hanche",    U"handicap",  U"hangar",
    U"hareng",   U"harpe",     U"hasard",     U"haut",      U"hauts",     U"hauteur",
    U"hérisson", U"hérissons", U"hêtre",      U"hockey",    U"homard",    U"honte",
    U"hors",     U"hotte",     U"houx",       U"hublot",    U"huit",      U"hurler",
    U"hutte",    U"hamac",     U"haine",      U"hardi",     U"hâte",      U"héron",
    U"hollande", U"hongrie",   U"huitième",   U"onze",      U"onzième",   U"oui",
    U"yaourt",   U"yoga",      U"halte",      U"hameau",    U"hausse",    U"haïr",
    U"hérons",   U"hache",     U"hiérarchie", U"hors",      U"hurlement", U"huée",
    U"housse",   U"hamburger", U"hernie",     U"hochet",    U"huche",     U"hollandais",
    U"hongrois", U"hyène",     U"harnais",    U"houle",     U"hideux",    U"hisser",
    U"haute",    U"hautes",    U"hanneton",   U"hargneux",  U"halle",     U"hausser",
    U"hautbois", U"heurter",   U"hocher",     U"honteux",   U"honteuse",  U"hoquet",
    U"horde",    U"houblon",   U"huer",       U"hulotte",   U"hululer",   U"hululent",
    U"hurle",    U"hurlent",   U"hachis",     U"haillons",  U"hanter",    U"harceler",
    U"harpon",   U"hautain",   U"hachette",   U"hachoir",   U"haleter",   U"halo",
    U"hérisser", U"hérissé",   U"huppe",      U"hussard",   U"hareng",    U"harengs",
    U"hangars",  U"handicapé", U"handicapée", U"hasardeux", U"hâtif"};

// Tells whether a liaison may go before w, from its spelling alone. The two words in y are
// accepted first, because the next test refuses every other word in y.
bool startsWithVowelSound(const Word& w) {
    if (w.lower == U"yeux" || w.lower == U"y") // « les yeux », « elles y vont »
        return true;
    if (w.lower.empty() || w.lower[0] == U'y' || among(w.lower, kNoLiaisonBefore))
        return false;
    // The plural of a word with an aspirated h: « les harpes », « les homards ».
    const char32_t end = w.lower.back();
    // Dropping the last letter finds plurals that have no entry: « harpes » becomes « harpe »,
    // which is listed, so the answer is false.
    if ((end == U's' || end == U'x') &&
        among(std::u32string_view(w.lower).substr(0, w.lower.size() - 1), kNoLiaisonBefore))
        return false;
    // A word in h that got past the list has a silent h, so its second letter decides: « homme »
    // is judged on its o. A lone « h » is judged on itself.
    const char32_t first = w.lower[0] == U'h' && w.lower.size() > 1 ? w.lower[1] : w.lower[0];
    return isVowelLetter(first);
}

// Punctuation between two words prevents the liaison, and so does an empty gap. The no-break
// space, 0xA0, counts as a space.
bool spacesOnly(std::u32string_view gap) {
    if (gap.empty())
        return false;
    for (char32_t c : gap)
        if (c != U' ' && c != U'\t' && c != 0xA0)
            return false;
    return true;
}

// Word k makes its liaison with the word after it.
bool makesLiaison(const std::vector<Word>& words, std::size_t k) {
    const std::u32string_view w = words[k].lower, next = words[k + 1].lower;
    const std::u32string_view before = k > 0 ? std::u32string_view(words[k - 1].lower) : U"";
    // « je vis à Paris »: the verb, no liaison; « vis à vis » is the phrase.
    const bool verbVis = w == U"vis" && among(before, {U"je", U"j", U"tu", U"ne", U"n"});
    // The phrases come first because some would be refused further down: « moins en » is in no
    // other list, and « plus en » would fail after « ne ».
    for (const Pair& p : kPhrases)
        if (p.first == w && p.second == next && !verbVis)
            return true;
    // Numbers do not link to the number or the « et » that follows: « cent un », « deux et ». Only
    // « vingt et » does. Without this test kAlways would accept them all.
    if (among(w, {U"un", U"deux", U"trois", U"six", U"dix", U"vingt", U"cent"}) &&
        among(next, {U"un", U"une", U"unième", U"et"}))
        return w == U"vingt" && next == U"et";
    // Before any other word « neuf » keeps its own sound, so makeLiaison is not called to turn it
    // into v.
    if (w == U"neuf")
        return among(next, {U"ans", U"heures", U"hommes"});
    // Relies on the pieces already read: only a « plus » whose last piece is silent can take a z.
    // After a negation such as « ne » or « jamais » it stays silent, as it does before « à ».
    if (w == U"plus")
        return !words[k].pieces.empty() && words[k].pieces.back().codes.empty() &&
               !among(before, {U"ne", U"n", U"non", U"jamais"}) && next != U"à";
    if (among(w, kAlways)) // « peut-on entrer » too
        return true;
    // After a preposition the pronoun is not the subject of what follows: « ils arrivent » links,
    // « avec elles aussi » does not.
    if (among(w, kPronouns)) // « vont-ils en vacances » too
        return !among(before, kPrepositions) && !among(next, {U"et", U"ou"});
    // An ordinal before its noun needs no determiner: « premier étage », « au
    // second étage » (but « il est premier en classe »).
    if (among(w, kOrdinals) && (k == 0 || among(before, kPrepositions)))
        return true;
    // An adjective before its noun, not before « et », « ou »: « des hauts et des bas ».
    if (among(w, kAdjectives) && !among(next, {U"et", U"ou"}))
        return among(before, kDeterminers) ||
               (k > 1 && among(before, kDegrees) && among(words[k - 2].lower, kDeterminers));
    return false;
}

// Gives the plain vowel that replaces a nasal one before a sounded n. Codes outside the three
// cases come back unchanged.
char denasal(char c) {
    switch (c) {
    case 'A':
        return 'a';
    case 'I':
        return 'E';
    case 'U':
        return 'O';
    default:
        return c;
    }
}

// Across a hyphen: the verb before its pronoun (« dit-il », « allez-y »),
// and the set phrases (« vis-à-vis », « pot-au-feu », « peut-être ») whose
// consonant sounds as part of the word.
enum class Joined { No, Liaison, Sounding };

// Decides without startsWithVowelSound: each rule names the following words itself or looks at
// their first letter.
Joined acrossHyphen(const std::vector<Word>& words, std::size_t k) {
    const std::u32string_view w = words[k].lower, next = words[k + 1].lower;
    // In « a-t-il » the t is a word of its own and already sounds, so it takes no liaison. The
    // empty test protects back() below.
    if (w.empty() || w == U"t")
        return Joined::No;
    const char32_t last = w.back();
    // The d counts with the t because both sound as t here: « prend-il », « dit-elle ».
    if ((last == U't' || last == U'd') && among(next, {U"il", U"ils", U"elle", U"elles", U"on"}))
        return Joined::Liaison;
    if ((last == U's' || last == U'z') && among(next, {U"y", U"en"}))
        return Joined::Liaison;
    if (w == U"vingt" && next == U"et")
        return Joined::Liaison;
    // An adjective before its noun: « grand-oncle », « petits-enfants ».
    if (among(w, {U"grand", U"grands", U"petit", U"petits"}) && !next.empty() &&
        isVowelLetter(next[0]))
        return Joined::Liaison;
    // One consonant after a vowel: « vis-à-vis », but « corps-à-corps ».
    const bool single =
        (w.size() >= 2 && isVowelLetter(w[w.size() - 2]) && last != U'z') || w == U"est";
    // « vis » has a vowel before its one final consonant and passes; « corps » has a p before its
    // s and fails. « est » would fail too, through its s, and is let in by name for « c'est-à-dire
    // ».
    if ((single && among(next, {U"à", U"au"})) || (w == U"peut" && next == U"être"))
        return Joined::Sounding;
    for (const Pair& p : kPhrases) // « États-Unis », « avant-hier »
        if (p.first == w && p.second == next)
            return Joined::Liaison;
    return Joined::No;
}

// Changes only the last piece of w, and needs at least one letter in w.lower. With marked false, a
// silent consonant gets its sound but the piece is not flagged as a liaison.
void makeLiaison(Word& w, bool marked = true) {
    if (w.pieces.empty())
        return;
    SentencePiece& last = w.pieces.back();
    const char32_t letter = w.lower.back();
    if (last.codes.empty()) {
        // Spelling and sound differ: s, x and z link as z, and d links as t, as in « grand ami ».
        // A word ending in another letter stays as it was.
        const char* sound = letter == U's' || letter == U'x' || letter == U'z' ? "z"
                            : letter == U't' || letter == U'd'                 ? "t"
                            : letter == U'r'                                   ? "R"
                            : letter == U'p'                                   ? "p"
                            : letter == U'n'                                   ? "n"
                                                                               : nullptr;
        if (sound) {
            last.codes = sound;
            last.liaison = marked;
        }
        return;
    }
    // In « neuf ans » the f is heard already, so its code is replaced and nothing is added.
    if (w.lower == U"neuf" && letter == U'f') {
        last.codes = "v";
        last.liaison = true;
        return;
    }
    const char end = last.codes.back();
    // The vowel is sounded here, so the n is appended to its code. A code ending in U gives Un for
    // « mon », but On for « bon », whose vowel is changed first.
    if ((letter == U'n' || letter == U'm') &&
        (end == 'A' || end == 'I' || end == 'U' || end == 'Y')) {
        if (among(w.lower, {U"bon", U"certain", U"ancien", U"plein", U"prochain", U"moyen"}))
            last.codes.back() = denasal(end);
        last.codes += 'n';
        last.liaison = true;
    }
}

} // namespace

void applyLiaisons(std::u32string_view text, std::vector<Word>& words) {
    // Writing the bound as k + 1 keeps an empty list from wrapping below zero. Each step changes
    // the pieces of word k alone and no rule reads those of another word, so earlier liaisons do
    // not influence later ones.
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        const std::u32string_view gap =
            text.substr(words[k].end, words[k + 1].begin - words[k].end);
        // Only a lone hyphen counts; with spaces around it, the gap fails spacesOnly and there is
        // no liaison.
        if (gap == U"-") {
            const Joined j = acrossHyphen(words, k);
            if (j != Joined::No)
                makeLiaison(words[k], j == Joined::Liaison);
            continue;
        }
        if (!spacesOnly(gap) || !startsWithVowelSound(words[k + 1]))
            continue;
        if (makesLiaison(words, k))
            makeLiaison(words[k]);
    }
}

} // namespace orvane::phonetics
