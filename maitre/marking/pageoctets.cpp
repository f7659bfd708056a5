#include "pageoctets.h"

#include "ansi.h"
#include "coupe.h"
#include "motsmuets.h"
#include "references.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace orvane::octets {

namespace {

using Octet = unsigned char;

constexpr std::string_view kRouge = "<FONT color=\"red\">";
constexpr std::string_view kFinFont = "</FONT>";
constexpr std::string_view kDebut = "<!--DEBUT-->";
constexpr std::string_view kFin = "<!--FIN-->";
// The colour switches, in the order of the cycle after the first (red) piece.
constexpr std::string_view kCouleurs[5] = {
    "</FONT><FONT color=\"green\">", "</FONT><FONT color=\"blue\">",
    "</FONT><FONT color=\"black\">", "</FONT><FONT color=\"orange\">",
    "</FONT><FONT color=\"red\">"};
constexpr std::size_t kPlusLongueCouleur = 29;

constexpr std::size_t kBlocLecture = 64 * 1024;
// Bytes kept readable after the last byte read, so that the markings can look
// at a page line (and copy a short piece of it) 64 bytes at a time.
constexpr std::size_t kMarge = 64;

std::string_view sansBlancs(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && Octet(s[b]) <= 32)
        ++b;
    while (e > b && Octet(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

char* copier(char* d, const void* s, std::size_t n) {
    std::memcpy(d, s, n);
    return d + n;
}

char* copier(char* d, std::string_view s) {
    return copier(d, s.data(), s.size());
}

// The marks that the word markings keep out of the syllable and letter
// rules: glued to the word for the syllables, a word of their own (without
// a space before it) for the silent letters.
bool marque(Octet c) {
    return c == '-' || c == ',' || c == '.' || c == ':';
}

// The last letters that take one dash before them: s, and b c f g h l p w x z.
constexpr std::array<std::uint8_t, 256> kUnTiret = [] {
    std::array<std::uint8_t, 256> t{};
    for (char c : {'s', 'b', 'c', 'f', 'g', 'h', 'l', 'p', 'w', 'x', 'z'})
        t[std::size_t(Octet(c))] = 1;
    return t;
}();

// The syllables of a word that the quick path does not take (a code of 32 or
// less at either end, a plus sign first, a CR among the letters), the way
// the per-word step always did it: each item followed by CR LF, the whole
// trimmed, then every CR LF and every dash of an item made a dash (colours:
// a colour switch). Marks stand as a private-use character and a digit
// meanwhile, as they did there.
void syllabesRares(const Octet* mot, std::ptrdiff_t n, bool couleurs, SortieOctets& sortie) {
    constexpr char16_t kMarque = 0xE000;
    thread_local std::u16string lettres, jointes;
    lettres.clear();
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        switch (mot[i]) {
        case '-':
            lettres += {kMarque, u'4'};
            break;
        case ',':
            lettres += {kMarque, u'1'};
            break;
        case '.':
            lettres += {kMarque, u'2'};
            break;
        case ':':
            lettres += {kMarque, u'3'};
            break;
        default:
            lettres += char16_t(mot[i]); // the byte's number: the same kinds of letter
        }
    }
    SyllableItem* items = coupe::scratch(std::ptrdiff_t(lettres.size()));
    const std::ptrdiff_t count =
        coupe::cutWord(lettres.data(), std::ptrdiff_t(lettres.size()), items);
    jointes.clear();
    for (std::ptrdiff_t k = 0; k < count; ++k) {
        if (items[k].dash)
            jointes += u'-';
        jointes.append(lettres, std::size_t(items[k].start), std::size_t(items[k].length));
        jointes += u"\r\n";
    }
    std::size_t b = 0, e = jointes.size();
    while (b < e && jointes[b] <= 32)
        ++b;
    while (e > b && jointes[e - 1] <= 32)
        --e;
    char* d = sortie.place(2 * (e - b) * kPlusLongueCouleur + 32);
    if (couleurs)
        d = copier(d, kRouge);
    std::size_t k = 0;
    for (std::size_t i = b; i < e; ++i) {
        const char16_t c = jointes[i];
        const bool crlf = c == u'\r' && i + 1 < e && jointes[i + 1] == u'\n';
        if (crlf || c == u'-') {
            if (crlf)
                ++i;
            if (couleurs)
                d = copier(d, kCouleurs[k++ % 5]);
            else
                *d++ = '-';
        } else if (c == kMarque && i + 1 < e) {
            *d++ = "?,.:-"[jointes[++i] - u'0'];
        } else {
            *d++ = char(c);
        }
    }
    if (couleurs)
        d = copier(d, kFinFont);
    sortie.avancer(d);
}

// The colour switches with room to copy each in one fixed-size move.
struct Interrupteur {
    char octets[32];
    std::size_t taille;
};
constexpr std::array<Interrupteur, 5> kInterrupteurs = [] {
    std::array<Interrupteur, 5> t{};
    for (std::size_t k = 0; k < 5; ++k) {
        for (std::size_t i = 0; i < kCouleurs[k].size(); ++i)
            t[k].octets[i] = kCouleurs[k][i];
        t[k].taille = kCouleurs[k].size();
    }
    return t;
}();
static_assert(kPlusLongueCouleur <= 32 && kRouge.size() == 18 && kFinFont.size() == 7);

bool bitDe(const std::uint64_t* bits, std::ptrdiff_t q) {
    return bits[q >> 6] >> (q & 63) & 1;
}

// The bits of mask word w that stand for a <= q < b (a < b, w between the
// words of a and of b - 1).
std::uint64_t masquePlage(std::ptrdiff_t w, std::ptrdiff_t a, std::ptrdiff_t b) {
    std::uint64_t m = ~std::uint64_t(0);
    if (w == a >> 6)
        m &= ~std::uint64_t(0) << (a & 63);
    if (w == (b - 1) >> 6 && (b & 63) != 0)
        m &= (std::uint64_t(1) << (b & 63)) - 1;
    return m;
}

// Calls f(q) for each bit q of a <= q < b set in bits, in order.
template <typename F>
void bitsEntre(const std::uint64_t* bits, std::ptrdiff_t a, std::ptrdiff_t b, F&& f) {
    if (a >= b)
        return;
    for (std::ptrdiff_t w = a >> 6; w <= (b - 1) >> 6; ++w)
        for (std::uint64_t m = bits[w] & masquePlage(w, a, b); m; m &= m - 1)
            f(w * 64 + __builtin_ctzll(m));
}

// n bytes from s, which can be read kLarge bytes past its end, to d, which
// has room for kLarge bytes more: most pieces in one move of kLarge bytes
// (16 for a syllable, 64 for a few words).
template <std::size_t kLarge> char* copierMorceau(char* d, const void* s, std::size_t n) {
    std::memcpy(d, s, kLarge);
    if (n > kLarge)
        std::memcpy(d, s, n);
    return d + n;
}

// The syllables of the word u[debut, fin), without a plus sign, a CR or a
// code of 32 or less at either end, in colours: cut before each byte q of
// debut < q < limite whose bit is set in coupures. u can be read 64 bytes
// past fin.
void syllabesCouleurs(const Octet* u, std::ptrdiff_t debut, std::ptrdiff_t fin,
                      std::ptrdiff_t limite, const std::uint64_t* coupures, bool espace,
                      SortieOctets& sortie) {
    std::ptrdiff_t nombre = 0;
    bitsEntre(coupures, debut + 1, limite, [&](std::ptrdiff_t) { ++nombre; });
    // Room for the letters and sixteen more, a switch (32 bytes moved)
    // before each syllable and the two ends.
    char* d = sortie.place(std::size_t(fin - debut) + std::size_t(nombre + 3) * 32);
    *d = ' ';
    d += espace;
    std::memcpy(d, kRouge.data(), 18);
    d += kRouge.size();
    std::ptrdiff_t morceau = debut;
    std::size_t k = 0;
    bitsEntre(coupures, debut + 1, limite, [&](std::ptrdiff_t q) {
        d = copierMorceau<16>(d, u + morceau, std::size_t(q - morceau));
        const Interrupteur& suivant = kInterrupteurs[k++ % 5];
        std::memcpy(d, suivant.octets, 32);
        d += suivant.taille;
        morceau = q;
    });
    d = copierMorceau<16>(d, u + morceau, std::size_t(fin - morceau));
    std::memcpy(d, kFinFont.data(), 7);
    d += kFinFont.size();
    sortie.avancer(d);
}

// u[debut, fin) as it stands, with a dash before each byte whose bit is set
// in tirets, two when its bit is set in doubles too. u can be read 64 bytes
// past fin.
void copierAvecTirets(const Octet* u, std::ptrdiff_t debut, std::ptrdiff_t fin,
                      const std::uint64_t* tirets, const std::uint64_t* doubles,
                      SortieOctets& sortie) {
    char* d = sortie.place(3 * std::size_t(fin - debut) + 64);
    std::ptrdiff_t morceau = debut;
    bitsEntre(tirets, debut, fin, [&](std::ptrdiff_t q) {
        d = copierMorceau<64>(d, u + morceau, std::size_t(q - morceau));
        d[0] = d[1] = '-';
        d += 1 + bitDe(doubles, q);
        morceau = q;
    });
    d = copierMorceau<64>(d, u + morceau, std::size_t(fin - morceau));
    sortie.avancer(d);
}

// The dashes before the last letter of a word that set off its silent
// final letter: two for a stored word, one before a final s or one of b c f
// g h l p w x z.
int tiretsMuets(const Octet* mot, std::ptrdiff_t n) {
    const Octet derniere = mot[n - 1];
    return muettes::peutEtreOctets(mot, std::size_t(n)) &&
                   muettes::consonneFinaleOctets(
                       std::string_view(reinterpret_cast<const char*>(mot), std::size_t(n)))
               ? 2
               : kUnTiret[derniere];
}

// Where the quick way of the dashes must stop for a word too long to mark:
// at the last stop before the first 13 mask words in a row without a stop,
// which every word of more than kMotMax letters holds; n when there are none.
std::ptrdiff_t avantMotLong(const std::uint64_t* arrets, std::ptrdiff_t n) {
    constexpr int kSansArret = 13;
    static_assert(kSansArret * 64 + 2 * 63 <= kMotMax);
    int vides = 0;
    for (std::ptrdiff_t w = 0; w <= n >> 6; ++w) {
        vides = arrets[w] ? 0 : vides + 1;
        if (vides < kSansArret)
            continue;
        const std::ptrdiff_t avant = w - vides; // the last mask word with a stop
        return avant < 0 ? 0 : avant * 64 + 63 - __builtin_clzll(arrets[avant]);
    }
    return n;
}

// The bits of a line of a word marking, reused line after line: the stops,
// the bytes that send a word the long way, the marks, the cuts and the
// consonants, the dashes kept (two where doubles is set too), and where the
// words open and end; each with room for one more mask word than the line
// needs, read after the last.
struct Masques {
    std::vector<std::uint64_t> arrets, rares, marques, coupures, consonnes, gardees, doubles,
        debutsMots, finsMots;
    void prevoir(std::size_t mots) {
        if (arrets.size() < mots + 1)
            for (auto* v : {&arrets, &rares, &marques, &coupures, &consonnes, &gardees, &doubles,
                            &debutsMots, &finsMots})
                v->resize(mots + 1);
    }
};

// The quick way of the dashes (syllables, or silent letters when muet) for
// the line u[0, n), up to the byte limite that needs the walk of ligneMots:
// there each word is written after one space (the first one after a space of
// its own) or glued after a "!", ";" or "?", as it stands, so that the line
// is written as it stands with its dashes put in. It stops before the spaces
// and the word where limite stands, and gives where (0: nothing written).
std::ptrdiff_t voieRapide(const Octet* u, std::ptrdiff_t n, std::ptrdiff_t fin, bool muet,
                          Masques& m, SortieOctets& sortie) {
    const bool tirets = !muet;
    auto motif = [&](std::ptrdiff_t q) { return !bitDe(m.arrets.data(), q); };
    if (fin < n && (motif(fin) || u[fin] == '&' || bitDe(m.marques.data(), fin))) {
        while (fin > 0 && motif(fin - 1))
            --fin;
        if (fin > 0 && bitDe(m.marques.data(), fin - 1))
            --fin;
    }
    while (fin > 0 && u[fin - 1] == ' ')
        --fin;
    if (fin == 0)
        return fin;
    const std::ptrdiff_t derniereMasque = (fin - 1) >> 6;
    const std::uint64_t avantFin =
        (fin & 63) != 0 ? (std::uint64_t(1) << (fin & 63)) - 1 : ~std::uint64_t(0);
    for (std::ptrdiff_t w = 0; w <= derniereMasque; ++w) {
        // The stops before and after each byte.
        const std::uint64_t arret = m.arrets[std::size_t(w)];
        const std::uint64_t avant = arret << 1 | (w > 0 ? m.arrets[std::size_t(w - 1)] >> 63 : 1);
        const std::uint64_t apres = arret >> 1 | m.arrets[std::size_t(w + 1)] << 63;
        const std::uint64_t dedans = w == derniereMasque ? avantFin : ~std::uint64_t(0);
        if (tirets) {
            // The cuts inside the words, but before a final consonant.
            m.gardees[std::size_t(w)] = m.coupures[std::size_t(w)] & ~arret & ~avant &
                                        ~(m.consonnes[std::size_t(w)] & apres) & dedans;
            continue;
        }
        // Where the words open (a mark opens one) and end.
        const std::uint64_t mot = ~arret | m.marques[std::size_t(w)];
        const std::uint64_t motAvant =
            mot << 1 |
            (w > 0 ? (~m.arrets[std::size_t(w - 1)] | m.marques[std::size_t(w - 1)]) >> 63 : 0);
        m.debutsMots[std::size_t(w)] = mot & (m.marques[std::size_t(w)] | ~motAvant) & dedans;
        m.finsMots[std::size_t(w)] = mot & apres & dedans;
    }
    if (muet) {
        // The k-th word opens at the k-th start and ends at the k-th end.
        // The next mask word is taken without a branch: most are.
        std::ptrdiff_t nombreMots = 0;
        for (std::ptrdiff_t w = 0; w <= derniereMasque; ++w)
            nombreMots += __builtin_popcountll(m.finsMots[std::size_t(w)]);
        std::size_t wd = 0, wf = 0;
        std::uint64_t d = m.debutsMots[0], f = m.finsMots[0];
        for (std::ptrdiff_t k = 0; k < nombreMots; ++k) {
            wf += f == 0;
            f = f ? f : m.finsMots[wf];
            while (!f) // a word longer than 64 bytes
                f = m.finsMots[++wf];
            wd += d == 0;
            d = d ? d : m.debutsMots[wd];
            while (!d)
                d = m.debutsMots[++wd];
            const std::ptrdiff_t debut = std::ptrdiff_t(wd * 64) + __builtin_ctzll(d);
            const int bit = __builtin_ctzll(f);
            const std::ptrdiff_t q = std::ptrdiff_t(wf * 64) + bit;
            d &= d - 1;
            f &= f - 1;
            const std::uint64_t nombre = std::uint64_t(tiretsMuets(u + debut, q - debut + 1));
            m.gardees[wf] |= std::uint64_t(nombre != 0) << bit;
            m.doubles[wf] |= std::uint64_t(nombre == 2) << bit;
        }
    }
    if (motif(0))
        sortie.ajouter(' ');
    copierAvecTirets(u, 0, fin, m.gardees.data(), m.doubles.data(), sortie);
    return fin;
}

// One text line of a word marking; false (nothing written) for a blank line.
// Each word is written after a space, unless a "!", ";", "?" or a character
// reference stands glued before it. Tags and references are copied as they
// stand. The line can be read 64 bytes past its end.
bool ligneMots(std::string_view brute, MarquageMots kind, const kernels::Kernels& kernel,
               SortieOctets& sortie) {
    const std::string_view ligne = sansBlancs(brute);
    if (ligne.empty()) {
        sortie.sourceLibres(false);
        return false;
    }
    const bool muet = kind == MarquageMots::LettresMuettes;
    const bool couleurs = kind == MarquageMots::SyllabesCouleurs;
    const bool tirets = kind == MarquageMots::SyllabesTirets;
    const Octet* u = reinterpret_cast<const Octet*>(ligne.data());
    const std::ptrdiff_t n = std::ptrdiff_t(ligne.size());
    const std::size_t mots = std::size_t(n) / 64 + 1;
    thread_local Masques masques;
    masques.prevoir(mots);
    auto& arrets = masques.arrets;
    auto& rares = masques.rares;
    auto& coupures = masques.coupures;
    auto& gardees = masques.gardees;
    auto& doubles = masques.doubles;
    const kernels::LineFacts lue =
        kernel.wordMasks(u, n, muet, arrets.data(), rares.data(), masques.marques.data());
    sortie.sourceLibres(lue.libres);
    if (!muet)
        coupe::coupuresLigne(u, n, coupures.data(), masques.consonnes.data(), kernel);
    // Lines with dashes are written in runs (below).
    const bool enRuns = tirets || muet;
    if (enRuns) {
        std::fill(gardees.begin(), gardees.begin() + std::ptrdiff_t(mots), 0);
        std::fill(doubles.begin(), doubles.begin() + std::ptrdiff_t(mots), 0);
    }
    // The first stop at k or after; n at most.
    auto prochainArret = [&](std::ptrdiff_t k) {
        std::size_t w = std::size_t(k >> 6);
        std::uint64_t m = arrets[w] & (~std::uint64_t(0) << (k & 63));
        while (!m)
            m = arrets[++w];
        return std::ptrdiff_t(w * 64 + std::size_t(__builtin_ctzll(m)));
    };
    // A byte that sends the word u[debut, fin) the long way.
    auto rare = [&](std::ptrdiff_t debut, std::ptrdiff_t fin) {
        if (!lue.rare)
            return false;
        for (std::ptrdiff_t q = debut; q < fin; ++q)
            if (bitDe(rares.data(), q))
                return true;
        return false;
    };
    // The cuts of [a, b) kept, a mask word at a time.
    auto garder = [&](std::ptrdiff_t a, std::ptrdiff_t b) {
        if (a >= b)
            return;
        for (std::ptrdiff_t w = a >> 6; w <= (b - 1) >> 6; ++w)
            gardees[std::size_t(w)] |= coupures[std::size_t(w)] & masquePlage(w, a, b);
    };
    // With dashes (of syllables or of silent letters), what the line writes
    // is mostly its own bytes with the dashes put in: such bytes gather in a
    // run [run, finRun), written in one go, a dash before the bytes whose bit
    // is set in gardees, two where it is set in doubles too.
    std::ptrdiff_t run = 0, finRun = 0;
    auto viderRun = [&] {
        if (run < finRun)
            copierAvecTirets(u, run, finRun, gardees.data(), doubles.data(), sortie);
        run = finRun;
    };
    // u[debut, fin) written as it stands, after a space when espaceAvant:
    // with dashes, added to the run when the bytes since the run are what
    // is written before them (one space, or nothing).
    auto ecrire = [&](std::ptrdiff_t debut, std::ptrdiff_t fin, bool espaceAvant) {
        if (enRuns) {
            if (run < finRun && debut - finRun == std::ptrdiff_t(espaceAvant)) {
                finRun = fin;
                return;
            }
            viderRun();
            if (espaceAvant)
                sortie.ajouter(' ');
            run = debut;
            finRun = fin;
            return;
        }
        if (espaceAvant)
            sortie.ajouter(' ');
        sortie.ajouter(std::string_view(ligne.data() + debut, std::size_t(fin - debut)));
    };
    bool espace = false; // spaces stood since the last thing written
    bool colle = false;  // a mark was the last thing written, directly before
    bool ecrit = false;  // something of the line was written
    // A word runs from debut to the next stop, across any "&" that opens no
    // reference; after a space unless a mark stands glued before it (or, for
    // the silent letters, it opens with a mark).
    auto mot = [&](std::ptrdiff_t debut) {
        std::ptrdiff_t fin = prochainArret(debut + 1);
        while (fin < n && u[fin] == '&' && finReference(u, n, fin) < 0)
            fin = prochainArret(fin + 1);
        const Octet* lettres = u + debut;
        const std::ptrdiff_t longueur = fin - debut;
        // A mark of the silent letters opens a word of its own, written
        // after the space typed before it, glued when none was.
        const bool avecEspace =
            !colle && !(muet && marque(lettres[0]) && (debut == 0 || u[debut - 1] != ' '));
        if (longueur > kMotMax) {
            if (couleurs) {
                if (avecEspace)
                    sortie.ajouter(' ');
                sortie.ajouter(std::string_view(ligne.data() + debut, std::size_t(longueur)));
            } else {
                ecrire(debut, fin, avecEspace);
            }
        } else if (muet) {
            const std::uint64_t nombre = std::uint64_t(tiretsMuets(lettres, longueur));
            const std::ptrdiff_t q = fin - 1;
            gardees[std::size_t(q >> 6)] |= std::uint64_t(nombre != 0) << (q & 63);
            doubles[std::size_t(q >> 6)] |= std::uint64_t(nombre == 2) << (q & 63);
            ecrire(debut, fin, avecEspace);
        } else if (lettres[0] <= 32 || lettres[longueur - 1] <= 32 || rare(debut, fin)) {
            if (tirets)
                viderRun();
            if (avecEspace)
                sortie.ajouter(' ');
            syllabesRares(lettres, longueur, couleurs, sortie);
        } else {
            // A cut before a final consonant is no cut: it joins the
            // syllable before.
            const std::ptrdiff_t finCoupes =
                bitDe(coupures.data(), fin - 1) && coupe::consonnePage(u[fin - 1]) ? fin - 1 : fin;
            if (tirets) {
                garder(debut + 1, finCoupes);
                ecrire(debut, fin, avecEspace);
            } else {
                syllabesCouleurs(u, debut, fin, finCoupes, coupures.data(), avecEspace, sortie);
            }
        }
        espace = colle = false;
        ecrit = true;
        return fin;
    };
    std::ptrdiff_t j = enRuns
                           ? voieRapide(u, n, std::min(lue.limite, avantMotLong(arrets.data(), n)),
                                        muet, masques, sortie)
                           : 0;
    if (j > 0) {
        ecrit = true;
        colle = u[j - 1] == '!' || u[j - 1] == ';' || u[j - 1] == '?';
    }
    while (j < n) {
        const Octet c = u[j];
        std::ptrdiff_t e;
        if (!bitDe(arrets.data(), j)) {
            j = mot(j);
        } else if (c == ' ') {
            espace = true;
            colle = false;
            ++j;
        } else if (c == '<') {
            const void* ferme = std::memchr(u + j, '>', std::size_t(n - j));
            e = ferme ? static_cast<const Octet*>(ferme) - u : n - 1;
            ecrire(j, e + 1, false);
            espace = colle = false;
            ecrit = true;
            j = e + 1;
        } else if (c == '&' && (e = finReference(u, n, j)) >= 0) {
            // Copied as it stands, like a tag, but keeping the spacing of the
            // text: "x &lt; y", "&#321;ód&#378;".
            ecrire(j, e + 1, espace && ecrit);
            espace = false;
            colle = ecrit = true;
            j = e + 1;
        } else if (c == '&') {
            j = mot(j); // not a reference: a letter
        } else if (c == '!' || c == ';' || c == '?') {
            // French puts a space before these: the mark stays after the word
            // before it, glued or after one space as it stood, and a word
            // glued after it stays glued.
            ecrire(j, j + 1, espace && ecrit);
            espace = false;
            colle = ecrit = true;
            ++j;
        } else { // a mark of the silent letters: it opens the next word
            colle = false;
            j = mot(j);
        }
        if (!enRuns)
            sortie.peutVider();
    }
    if (enRuns)
        viderRun();
    return true;
}

// Sentences in colour, left to right in one pass over the text lines as if
// joined: the guillemets become a cut and a straight double quote, "!", "?",
// ".", ":" a cut and the mark, the ellipsis a cut and three full stops. Tags
// are copied as they stand and the cycle runs on across them and across
// lines.
class Phrases {
public:
    explicit Phrases(SortieOctets& sortie) : m_sortie(sortie) {}

    void ajouter(std::string_view texte) {
        const Octet* u = reinterpret_cast<const Octet*>(texte.data());
        const std::size_t n = texte.size();
        std::size_t i = 0;
        while (i < n) {
            if (m_balise) {
                const void* ferme = std::memchr(u + i, '>', n - i);
                const std::size_t e =
                    ferme ? std::size_t(static_cast<const Octet*>(ferme) - u) + 1 : n;
                m_balise = !ferme;
                m_sortie.ajouter(texte.substr(i, e - i));
                i = e;
                continue;
            }
            std::size_t e = i;
            while (e < n && !kMarques[u[e]])
                ++e;
            if (e > i) {
                m_sortie.ajouter(texte.substr(i, e - i));
                i = e;
                continue;
            }
            const Octet c = u[i++];
            switch (c) {
            case '<':
                m_sortie.ajouter('<');
                m_balise = true;
                break;
            case 0xAB: // « »
            case 0xBB:
                coupe();
                m_sortie.ajouter('"');
                break;
            case 0x85: // the ellipsis
                coupe();
                m_sortie.ajouter("...");
                break;
            default: // ! ? . :
                coupe();
                m_sortie.ajouter(char(c));
            }
        }
        m_sortie.peutVider();
    }

private:
    static constexpr std::array<bool, 256> kMarques = [] {
        std::array<bool, 256> t{};
        for (Octet c : {Octet('<'), Octet(0xAB), Octet(0xBB), Octet('!'), Octet('?'), Octet('.'),
                        Octet(':'), Octet(0x85)})
            t[c] = true;
        return t;
    }();

    void coupe() { m_sortie.ajouter(kCouleurs[m_piece++ % 5]); }

    SortieOctets& m_sortie;
    bool m_balise = false; // inside a tag
    std::size_t m_piece = 0;
};

// One text line with every occurrence of the sound outside tags and
// character references in red bold.
void ligneSon(std::string_view ligne, const Son& son, std::string_view relief,
              SortieOctets& sortie) {
    if (son.vide || !son.possible) {
        sortie.ajouter(ligne);
        return;
    }
    auto texte = [&](std::string_view morceau) {
        for (;;) {
            const void* trouve =
                memmem(morceau.data(), morceau.size(), son.octets.data(), son.octets.size());
            if (!trouve)
                break;
            const std::size_t p = std::size_t(static_cast<const char*>(trouve) - morceau.data());
            sortie.ajouter(morceau.substr(0, p));
            sortie.ajouter(relief);
            morceau.remove_prefix(p + son.octets.size());
        }
        sortie.ajouter(morceau);
    };
    const Octet* u = reinterpret_cast<const Octet*>(ligne.data());
    const std::ptrdiff_t n = std::ptrdiff_t(ligne.size());
    // The next "<" and the next "&" from pos, each looked for again only
    // once pos has passed it.
    auto prochain = [u, n](Octet c, std::ptrdiff_t from) {
        const void* p = std::memchr(u + from, c, std::size_t(n - from));
        return p ? static_cast<const Octet*>(p) - u : n;
    };
    std::ptrdiff_t pos = 0, debut = 0;
    std::ptrdiff_t balise = prochain('<', 0), esperluette = prochain('&', 0);
    while (pos < n) {
        if (balise < pos)
            balise = prochain('<', pos);
        if (esperluette < pos)
            esperluette = prochain('&', pos);
        pos = std::min(balise, esperluette);
        if (pos >= n)
            break;
        std::ptrdiff_t e;
        if (u[pos] == '<') {
            const void* ferme = std::memchr(u + pos, '>', std::size_t(n - pos));
            e = ferme ? static_cast<const Octet*>(ferme) - u : n - 1;
        } else {
            e = finReference(u, n, pos);
            if (e < 0) {
                ++pos;
                continue;
            }
        }
        if (pos > debut)
            texte(ligne.substr(std::size_t(debut), std::size_t(pos - debut)));
        sortie.ajouter(ligne.substr(std::size_t(pos), std::size_t(e - pos + 1)));
        pos = debut = e + 1;
    }
    if (debut < n)
        texte(ligne.substr(std::size_t(debut)));
}

} // namespace

LignesFichier::LignesFichier(const std::string& chemin) : m_chemin(chemin) {
    m_fichier = std::fopen(chemin.c_str(), "rb");
    if (!m_fichier)
        illisible();
    std::setvbuf(m_fichier, nullptr, _IONBF, 0);
    m_octets.resize(kBlocLecture + kMarge);
}

LignesFichier::LignesFichier(std::FILE* fichier, const std::string& nom)
    : m_chemin(nom), m_fichier(fichier), m_proprietaire(false) {
    m_octets.resize(kBlocLecture + kMarge);
}

LignesFichier::~LignesFichier() {
    if (m_fichier && m_proprietaire)
        std::fclose(m_fichier);
}

void LignesFichier::illisible() const {
    throw Erreur("Impossible d'ouvrir le fichier « " + m_chemin + " ».");
}

void LignesFichier::remplir() {
    // The bytes not yet handed out go to the front; a line longer than the
    // buffer makes it grow.
    if (m_debut > 0) {
        std::memmove(m_octets.data(), m_octets.data() + m_debut, m_fin - m_debut);
        m_fin -= m_debut;
        m_positionTampon += m_debut;
        m_debut = 0;
    }
    if (m_fin > kLigneMax)
        throw Erreur(std::string(kLigneTropLongue) + kPageIntacte);
    if (m_fin + kMarge == m_octets.size())
        m_octets.resize(2 * m_octets.size() - kMarge);
    const std::size_t lus =
        std::fread(m_octets.data() + m_fin, 1, m_octets.size() - kMarge - m_fin, m_fichier);
    if (lus == 0) {
        if (std::ferror(m_fichier))
            illisible();
        m_finFichier = true;
    }
    m_fin += lus;
}

bool LignesFichier::suivante(std::string_view& ligne) {
    for (;;) {
        const char* b = m_octets.data();
        // The first CR or LF: lines end with CR LF, so the CR is looked for
        // first and the LF only before it.
        const char* cr = static_cast<const char*>(std::memchr(b + m_debut, '\r', m_fin - m_debut));
        const std::size_t avant = cr ? std::size_t(cr - b) : m_fin;
        const char* lf = static_cast<const char*>(std::memchr(b + m_debut, '\n', avant - m_debut));
        const std::size_t p = lf ? std::size_t(lf - b) : avant;
        if (p < m_fin) {
            // A CR at the very end of the bytes read may be followed by a LF.
            if (b[p] == '\r' && p + 1 == m_fin && !m_finFichier) {
                remplir();
                continue;
            }
            ligne = std::string_view(b + m_debut, p - m_debut);
            m_positionLigne = m_positionTampon + m_debut;
            m_debut = p + 1;
            if (b[p] == '\r' && m_debut < m_fin && b[m_debut] == '\n')
                ++m_debut;
            return true;
        }
        if (m_finFichier) {
            if (m_debut == m_fin)
                return false;
            ligne = std::string_view(b + m_debut, m_fin - m_debut); // no line end
            m_positionLigne = m_positionTampon + m_debut;
            m_debut = m_fin;
            return true;
        }
        remplir();
    }
}

void LignesFichier::recommencer() {
    if (std::fseek(m_fichier, 0, SEEK_SET) != 0)
        illisible();
    m_debut = m_fin = 0;
    m_positionTampon = m_positionLigne = 0;
    m_finFichier = false;
}

bool LignesFichier::finDepuisLaFin(std::uint64_t& fin, bool& aucune) {
    if (std::fseek(m_fichier, 0, SEEK_END) != 0)
        return false;
    const long taille = std::ftell(m_fichier);
    if (taille < 0)
        return false;
    const std::size_t lus = std::min<std::size_t>(std::size_t(taille), kBlocLecture);
    const std::uint64_t depart = std::uint64_t(taille) - lus;
    std::vector<char> octets(lus);
    if (std::fseek(m_fichier, long(depart), SEEK_SET) != 0 ||
        std::fread(octets.data(), 1, lus, m_fichier) != lus)
        return false;
    const char* b = octets.data();
    const std::size_t n = lus;
    // Each "<!--FIN-->" from the last: its line holds only it and blanks
    // (codes of 32 or less) when a line end, or the start of the file, comes
    // before it after blanks only, and a line end or the end of the file
    // after it. The first such line found from the bottom is the last one.
    auto blanc = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    auto finDeLigne = [](char c) { return c == '\r' || c == '\n'; };
    for (std::size_t haut = n; haut >= kFin.size();) {
        const std::string_view vue(b, haut);
        const std::size_t occ = vue.rfind(kFin);
        if (occ == std::string_view::npos)
            break;
        haut = occ + kFin.size() - 1; // the next one to look at ends before this one's end
        std::size_t apres = occ + kFin.size();
        while (apres < n && blanc(b[apres]) && !finDeLigne(b[apres]))
            ++apres;
        if (apres < n && !finDeLigne(b[apres]))
            continue;
        std::size_t avant = occ;
        while (avant > 0 && blanc(b[avant - 1]) && !finDeLigne(b[avant - 1]))
            --avant;
        if (avant > 0 && !finDeLigne(b[avant - 1]))
            continue;
        if (avant == 0 && depart > 0)
            return false; // the line may start in bytes not read
        fin = depart + avant;
        aucune = false;
        return true;
    }
    // No end-marker line among these bytes: none at all when they are the
    // whole file.
    aucune = depart == 0;
    return depart == 0;
}

Bornes LignesFichier::bornes() {
    // The start marker, and where the line after the logo line starts.
    std::ptrdiff_t index = 0, debut = -1;
    std::uint64_t texte = 0;
    bool texteAtteint = false;
    std::string_view ligne;
    while (suivante(ligne)) {
        if (debut >= 0 && index == debut + 2) {
            texte = m_positionLigne;
            texteAtteint = true;
            break;
        }
        if (debut < 0 && sansBlancs(ligne) == kDebut)
            debut = index;
        ++index;
    }
    if (debut < 0) {
        recommencer();
        throw Erreur(std::string(kPageSansDebut) + kPageIntacte);
    }
    std::uint64_t fin = 0;
    bool aucune = true;
    if (texteAtteint && !finDepuisLaFin(fin, aucune)) {
        // The end marker could not be told from the last bytes: every line
        // from the top.
        recommencer();
        aucune = true;
        for (index = 0; suivante(ligne); ++index)
            if (index >= debut + 2 && sansBlancs(ligne) == kFin) {
                fin = m_positionLigne;
                aucune = false;
            }
    }
    recommencer();
    if (!texteAtteint || aucune || fin < texte)
        throw Erreur(std::string(kPageSansFin) + kPageIntacte);
    return {debut, fin};
}

SortieOctets::SortieOctets(std::FILE* sortie)
    : SortieOctets([sortie](const char* octets, std::size_t n) {
          return std::fwrite(octets, 1, n, sortie) == n;
      }) {}

SortieOctets::SortieOctets(Ecrire ecrire) : m_ecrire(std::move(ecrire)) {
    m_octets.resize(2 * kBloc);
}

void SortieOctets::agrandir(std::size_t n) {
    vider();
    if (m_octets.size() < n)
        m_octets.resize(n);
}

void SortieOctets::sourceLibres(bool libres) {
    m_ligneLibres = libres;
    m_tamponLibres = m_tamponLibres || m_ligneLibres;
}

void SortieOctets::vider() {
    if (m_tamponLibres) {
        // Every free byte of the buffer came from the page (what the
        // markings add is ASCII): each becomes its reference, "&#129;" and
        // the like, six bytes, written from the end backwards.
        const std::size_t libres = std::size_t(
            std::count_if(m_octets.begin(), m_octets.begin() + std::ptrdiff_t(m_utilises),
                          [](char c) { return ansi::isFreeByte(Octet(c)); }));
        if (libres > 0) {
            const std::size_t taille = m_utilises + 5 * libres;
            if (m_octets.size() < taille)
                m_octets.resize(taille);
            char* d = m_octets.data() + taille;
            for (std::size_t i = m_utilises; i-- > 0;) {
                const Octet c = Octet(m_octets[i]);
                if (ansi::isFreeByte(c)) {
                    char ref[12];
                    const std::size_t longueur = std::size_t(ansi::writeReference(ref, c) - ref);
                    d -= longueur;
                    std::memcpy(d, ref, longueur);
                } else {
                    *--d = char(c);
                }
            }
            m_utilises = taille;
        }
        m_tamponLibres = m_ligneLibres;
    }
    if (m_utilises > 0 && !m_ecrire(m_octets.data(), m_utilises))
        m_ok = false;
    m_utilises = 0;
}

bool marquageNomme(std::string_view nom, Marquage& m, std::string& sonUtf8) {
    if (nom == "syllabes-couleurs")
        m = Marquage::SyllabesCouleurs;
    else if (nom == "syllabes-tirets")
        m = Marquage::SyllabesTirets;
    else if (nom == "lettres-muettes")
        m = Marquage::LettresMuettes;
    else if (nom == "phrases-couleurs")
        m = Marquage::PhrasesCouleurs;
    else if (nom.substr(0, 4) == "son=") {
        m = Marquage::Son;
        sonUtf8 = std::string(nom.substr(4));
    } else
        return false;
    return true;
}

Son sonDepuisUtf8(std::string_view utf8) {
    std::u16string texte;
    decoderUtf8(utf8, texte, false); // the text after "son=": a mark there is no byte-order mark
    Son son;
    son.vide = texte.empty();
    son.possible = true;
    for (char16_t c : texte) {
        // The byte that reads as c: the code page's, or one of its free bytes.
        int b = ansi::byteOf(c);
        if (b < 0 && c < 0x100 && ansi::isFreeByte(Octet(c)))
            b = c;
        if (b < 0) {
            son.possible = false;
            break;
        }
        son.octets += char(b);
    }
    return son;
}

void marquerPage(Marquage m, LignesFichier& lignes, const Bornes& b, const Son& son,
                 SortieOctets& sortie, const kernels::Kernels& kernel) {
    auto source = [&kernel, &sortie](std::string_view ligne) {
        sortie.sourceLibres(
            kernel.hasFreeBytes(reinterpret_cast<const Octet*>(ligne.data()), ligne.size()));
    };
    std::string_view ligne;
    std::ptrdiff_t index = 0;
    bool encore = lignes.suivante(ligne);
    auto suivante = [&] {
        encore = lignes.suivante(ligne);
        ++index;
    };
    // Head and logo line, trimmed; for sentences the outer red element opens
    // at the end of the logo line.
    for (; encore && index <= b.debut + 1; suivante()) {
        source(ligne);
        sortie.ajouter(sansBlancs(ligne));
        if (m == Marquage::PhrasesCouleurs && index == b.debut + 1)
            sortie.ajouter(kRouge);
        sortie.finLigne();
    }
    auto texte = [&] { return encore && lignes.position() < b.fin; };
    if (m == Marquage::PhrasesCouleurs) {
        Phrases phrases(sortie);
        sortie.ajouter(kRouge);
        for (; texte(); suivante()) {
            source(ligne);
            phrases.ajouter(ligne);
        }
        sortie.ajouter(kFinFont);
        sortie.finLigne();
    } else if (m == Marquage::Son) {
        const std::string relief = "<FONT color=\"red\"><B>" + son.octets + "</B></FONT>";
        for (; texte(); suivante()) {
            source(ligne);
            ligneSon(sansBlancs(ligne), son, relief, sortie);
            sortie.finLigne();
            sortie.peutVider();
        }
    } else {
        const MarquageMots kind = m == Marquage::SyllabesCouleurs ? MarquageMots::SyllabesCouleurs
                                  : m == Marquage::SyllabesTirets ? MarquageMots::SyllabesTirets
                                                                  : MarquageMots::LettresMuettes;
        for (; texte(); suivante()) {
            if (ligneMots(ligne, kind, kernel, sortie)) // which tells sortie of the free bytes
                sortie.finLigne();
            sortie.peutVider();
        }
    }
    // Tail, trimmed; for sentences the outer element closes on the end marker.
    for (; encore; suivante()) {
        source(ligne);
        if (m == Marquage::PhrasesCouleurs && lignes.position() == b.fin)
            sortie.ajouter(kFinFont);
        sortie.ajouter(sansBlancs(ligne));
        sortie.finLigne();
    }
    sortie.vider();
}

bool decoderUtf8(std::string_view utf8, std::u16string& texte, bool bomEnTete) {
    texte.resize(utf8.size());
    bool intact = true;
    texte.resize(decoderUtf8(utf8, texte.data(), bomEnTete, intact));
    return intact;
}

std::size_t decoderUtf8(std::string_view utf8, char16_t* texte, bool bomEnTete, bool& intact) {
    const Octet* s = reinterpret_cast<const Octet*>(utf8.data());
    const std::size_t n = utf8.size();
    char16_t* d = texte;
    std::size_t i = 0;
    intact = true;
    if (bomEnTete && n >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF) {
        i = 3;
        intact = false;
    }
    auto suite = [&](std::size_t k) { return k < n && (s[k] & 0xC0) == 0x80; };
    while (i < n) {
        const Octet c = s[i];
        if (c < 0x80) {
            *d++ = c;
            ++i;
            continue;
        }
        char32_t cp = 0;
        std::size_t longueur = 0;
        if (c >= 0xC2 && c <= 0xDF && suite(i + 1)) {
            cp = char32_t(c & 0x1F) << 6 | (s[i + 1] & 0x3F);
            longueur = 2;
        } else if (c >= 0xE0 && c <= 0xEF && suite(i + 1) && suite(i + 2)) {
            cp = char32_t(c & 0x0F) << 12 | char32_t(s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF))
                longueur = 3;
        } else if (c >= 0xF0 && c <= 0xF4 && suite(i + 1) && suite(i + 2) && suite(i + 3)) {
            cp = char32_t(c & 0x07) << 18 | char32_t(s[i + 1] & 0x3F) << 12 |
                 char32_t(s[i + 2] & 0x3F) << 6 | (s[i + 3] & 0x3F);
            if (cp >= 0x10000 && cp <= 0x10FFFF)
                longueur = 4;
        }
        if (longueur == 0) { // each byte of a malformed sequence
            *d++ = u'\uFFFD';
            intact = false;
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            *d++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *d++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *d++ = char16_t(cp);
        }
        i += longueur;
    }
    return std::size_t(d - texte);
}

} // namespace orvane::octets
