#include "maitre/marking/pageformat.h"
#include "maitre/marking/pageparts.h"
#include "maitre/marking/references.h"
#include "maitre/marking/silentwords.h"
#include "maitre/marking/syllablecut.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvane::octets {

namespace {

using Octet = unsigned char;
using pageformat::kCouleurs;
using pageformat::kFinFont;
using pageformat::kPlusLongueCouleur;
using pageformat::kRouge;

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

// The walk of one line of a word marking, word by word; see ligneMots.
class Marcheur {
public:
    Marcheur(std::string_view ligne, MarquageMots kind, const kernels::Kernels& kernel,
             Masques& masques, SortieOctets& sortie);
    void marcher();

private:
    std::ptrdiff_t prochainArret(std::ptrdiff_t k) const;
    bool rare(std::ptrdiff_t debut, std::ptrdiff_t fin) const;
    void garder(std::ptrdiff_t a, std::ptrdiff_t b);
    void viderRun();
    void ecrire(std::ptrdiff_t debut, std::ptrdiff_t fin, bool espaceAvant);
    std::ptrdiff_t mot(std::ptrdiff_t debut);
    void marquerMot(std::ptrdiff_t debut, std::ptrdiff_t fin, bool avecEspace);
    void syllabesMot(std::ptrdiff_t debut, std::ptrdiff_t fin, bool avecEspace);
    std::ptrdiff_t pas(std::ptrdiff_t j);
    std::ptrdiff_t copieTelle(std::ptrdiff_t j, std::ptrdiff_t e, bool espaceAvant, bool colle);

