// The 524 words whose final letter is silent although the letter rules of
// the silent-letter marking would not say so, in their stored order.
#include "maitre/marking/silentwords.h"

#include "common/ansi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace orvane::silentwords {

namespace {

// Three structures are built from this list: the table, the lengths by last byte and the filter,
// so a word added here reaches all of them. Entries must be non-empty, at most 32 letters long and
// made of characters of Windows-1252. Capitals count, since the lookups compare bytes exactly:
// "Abricot" is found as written here, with no folding of case in this code.
constexpr std::u16string_view kConsonnF[] = {
    u"Abcès",       u"Abricot",      u"Absous",      u"Abus",          u"Accent",
    u"accès",       u"Accord",       u"Accroc",      u"Achat",         u"Adopter",
    u"adroit",      u"Aéroport",     u"Afflux",      u"Affreux",       u"Ailleurs",
    u"ajout",       u"Allemand",     u"Almanach",    u"Amas",          u"amoureux",
    u"Anchois",     u"aneth",        u"Anglais",     u"Aplomb",        u"Appétit",
    u"après",       u"art",          u"Artichaut",   u"aspect",        u"assaut",
    u"Atout",       u"attribut",     u"autrefois",   u"Avis",          u"ayatollah",
    u"banc",        u"bandit",       u"Banlieusard", u"bas",           u"bavard",
    u"Beaucoup",    u"berlingot",    u"bismuth",     u"blanc",         u"Blond",
    u"bobsleigh",   u"Bœufs",        u"bois",        u"bond",          u"bonheur",
    u"bonhomme",    u"bord",         u"Bourg",       u"bout",          u"bras",
    u"brebis",      u"brigand",      u"brouillard",  u"Bungalow",      u"buvard",
    u"cachalot",    u"cahier",       u"Camembert",   u"camp",          u"canard",
    u"candidat",    u"canevas",      u"cantaloup",   u"caoutchouc",    u"carat",
    u"carquois",    u"cas",          u"Cependant",   u"cerf",          u"certes",
    u"champ",       u"chant",        u"châssis",     u"chat",          u"Chaud",
    u"Chaux",       u"chocolat",     u"Choix",       u"circuit",       u"clé",
    u"clef",        u"clerc",        u"climat",      u"clochard",      u"coing",
    u"colis",       u"combat",       u"complot",     u"concert",       u"Concours",
    u"confort",     u"confus",       u"coquelicot",  u"corbillard",    u"corps",
    u"costaud",     u"coup",         u"courageux",   u"Courroux",      u"cours",
    u"court",       u"crapaud",      u"creux",       u"croc",          u"croix",
    u"crucifix",    u"curieux",      u"cyprès",      u"dangereux",     u"debout",
    u"décès",       u"découvert",    u"défaut",      u"dehors",        u"délicat",
    u"délicieux",   u"délit",        u"départ",      u"dès",           u"descendre",
    u"désert",      u"désireux",     u"dessert",     u"dessous",       u"dessus",
    u"deux",        u"dévot",        u"dévouement",  u"Différend",     u"différent",
    u"discours",    u"dissous",      u"divers",      u"doigt",         u"dompteur",
    u"dont",        u"dos",          u"dossard",     u"douloureux",    u"doux",
    u"drap",        u"échafaud",     u"éclat",       u"écrit",         u"effort",
    u"égout",       u"embout",       u"emprunt",     u"endroit",       u"épais",
    u"épinard",     u"époux",        u"escargot",    u"escroc",        u"estomac",
    u"étang",       u"état",         u"étroit",      u"étudiant",      u"eux",
    u"excès",       u"exempt",       u"expert",      u"exprès",        u"fait",
    u"fameux",      u"faubourg",     u"FAUX",        u"fécond",        u"fêter",
    u"filament",    u"fils",         u"fjord",       u"flamand",       u"flanc",
    u"flot",        u"flux",         u"fois",        u"fond",          u"format",
    u"fort",        u"foulard",      u"frais",       u"franc",         u"français",
    u"friand",      u"frimas",       u"frit",        u"froid",         u"front",
    u"fruit",       u"Fusil",        u"gabarit",     u"galop",         u"gant",
    u"gars",        u"géant",        u"gens",        u"gentil",        u"gland",
    u"glas",        u"goéland",      u"gourmand",    u"goût",          u"grand",
    u"gras",        u"gris",         u"gros",        u"Habitation",    u"habiter",
    u"habitude",    u"hache",        u"haie",        u"haine",         u"hameau",
    u"hareng",      u"harfang",      u"haricot",     u"harnais",       u"hasard",
    u"hâte",        u"haut",         u"hauteur",     u"hélas",         u"herbe",
    u"héroïque",    u"héros",        u"hêtre",       u"heure",         u"heureusement",
    u"heureux",     u"hier",         u"hilarant",    u"hirondelle",    u"histoire",
    u"hiver",       u"homme",        u"honneur",     u"honorable",     u"honorer",
    u"honte",       u"honteux",      u"horloge",     u"houx",          u"hublot",
    u"huile",       u"huit",         u"humain",      u"humble",        u"humidité",
    u"hurler",      u"important",    u"imposant",    u"imprudent",     u"inclus",
    u"influx",      u"ingrat",       u"instant",     u"instinct",      u"institut",
    u"intelligent", u"interdit",     u"intrus",      u"jais",          u"jaloux",
    u"jamais",      u"javelot",      u"jouer",       u"joug",          u"joyeux",
    u"judas",       u"jus",          u"laborieux",   u"laid",          u"lait",
    u"las",         u"lauréat",      u"lent",        u"léopard",       u"lézard",
    u"lilas",       u"lit",          u"long",        u"longuement",    u"lors",
    u"lot",         u"loup",         u"lourd",       u"luisant",       u"lumineux",
    u"luth",        u"luxueux",      u"magnat",      u"mais",          u"malheureux",
    u"mammouth",    u"manger",       u"marabout",    u"marais",        u"marchand",
    u"matelas",     u"mauvais",      u"mécontent",   u"mélodieux",     u"mendiant",
    u"merveilleux", u"mieux",        u"minuit",      u"mois",          u"mont",
    u"montant",     u"moribond",     u"mort",        u"mot",           u"moût",
    u"mulot",       u"mystérieux",   u"nabot",       u"naturellement", u"nauséabond",
    u"néanmoins",   u"néant",        u"nerf",        u"Nez",           u"nid",
    u"nœud",        u"noix",         u"nombreux",    u"nombril",       u"nord",
    u"obus",        u"odorant",      u"œufs",        u"offert",        u"orient",
    u"ornement",    u"outil",        u"ouvert",      u"ouvrier",       u"paix",
    u"palais",      u"paletot",      u"paquebot",    u"parent",        u"parfois",
    u"part",        u"partout",      u"parvis",      u"passant",       u"pâtissier",
    u"pavot",       u"pays",         u"pendant",     u"perdrix",       u"pers",
    u"persil",      u"petit",        u"pied",        u"pieux",         u"pis",
    u"plafond",     u"plaie",        u"plaisant",    u"plat",          u"plomb",
    u"plupart",     u"plusieurs",    u"poids",       u"poing",         u"point",
    u"pois",        u"poix",         u"pont",        u"porc",          u"port",
    u"portrait",    u"pot",          u"pouls",       u"pourtant",      u"précieux",
    u"preux",       u"printemps",    u"prix",        u"prodigieux",    u"produit",
    u"profit",      u"profond",      u"progrès",     u"prompt",        u"propos",
    u"prunier",     u"puis",         u"puits",       u"pus",           u"quand",
    u"quart",       u"quelquefois",  u"quitter",     u"rabais",        u"radieux",
    u"radoub",      u"rang",         u"rapport",     u"rat",           u"raz",
    u"rebord",      u"réchaud",      u"record",      u"recours",       u"redoux",
    u"réduit",      u"reflux",       u"refus",       u"regard",        u"relais",
    u"religieux",   u"remerciement", u"remords",     u"remous",        u"rempart",
    u"renard",      u"repas",        u"répit",       u"repos",         u"résistant",
    u"respect",     u"respectueux",  u"ressort",     u"résultat",      u"retard",
    u"rigoureux",   u"ris",          u"riz",         u"rond",          u"roquefort",
    u"roux",        u"rubis",        u"sabot",       u"saindoux",      u"saint",
    u"salut",       u"sang",         u"sanglot",     u"sans",          u"satisfait",
    u"saut",        u"savant",       u"savoureux",   u"schah",         u"second",
    u"secours",     u"sept",         u"serf",        u"sergent",       u"sérieux",
    u"shampoing",   u"silencieux",   u"sirop",       u"soigneux",      u"soldat",
    u"sort",        u"sot",          u"soucieux",    u"souhait",       u"sourcil",
    u"sourd",       u"sous",         u"souvent",     u"spacieux",      u"sparadrap",
    u"sport",       u"squaw",        u"standard",    u"studieux",      u"subit",
    u"succès",      u"surplomb",     u"surtout",     u"suspect",       u"tabac",
    u"talent",      u"talus",        u"tant",        u"tapis",         u"tard",
    u"tas",         u"taux",         u"temps",       u"thé",           u"toit",
    u"tort",        u"torticolis",   u"toujours",    u"toutefois",     u"toux",
    u"transfert",   u"transport",    u"traquenard",  u"très",          u"tribut",
    u"tricot",      u"tronc",        u"trop",        u"trot",          u"urgent",
    u"véhicule",    u"velours",      u"vent",        u"verglas",       u"vermouth",
    u"vert",        u"vieux",        u"vigoureux",   u"vingt",         u"vivant",
    u"voix",        u"volontiers",   u"vous",        u"zénith",
};

// The words as Windows-1252 bytes, in an open-addressing table that a
// cheap hash of the length and three letters reaches: most words land on an
// empty slot and are refused without a comparison.
class ByteTable {
public:
    // Puts the word in the first free slot from its hash onwards, going round at the end of the
    // table. Duplicates are not looked for: a second copy would merely take another slot. The word
    // must not be empty, because place reads its letters.
    void append(std::string word) {
        std::size_t i = place(word);
        while (m_places[i])
            i = (i + 1) % kPlaces;
        m_words.push_back(std::move(word));
        // The size after push_back is the index plus 1, which leaves 0 free to mean an empty slot.
        // Sixteen bits are enough for 65535 words.
        m_places[i] = std::uint16_t(m_words.size());
    }
    bool contains(std::string_view word) const {
        // Follows the same steps as append, so a stored word is met before the first empty slot.
        // That holds because nothing is ever removed; emptying a slot would hide the words placed
        // beyond it. The search ends only on a match or an empty slot, so the table must never be
        // full.
        for (std::size_t i = place(word); m_places[i]; i = (i + 1) % kPlaces)
            if (m_words[m_places[i] - 1u] == word)
                return true;
        return false;
    }

private:
    // With 524 words about one slot in eight is taken, which keeps the runs of filled slots short.
    // If the list grows a lot, this should grow with it.
    static constexpr std::size_t kPlaces = 4096; // eight times the words
    static std::size_t place(std::string_view word) {
        const std::size_t n = word.size();
        const auto o = [&](std::size_t i) {
            // Through unsigned char, é counts as 0xE9 whether or not char is signed on the
            // platform.
            return std::size_t(static_cast<unsigned char>(word[i]));
        };
        // Mixes the length with the first, last and middle letters; the products are taken before
        // the XORs. "art" has length 3 and its middle letter at 3 / 2 = 1, and it starts at slot
        // 360. Words alike in all four share a slot, and the comparison in contains tells them
        // apart.
        return (n * 0x9E37u ^ o(0) * 0x85EBu ^ o(n - 1) * 0xC2B3u ^ o(n / 2) * 0x27D5u) % kPlaces;
    }
    std::vector<std::string> m_words;
    std::array<std::uint16_t, kPlaces> m_places{}; // index + 1 of the word, 0 for none
};

// The one table of the stored words.
const ByteTable& table() {
    // Built on the first call and only read afterwards; the language makes that first construction
    // happen once even when several threads arrive together.
    static const ByteTable t = [] {
        ByteTable t;
        for (std::u16string_view w : kConsonnF) {
            std::string b;
            // One UTF-16 unit gives one byte, so lengths agree between the list and the table.
            for (char16_t c : w)
                b += char(ansi::byteOf(c)); // every stored word is in the code page
            t.append(std::move(b));
        }
        return t;
    }();
    return t;
}

} // namespace

