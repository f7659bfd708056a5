#include "maitre/marking/soundcolours.h"

#include "common/ansi.h"
#include "maitre/marking/pageformat.h"
#include "maitre/marking/phonetics/phonetics.h"
#include "maitre/marking/references.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace orvane::sons {

namespace {

using Octet = unsigned char;

constexpr std::string_view P(int i) {
    return kPalette[i];
}

// Within a group, sounds next to each other (the pairs a pupil confuses:
// [e] [ɛ], [o] [ɔ], [u] [y], [p] [b], [t] [d]...) take different colours.
constexpr SonFrancais kSons[] = {
    {"a", "a, à, â", Groupe::Voyelles, P(0)},
    {"e", "é, er, ez", Groupe::Voyelles, P(1)},
    {"ɛ", "è, ê, ai, ei", Groupe::Voyelles, P(2)},
    {"i", "i, î, y", Groupe::Voyelles, P(3)},
    {"o", "o, au, eau", Groupe::Voyelles, P(4)},
    {"ɔ", "o", Groupe::Voyelles, P(5)},
    {"u", "ou", Groupe::Voyelles, P(6)},
    {"y", "u, û", Groupe::Voyelles, P(0)},
    {"ø", "eu, œu", Groupe::Voyelles, P(1)},
    {"œ", "eu, œu", Groupe::Voyelles, P(2)},
    {"ə", "e", Groupe::Voyelles, P(3)},
    {"ɑ̃", "an, am, en, em", Groupe::VoyellesNasales, P(0)},
    {"ɛ̃", "in, im, ain, ein", Groupe::VoyellesNasales, P(1)},
    {"ɔ̃", "on, om", Groupe::VoyellesNasales, P(2)},
    {"œ̃", "un, um", Groupe::VoyellesNasales, P(3)},
    {"p", "p", Groupe::Consonnes, P(0)},
    {"b", "b", Groupe::Consonnes, P(1)},
    {"t", "t, th", Groupe::Consonnes, P(2)},
    {"d", "d", Groupe::Consonnes, P(3)},
    {"k", "c, k, qu", Groupe::Consonnes, P(4)},
    {"g", "g, gu", Groupe::Consonnes, P(5)},
    {"f", "f, ph", Groupe::Consonnes, P(6)},
    {"v", "v, w", Groupe::Consonnes, P(0)},
    {"s", "s, ss, c, ç", Groupe::Consonnes, P(1)},
    {"z", "z, s", Groupe::Consonnes, P(2)},
    {"ʃ", "ch", Groupe::Consonnes, P(3)},
    {"ʒ", "j, g, ge", Groupe::Consonnes, P(4)},
    {"m", "m, mm", Groupe::Consonnes, P(5)},
    {"n", "n, nn", Groupe::Consonnes, P(6)},
    {"ɲ", "gn", Groupe::Consonnes, P(0)},
    {"l", "l, ll", Groupe::Consonnes, P(1)},
    {"ʁ", "r, rr", Groupe::Consonnes, P(2)},
    {"ŋ", "ng", Groupe::Consonnes, P(3)},
    {"wa", "oi", Groupe::SonsComplexes, P(0)},
    {"wɛ̃", "oin", Groupe::SonsComplexes, P(1)},
    {"j", "ill, il, y", Groupe::SonsComplexes, P(2)},
    {"ij", "ill", Groupe::SonsComplexes, P(3)},
    {"w", "ou, w", Groupe::SonsComplexes, P(4)},
    {"ɥ", "u", Groupe::SonsComplexes, P(5)},
    {"ks", "x", Groupe::SonsComplexes, P(6)},
    {"gz", "x", Groupe::SonsComplexes, P(0)},
};

constexpr std::string_view kFontAvant = "<FONT class=\"son\" color=\"";
constexpr std::string_view kFontApres = "\">";
constexpr std::string_view kFinFont = "</FONT>";
constexpr std::string_view kLiaison =
    "<SPAN class=\"liaison\" style=\"border-bottom:2px solid #555555;"
    "border-radius:0 0 10px 10px;padding-bottom:1px\">";
constexpr std::string_view kFinSpan = "</SPAN>";
constexpr std::string_view kLegende = "<P class=\"legende-sons\" style=\"font-size:80%\">";
constexpr std::string_view kFinLegende = "</P>";

bool couleurValide(std::string_view c) {
    return c.size() == 7 && c[0] == '#' &&
           std::all_of(c.begin() + 1, c.end(), [](char x) { return std::isxdigit(Octet(x)); });
}

// UTF-8 as the page holds it: the code page's bytes, a numeric character
// reference for anything else.
std::string versPage(std::string_view utf8) {
    std::u16string u;
    octets::decoderUtf8(utf8, u, false);
    std::string s;
    for (std::size_t i = 0; i < u.size(); ++i) {
        char32_t c = u[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
        const int b = ansi::byteOf(c);
        if (b >= 0) {
            s += char(b);
        } else {
            char ref[12];
            s.append(ref, ansi::writeReference(ref, c));
        }
    }
    return s;
}

// The page's bytes in UTF-8 for the engine (one character a byte).
void versUtf8(std::string_view octets, std::string& utf8) {
    utf8.clear();
    for (const char o : octets) {
        const char16_t c = ansi::charOf(Octet(o));
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        } else {
            utf8 += char(0xE0 | (c >> 12));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
}

std::size_t caracteres(std::string_view utf8) {
    return std::size_t(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (Octet(c) & 0xC0) != 0x80; }));
}

std::string_view couleurBdpq(char c) {
    switch (c) {
    case 'b':
    case 'B':
        return kBdpq[0];
    case 'd':
    case 'D':
        return kBdpq[1];
    case 'p':
    case 'P':
        return kBdpq[2];
    case 'q':
    case 'Q':
        return kBdpq[3];
    }
    return {};
}

void enCouleur(std::string_view octets, std::string_view couleur, std::string& sortie) {
    if (couleur.empty()) {
        sortie += octets;
        return;
    }
    sortie += kFontAvant;
    sortie += couleur;
    sortie += kFontApres;
    sortie += octets;
    sortie += kFinFont;
}

bool commencePar(std::string_view s, std::size_t pos, std::string_view debut) {
    return s.substr(pos, debut.size()) == debut;
}

} // namespace

