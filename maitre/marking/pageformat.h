#pragma once
// The format of a text page and of the style-sheet lines that record its
// marking, in one place for the page engine, the marking cycle and the
// editor's page files. No Qt: the command-line tool uses it too.

#include "maitre/marking/markingkinds.h"

#include <string_view>

namespace orvane::pageformat {

// The marker lines around the text of a page (compared trimmed).
inline constexpr std::string_view kDebut = "<!--DEBUT-->";
inline constexpr std::string_view kFin = "<!--FIN-->";

// The colours of the markings: the first piece opens red, and each switch
// goes on to the next colour of the cycle.
inline constexpr std::string_view kRouge = "<FONT color=\"red\">";
inline constexpr std::string_view kFinFont = "</FONT>";
inline constexpr std::string_view kCouleurs[5] = {
    "</FONT><FONT color=\"green\">", "</FONT><FONT color=\"blue\">",
    "</FONT><FONT color=\"black\">", "</FONT><FONT color=\"orange\">",
    "</FONT><FONT color=\"red\">"};
inline constexpr std::size_t kPlusLongueCouleur = 29;
// The sound in relief: these around each occurrence.
inline constexpr std::string_view kSonAvant = "<FONT color=\"red\"><B>";
inline constexpr std::string_view kSonApres = "</B></FONT>";

// The style sheet: its line count, the lines (1-based) that record the
// marking in force, and what they hold.
inline constexpr int kLignesCss = 71;
inline constexpr int kLigneTiret = 47;   // syllable dashes or silent letters
inline constexpr int kLigneCouleur = 48; // syllables or sentences in colour, or the sound
inline constexpr int kLigneFin = 55;
inline constexpr std::string_view kMarqueTiret = "/*TIRET*/";
inline constexpr std::string_view kMarqueMuet = "/*MUET*/";
inline constexpr std::string_view kMarqueSyllabe = "/*SYLLABE*/";
inline constexpr std::string_view kMarquePhrase = "/*PHRASE*/";
inline constexpr std::string_view kMarquePhoneme = "/*PHONEME*/";
inline constexpr std::string_view kMarqueSons = "/*SONS*/"; // « Sons en couleurs »
inline constexpr std::string_view kMarqueFin = "/*FIN*/";

// The marked page is written to the work file, and the page shown before it
// kept as the one-level undo copy, both in the pupil's folder.
inline constexpr std::string_view kPageTravail = "TexteAlire2.html";
inline constexpr std::string_view kPageCopie = "TexteAlire_copie.html";

// The markings that write dashes (and so record themselves on line 47).
constexpr bool aTirets(Marquage m) {
    return m == Marquage::SyllabesTirets || m == Marquage::LettresMuettes;
}
// The style-sheet line that records a marking, and its value there.
constexpr int ligneMarqueur(Marquage m) {
    return aTirets(m) ? kLigneTiret : kLigneCouleur;
}
constexpr std::string_view valeurMarqueur(Marquage m) {
    switch (m) {
    case Marquage::SyllabesCouleurs:
        return kMarqueSyllabe;
    case Marquage::SyllabesTirets:
        return kMarqueTiret;
    case Marquage::LettresMuettes:
        return kMarqueMuet;
    case Marquage::PhrasesCouleurs:
        return kMarquePhrase;
    case Marquage::Son:
        return kMarquePhoneme;
    }
    return {};
}

// A page line stripped of the blanks and control codes (32 or less) at
// both ends, as the markers are compared.
constexpr std::string_view sansBlancs(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

} // namespace orvane::pageformat