// For each last byte, a mask of the lengths the stored words ending on it have: under 'w', "squaw"
// sets bit 5 and "Bungalow" bit 8. A word whose length bit is clear under its last byte cannot be
// in the list, which can be told without hashing.
const std::array<std::uint16_t, 256> kLengthsByLast = [] {
    std::array<std::uint16_t, 256> t{};
    for (std::u16string_view w : kConsonnF)
        t[std::size_t(ansi::byteOf(w.back()))] |=
            std::uint16_t(1u << std::min<std::size_t>(w.size(), 15));
    return t;
}();

// A Bloom filter of the list, worked out at compile time. A word with one of its three bits clear
// is surely not stored; one with all three set may still be a stranger, so the table has the last
// word. Whatever tests the filter must derive the bits exactly as here, or stored words would be
// refused.
constexpr std::array<std::uint64_t, kFilterBits / 64> kFilterBuilt = [] {
    std::array<std::uint64_t, kFilterBits / 64> t{};
    for (std::u16string_view w : kConsonnF) {
        // An entry of more than 32 letters would write past this buffer, which constant evaluation
        // does not allow: the build stops instead.
        unsigned char b[32]{};
        for (std::size_t i = 0; i < w.size(); ++i)
            b[i] = static_cast<unsigned char>(ansi::byteOf(w[i]));
        const std::uint64_t e = byteHash(b, w.size());
        // One hash serves for three positions, by shifting it 0, 16 and 32 bits before the
        // remainder is taken.
        for (std::uint64_t bit : {e, e >> 16, e >> 32}) {
            bit %= kFilterBits;
            // Position 200, for instance, is bit 8 of element 3. Positions that coincide, within a
            // word or between words, simply share the bit.
            t[bit / 64] |= std::uint64_t(1) << (bit % 64);
        }
    }
    return t;
}();
// Copied from a compile-time constant, so no hashing is done at run time to fill it.
const std::array<std::uint64_t, kFilterBits / 64> kWordFilter = kFilterBuilt;