std::span<const SonFrancais> sonsDuFrancais() {
    return kSons;
}

const SonFrancais* sonNomme(std::string_view api) {
    for (const SonFrancais& s : kSons)
        if (s.api == api)
            return &s;
    return nullptr;
}

bool choixDepuisArguments(std::span<const char* const> args, Choix& choix, std::string& erreur) {
    choix = Choix{};
    for (const char* a : args) {
        const std::string_view arg(a);
        if (arg == "--muettes") {
            choix.muettes = true;
        } else if (arg == "--liaisons") {
            choix.liaisons = true;
        } else if (arg == "--bdpq") {
            choix.bdpq = true;
        } else if (arg.starts_with("--sons=")) {
            std::string_view liste = arg.substr(7);
            while (!liste.empty()) {
                const std::size_t virgule = std::min(liste.find(','), liste.size());
                const std::string_view item = liste.substr(0, virgule);
                liste.remove_prefix(std::min(virgule + 1, liste.size()));
                const std::size_t egal = std::min(item.find('='), item.size());
                const SonFrancais* son = sonNomme(item.substr(0, egal));
                const std::string_view couleur = egal < item.size() ? item.substr(egal + 1) : "";
                if (!son || (egal < item.size() && !couleurValide(couleur))) {
                    erreur = "Son ou couleur inconnus : « " + std::string(item) +
                             " » (un son en API, suivi si l'on veut de =#RRVVBB).";
                    return false;
                }
                choix.sons.emplace_back(son->api, couleur);
            }
        } else {
            erreur = "Option inconnue : « " + std::string(arg) + " ».";
            return false;
        }
    }
    completerCouleurs(choix);
    return true;
}

std::string_view couleurLibre(const Choix& choix, std::string_view preferee) {
    auto prise = [&choix](std::string_view c) {
        return std::any_of(choix.sons.begin(), choix.sons.end(),
                           [c](const auto& s) { return s.second == c; });
    };
    if (!prise(preferee))
        return preferee;
    for (std::string_view c : kPalette)
        if (!prise(c))
            return c;
    return preferee;
}

void completerCouleurs(Choix& choix) {
    for (auto& [api, couleur] : choix.sons) {
        if (!couleur.empty())
            continue;
        const SonFrancais* son = sonNomme(api);
        couleur = couleurLibre(choix, son ? son->couleur : kPalette[0]);
    }
}

Coloriste::Coloriste(const Choix& choix, phonetique::Engine& moteur)
    : m_choix(choix), m_moteur(moteur) {}

std::string_view Coloriste::couleur(std::string_view son, bool liaison) const {
    if (son.empty())
        return m_choix.muettes ? kGris : std::string_view();
    for (const auto& [api, couleur] : m_choix.sons)
        if (son == api || (liaison && son.starts_with(api)))
            return couleur;
    return {};
}

