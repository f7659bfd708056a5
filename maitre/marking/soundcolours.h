#pragma once
// « Sons en couleurs »: each letter group of a page coloured by the sound the
// phonetic engine gives it, on the page's Windows-1252 bytes, without Qt.
// Orvane_Marquage and the editor run this same code.
//
// What it adds to a text line, and nothing else (the letters stay as typed):
//   <FONT class="son" color="#RRGGBB">letters</FONT>   a coloured piece
//   <SPAN class="liaison" style="...">...</SPAN>        the arc of a liaison
// and one legend line before the end marker. sansSons() takes them away.

#include "maitre/marking/pageengine.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::phonetique {
class Engine;
}

namespace orvane::sons {

// The groups the panel shows, as school teaches the sounds.
enum class Groupe { Voyelles, VoyellesNasales, Consonnes, SonsComplexes };

// A sound of French: its IPA (UTF-8), its usual spellings (UTF-8), its
// group and its colour by default.
struct SonFrancais {
    std::string_view api;
    std::string_view graphies;
    Groupe groupe;
    std::string_view couleur;
};

// Every sound the panel lists, in the order of the panel.
std::span<const SonFrancais> sonsDuFrancais();
// The entry of a sound, or null when it is not listed.
const SonFrancais* sonNomme(std::string_view api);

// The colour-blind-safe set the default colours come from, darkened where
// needed to stand out at 3:1 at least on white.
inline constexpr std::string_view kPalette[7] = {"#0072B2", "#D55E00", "#009E73", "#C776A3",
                                                 "#BE8300", "#4897C3", "#99912A"};
inline constexpr std::string_view kGris = "#8C8C8C";
// b, d, p, q: four fixed colours, one each.
inline constexpr std::string_view kBdpq[4] = {"#0072B2", "#D55E00", "#009E73", "#C776A3"};

// What the teacher chose: the sounds coloured (IPA, "#RRGGBB"), and the
// options.
struct Choix {
    std::vector<std::pair<std::string, std::string>> sons;
    bool muettes = false;
    bool liaisons = false;
    bool bdpq = false;
    bool operator==(const Choix&) const = default;
};

// The choice from the command line's arguments after "page sons FILE":
// "--sons=o,ɑ̃,wa" (o=#RRGGBB gives a sound its colour), "--muettes",
// "--liaisons", "--bdpq"; the other sounds get their colours as
// completerCouleurs() gives them. False with a French
// message in erreur for anything else.
bool choixDepuisArguments(std::span<const char* const> args, Choix& choix, std::string& erreur);

// Gives each sound of the choice without a colour one: its own by default,
// or, when another sound chosen has that one, the first colour of the
// palette that none has.
void completerCouleurs(Choix& choix);
// The colour preferee when no sound of the choice has it, else the first of
// the palette that none has (preferee when all are taken).
std::string_view couleurLibre(const Choix& choix, std::string_view preferee);

// Marks text lines (Windows-1252 bytes) for one choice.
class Coloriste {
public:
    Coloriste(const Choix& choix, phonetique::Engine& moteur);
    // The line with its pieces coloured, appended to sortie.
    void ligne(std::string_view ligne, std::string& sortie);
    // The legend line: each coloured sound in its colour; empty when there
    // is nothing to show.
    std::string legende() const;

private:
    void texte(std::string_view texte, std::string& sortie);
    std::string_view couleur(std::string_view son, bool liaison) const;

    const Choix& m_choix;
    phonetique::Engine& m_moteur;
    std::string m_utf8;
};

// A line of a page marked this way without what the marking added.
std::string sansSons(std::string_view ligne);
// Whether a page line is the legend line.
bool estLegende(std::string_view ligne);

// Writes the page marked for the choice from the lines (read once, from the
// first), whose bounds are b, as the other markings write theirs.
void marquerPageSons(const Choix& choix, octets::LignesFichier& lignes, const octets::Bornes& b,
                     octets::SortieOctets& sortie, phonetique::Engine& moteur);

} // namespace orvane::sons