// A view on the static array, in list order and in UTF-16; it stays valid for the whole run and
// the caller owns nothing.
std::span<const std::u16string_view> list() {
    return kConsonnF;
}

// Answers for a UTF-16 word by turning it into bytes on the stack, without allocating, and then
// passing it through the filter and the table. The word must have the same case and accents as the
// stored entry.
bool consonneFinale(std::u16string_view word) {
    // As bytes: a word with a character the code page lacks is none of them.
    unsigned char bytes[32];
    // Refusing words beyond the buffer loses no match: the longest entry, "naturellement", has 13
    // letters.
    if (word.empty() || word.size() > sizeof bytes)
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // byteOf gives a negative number for a character outside the code page; narrowed to a
        // byte, that would pass for some other letter, so it is tested first.
        const int b = ansi::byteOf(word[i]);
        if (b < 0)
            return false;
        bytes[i] = static_cast<unsigned char>(b);
    }
    // The filter comes first because it is the cheaper test; the table is searched only for words
    // it lets through. The bytes are not zero-terminated, so the length goes along with them.
    return mayBeOne(bytes, word.size()) &&
           finalConsonantBytes(std::string_view(reinterpret_cast<const char*>(bytes), word.size()));
}

// For callers that already hold Windows-1252 bytes; it goes straight to the table, without the
// filter. The test for an empty word has to come first, since the hash reads the first and last
// letters.
bool finalConsonantBytes(std::string_view word) {
    return !word.empty() && table().contains(word);
}

} // namespace orvane::silentwords