    const std::string_view m_ligne;
    const Octet* const u;
    const std::ptrdiff_t n;
    const bool m_muet, m_couleurs, m_tirets;
    const bool m_enRuns; // lines with dashes are written in runs
    Masques& m_masques;
    SortieOctets& m_sortie;
    kernels::LineFacts m_lue;
    // With dashes (of syllables or of silent letters), what the line writes
    // is mostly its own bytes with the dashes put in: such bytes gather in a
    // run [m_run, m_finRun), written in one go, a dash before the bytes whose
    // bit is set in gardees, two where it is set in doubles too.
    std::ptrdiff_t m_run = 0, m_finRun = 0;
    bool m_espace = false; // spaces stood since the last thing written
    bool m_colle = false;  // a mark was the last thing written, directly before
    bool m_ecrit = false;  // something of the line was written
};

Marcheur::Marcheur(std::string_view ligne, MarquageMots kind, const kernels::Kernels& kernel,
                   Masques& masques, SortieOctets& sortie)
    : m_ligne(ligne), u(reinterpret_cast<const Octet*>(ligne.data())),
      n(std::ptrdiff_t(ligne.size())), m_muet(kind == MarquageMots::LettresMuettes),
      m_couleurs(kind == MarquageMots::SyllabesCouleurs),
      m_tirets(kind == MarquageMots::SyllabesTirets), m_enRuns(m_tirets || m_muet),
      m_masques(masques), m_sortie(sortie) {
    const std::size_t mots = std::size_t(n) / 64 + 1;
    masques.prevoir(mots);
    m_lue = kernel.wordMasks(u, n, m_muet, masques.arrets.data(), masques.rares.data(),
                             masques.marques.data());
    sortie.sourceLibres(m_lue.libres);
    if (!m_muet)
        coupe::coupuresLigne(u, n, masques.coupures.data(), masques.consonnes.data(), kernel);
    if (m_enRuns) {
        std::fill(masques.gardees.begin(), masques.gardees.begin() + std::ptrdiff_t(mots), 0);
        std::fill(masques.doubles.begin(), masques.doubles.begin() + std::ptrdiff_t(mots), 0);
    }
}

// The first stop at k or after; n at most.
std::ptrdiff_t Marcheur::prochainArret(std::ptrdiff_t k) const {
    std::size_t w = std::size_t(k >> 6);
    std::uint64_t m = m_masques.arrets[w] & (~std::uint64_t(0) << (k & 63));
    while (!m)
        m = m_masques.arrets[++w];
    return std::ptrdiff_t(w * 64 + std::size_t(__builtin_ctzll(m)));
}

// A byte that sends the word u[debut, fin) the long way.
bool Marcheur::rare(std::ptrdiff_t debut, std::ptrdiff_t fin) const {
    if (!m_lue.rare)
        return false;
    for (std::ptrdiff_t q = debut; q < fin; ++q)
        if (bitDe(m_masques.rares.data(), q))
            return true;
    return false;
}

// The cuts of [a, b) kept, a mask word at a time.
void Marcheur::garder(std::ptrdiff_t a, std::ptrdiff_t b) {
    if (a >= b)
        return;
    for (std::ptrdiff_t w = a >> 6; w <= (b - 1) >> 6; ++w)
        m_masques.gardees[std::size_t(w)] |=
            m_masques.coupures[std::size_t(w)] & masquePlage(w, a, b);
}

void Marcheur::viderRun() {
    if (m_run < m_finRun)
        copierAvecTirets(u, m_run, m_finRun, m_masques.gardees.data(), m_masques.doubles.data(),
                         m_sortie);
    m_run = m_finRun;
}

// u[debut, fin) written as it stands, after a space when espaceAvant: with
// dashes, added to the run when the bytes since the run are what is written
// before them (one space, or nothing).
void Marcheur::ecrire(std::ptrdiff_t debut, std::ptrdiff_t fin, bool espaceAvant) {
    if (m_enRuns) {
        if (m_run < m_finRun && debut - m_finRun == std::ptrdiff_t(espaceAvant)) {
            m_finRun = fin;
            return;
        }
        viderRun();
        if (espaceAvant)
            m_sortie.ajouter(' ');
        m_run = debut;
        m_finRun = fin;
        return;
    }
    if (espaceAvant)
        m_sortie.ajouter(' ');
    m_sortie.ajouter(m_ligne.substr(std::size_t(debut), std::size_t(fin - debut)));
}

// A word runs from debut to the next stop, across any "&" that opens no
// reference; after a space unless a mark stands glued before it. A mark of
// the silent letters opens a word of its own, written after the space typed
// before it, glued when none was. Gives where the word ends.
std::ptrdiff_t Marcheur::mot(std::ptrdiff_t debut) {
    std::ptrdiff_t fin = prochainArret(debut + 1);
    while (fin < n && u[fin] == '&' && finReference(u, n, fin) < 0)
        fin = prochainArret(fin + 1);
    const bool avecEspace =
        !m_colle && !(m_muet && marque(u[debut]) && (debut == 0 || u[debut - 1] != ' '));
    if (fin - debut > kMotMax) { // copied as it stands
        if (m_couleurs && avecEspace)
            m_sortie.ajouter(' ');
        if (m_couleurs)
            m_sortie.ajouter(m_ligne.substr(std::size_t(debut), std::size_t(fin - debut)));
        else
            ecrire(debut, fin, avecEspace);
    } else {
        marquerMot(debut, fin, avecEspace);
    }
    m_espace = m_colle = false;
    m_ecrit = true;
    return fin;
}

void Marcheur::marquerMot(std::ptrdiff_t debut, std::ptrdiff_t fin, bool avecEspace) {
    if (!m_muet) {
        syllabesMot(debut, fin, avecEspace);
        return;
    }
    const std::uint64_t nombre = std::uint64_t(tiretsMuets(u + debut, fin - debut));
    const std::ptrdiff_t q = fin - 1;
    m_masques.gardees[std::size_t(q >> 6)] |= std::uint64_t(nombre != 0) << (q & 63);
    m_masques.doubles[std::size_t(q >> 6)] |= std::uint64_t(nombre == 2) << (q & 63);
    ecrire(debut, fin, avecEspace);
}

void Marcheur::syllabesMot(std::ptrdiff_t debut, std::ptrdiff_t fin, bool avecEspace) {
    const std::ptrdiff_t longueur = fin - debut;
    if (u[debut] <= 32 || u[fin - 1] <= 32 || rare(debut, fin)) {
        if (m_tirets)
            viderRun();
        if (avecEspace)
            m_sortie.ajouter(' ');
        syllabesRares(u + debut, longueur, m_couleurs, m_sortie);
        return;
    }
    // A cut before a final consonant is no cut: it joins the syllable before.
    const std::uint64_t* coupures = m_masques.coupures.data();
    const std::ptrdiff_t finCoupes =
        bitDe(coupures, fin - 1) && coupe::consonnePage(u[fin - 1]) ? fin - 1 : fin;
    if (m_tirets) {
        garder(debut + 1, finCoupes);
        ecrire(debut, fin, avecEspace);
    } else {
        syllabesCouleurs(u, debut, fin, finCoupes, coupures, avecEspace, m_sortie);
    }
}

// u[j, e] copied as it stands (a tag, a reference, a mark); gives e + 1.
std::ptrdiff_t Marcheur::copieTelle(std::ptrdiff_t j, std::ptrdiff_t e, bool espaceAvant,
                                    bool colle) {
    ecrire(j, e + 1, espaceAvant);
    m_espace = false;
    m_colle = colle;
    m_ecrit = true;
    return e + 1;
}

// What stands at j, written; gives where the next thing starts.
std::ptrdiff_t Marcheur::pas(std::ptrdiff_t j) {
    const Octet c = u[j];
    std::ptrdiff_t e;
    if (!bitDe(m_masques.arrets.data(), j))
        return mot(j);
    if (c == ' ') {
        m_espace = true;
        m_colle = false;
        return j + 1;
    }
    if (c == '<') {
        const void* ferme = std::memchr(u + j, '>', std::size_t(n - j));
        return copieTelle(j, ferme ? static_cast<const Octet*>(ferme) - u : n - 1, false, false);
    }
    // A reference is copied as it stands, like a tag, but keeping the
    // spacing of the text: "x &lt; y", "&#321;ód&#378;".
    if (c == '&' && (e = finReference(u, n, j)) >= 0)
        return copieTelle(j, e, m_espace && m_ecrit, true);
    if (c == '&')
        return mot(j); // not a reference: a letter
    // French puts a space before these: the mark stays after the word before
    // it, glued or after one space as it stood, and a word glued after it
    // stays glued.
    if (c == '!' || c == ';' || c == '?')
        return copieTelle(j, j, m_espace && m_ecrit, true);
    m_colle = false; // a mark of the silent letters: it opens the next word
    return mot(j);
}

void Marcheur::marcher() {
    std::ptrdiff_t j = 0;
    if (m_enRuns) {
        const std::ptrdiff_t limite =
            std::min(m_lue.limite, avantMotLong(m_masques.arrets.data(), n));
        j = voieRapide(u, n, limite, m_muet, m_masques, m_sortie);
    }
    if (j > 0) {
        m_ecrit = true;
        m_colle = u[j - 1] == '!' || u[j - 1] == ';' || u[j - 1] == '?';
    }
    while (j < n) {
        j = pas(j);
        if (!m_enRuns)
            m_sortie.peutVider();
    }
    if (m_enRuns)
        viderRun();
}

} // namespace

bool ligneMots(std::string_view brute, MarquageMots kind, const kernels::Kernels& kernel,
               SortieOctets& sortie) {
    const std::string_view ligne = pageformat::sansBlancs(brute);
    if (ligne.empty()) {
        sortie.sourceLibres(false);
        return false;
    }
    thread_local Masques masques;
    Marcheur(ligne, kind, kernel, masques, sortie).marcher();
    return true;
}

} // namespace orvane::octets