// A run of text without tags: each piece in its colour, b d p q in theirs,
// the arc of a liaison from its consonant to the first piece of the next
// word.
void Coloriste::texte(std::string_view texte, std::string& sortie) {
    versUtf8(texte, m_utf8);
    std::size_t pos = 0;
    bool arcOuvert = false, motSuivant = false;
    for (const phonetique::Piece& piece : m_moteur.analyse(m_utf8)) {
        const std::string_view octets = texte.substr(pos, caracteres(piece.text));
        pos += octets.size();
        const bool lettres = piece.kind == phonetique::Piece::Kind::Letters;
        const bool ouvre = lettres && piece.liaison && m_choix.liaisons && !arcOuvert;
        if (ouvre) {
            sortie += kLiaison;
            arcOuvert = true;
        }
        const std::string_view c =
            lettres ? couleur(piece.sound, piece.liaison) : std::string_view();
        for (std::size_t i = 0; i < octets.size();) {
            const std::string_view bdpq = m_choix.bdpq ? couleurBdpq(octets[i]) : "";
            std::size_t j = i + 1;
            if (bdpq.empty())
                while (j < octets.size() && !(m_choix.bdpq && !couleurBdpq(octets[j]).empty()))
                    ++j;
            enCouleur(octets.substr(i, j - i), bdpq.empty() ? c : bdpq, sortie);
            i = j;
        }
        if (ouvre)
            continue;
        motSuivant = motSuivant || (arcOuvert && !lettres);
        if (arcOuvert && lettres && motSuivant) {
            sortie += kFinSpan;
            arcOuvert = motSuivant = false;
        }
    }
    if (arcOuvert)
        sortie += kFinSpan;
}

void Coloriste::ligne(std::string_view ligne, std::string& sortie) {
    const auto* u = reinterpret_cast<const Octet*>(ligne.data());
    const std::ptrdiff_t n = std::ptrdiff_t(ligne.size());
    std::ptrdiff_t pos = 0, debut = 0;
    while (pos < n) {
        std::ptrdiff_t e = -1;
        if (u[pos] == '<') {
            const void* ferme = std::memchr(u + pos, '>', std::size_t(n - pos));
            e = ferme ? static_cast<const Octet*>(ferme) - u : n - 1;
        } else if (u[pos] == '&') {
            e = finReference(u, n, pos);
        }
        if (e < 0) {
            ++pos;
            continue;
        }
        if (pos > debut)
            texte(ligne.substr(std::size_t(debut), std::size_t(pos - debut)), sortie);
        sortie += ligne.substr(std::size_t(pos), std::size_t(e - pos + 1));
        pos = debut = e + 1;
    }
    if (debut < n)
        texte(ligne.substr(std::size_t(debut)), sortie);
}

std::string Coloriste::legende() const {
    std::string s;
    for (const auto& [api, couleur] : m_choix.sons) {
        const SonFrancais* son = sonNomme(api);
        s += s.empty() ? "" : " &nbsp; ";
        enCouleur(versPage("[" + api + "] " + std::string(son ? son->graphies : "")), couleur, s);
    }
    if (m_choix.muettes) {
        s += s.empty() ? "" : " &nbsp; ";
        enCouleur(versPage("lettres muettes"), kGris, s);
    }
    return s.empty() ? s : std::string(kLegende) + s + std::string(kFinLegende);
}

std::string sansSons(std::string_view ligne) {
    std::string s;
    std::size_t fermer = 0, fermerSpan = 0; // closing tags still to drop
    for (std::size_t i = 0; i < ligne.size();) {
        if (commencePar(ligne, i, kFontAvant)) {
            i = ligne.find('>', i) + 1;
            ++fermer;
        } else if (commencePar(ligne, i, kLiaison)) {
            i += kLiaison.size();
            ++fermerSpan;
        } else if (fermer && commencePar(ligne, i, kFinFont)) {
            i += kFinFont.size();
            --fermer;
        } else if (fermerSpan && commencePar(ligne, i, kFinSpan)) {
            i += kFinSpan.size();
            --fermerSpan;
        } else {
            s += ligne[i++];
        }
    }
    return s;
}

bool estLegende(std::string_view ligne) {
    return ligne.starts_with(kLegende);
}

void marquerPageSons(const Choix& choix, octets::LignesFichier& lignes, const octets::Bornes& b,
                     octets::SortieOctets& sortie, phonetique::Engine& moteur) {
    auto source = [&sortie](std::string_view ligne) {
        sortie.sourceLibres(std::any_of(ligne.begin(), ligne.end(),
                                        [](char c) { return ansi::isFreeByte(Octet(c)); }));
    };
    Coloriste coloriste(choix, moteur);
    std::string marquee;
    std::string_view ligne;
    std::ptrdiff_t index = 0;
    bool encore = lignes.suivante(ligne);
    for (; encore && lignes.position() < b.fin; encore = lignes.suivante(ligne), ++index) {
        source(ligne);
        if (index <= b.debut + 1) {
            sortie.ajouter(pageformat::sansBlancs(ligne));
        } else {
            marquee.clear();
            coloriste.ligne(pageformat::sansBlancs(ligne), marquee);
            sortie.ajouter(marquee);
        }
        sortie.finLigne();
        sortie.peutVider();
    }
    sortie.sourceLibres(false);
    if (const std::string legende = coloriste.legende(); !legende.empty()) {
        sortie.ajouter(legende);
        sortie.finLigne();
    }
    for (; encore; encore = lignes.suivante(ligne)) {
        source(ligne);
        sortie.ajouter(pageformat::sansBlancs(ligne));
        sortie.finLigne();
    }
    sortie.vider();
}

} // namespace orvane::sons
