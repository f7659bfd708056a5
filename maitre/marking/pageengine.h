#pragma once
// The page engine: the five markings of a page straight on its Windows-1252
// bytes, without Qt. "Orvane_Marquage page" runs it on the page file; the
// editor (marking.h) on the bytes of the page lines it holds. Lines are read
// in blocks and the marked page leaves in blocks, so memory follows the
// longest line, not the page. Its parts: page lines and bounds
// (pagelines.cpp), output (pageoutput.cpp), UTF-8 (utf8.cpp), the word
// markings (wordmarkings.cpp), sentences (sentences.cpp), the sound
// (sound.cpp), and the kernels (kernels/).

#include "maitre/marking/kernels/kernels.h"
#include "maitre/marking/markingkinds.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::octets {

// The refusals of a page, in French (UTF-8); marking.cpp says the same.
inline constexpr const char* kPageSansDebut =
    "La page ne contient pas la ligne « <!--DEBUT--> » qui ouvre le texte.";
inline constexpr const char* kPageSansFin =
    "La page ne contient pas de ligne « <!--FIN--> » après la ligne « <!--DEBUT--> ».";
inline constexpr const char* kPageIntacte =
    " Le marquage est impossible ; la page et la feuille de style restent telles qu'elles sont.";

inline constexpr const char* kLigneTropLongue =
    "Une ligne dépasse 16 Mo : ce n'est pas une page de texte.";

// The longest line read (16 MB), and the longest word that the word markings
// mark (1,000 letters): a longer one is copied as it stands, so that memory
// stays a small multiple of the line.
inline constexpr std::size_t kLigneMax = std::size_t(16) << 20;
inline constexpr std::ptrdiff_t kMotMax = 1000;

// A page refused or a file that cannot be read; what() is French (UTF-8).
class Erreur : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The index of the "<!--DEBUT-->" line, and where the last "<!--FIN-->" line
// from the one after the logo line on starts in the file.
struct Bornes {
    std::ptrdiff_t debut;
    std::uint64_t fin;
};

// The lines of a Windows-1252 file, split at CR LF, LF or CR, read in blocks
// into a buffer that is reused.
class LignesFichier {
public:
    explicit LignesFichier(const std::string& chemin); // throws Erreur
    // An open file, read from where it stands, named nom in the errors; it
    // stays open afterwards.
    LignesFichier(std::FILE* fichier, const std::string& nom);
    ~LignesFichier();
    LignesFichier(const LignesFichier&) = delete;
    LignesFichier& operator=(const LignesFichier&) = delete;

    // The next line without its end, valid until the next call; false after
    // the last.
    bool suivante(std::string_view& ligne);
    // Where the line last handed out starts in the file.
    std::uint64_t position() const { return m_positionLigne; }
    // The bounds of the page: the start marker from the top, the end marker
    // from the bottom (a page holds it among its last lines), so that a long
    // page is not read twice. The next line is then the first again. Throws
    // Erreur for a page without its markers.
    Bornes bornes();

private:
    void remplir();
    void recommencer();
    // The start of the last end-marker line that the last bytes of the file
    // hold, if it can be told from them.
    bool finDepuisLaFin(std::uint64_t& fin, bool& aucune);
    [[noreturn]] void illisible() const;

    std::string m_chemin;
    std::FILE* m_fichier = nullptr;
    bool m_proprietaire = true; // closed with this
    std::vector<char> m_octets;
    std::size_t m_debut = 0, m_fin = 0; // bytes not yet handed out
    std::uint64_t m_positionTampon = 0; // where the buffer's first byte stands
    std::uint64_t m_positionLigne = 0;
    bool m_finFichier = false;
};

// The marked page as it leaves: bytes gathered in a buffer, written out in
// blocks. The five bytes that the code page leaves free are written as the
// page's numeric character references ("&#129;"...), as the editor writes
// the characters they are read as.
class SortieOctets {
public:
    // Where the blocks go: false when a block could not be written whole.
    using Ecrire = std::function<bool(const char* octets, std::size_t n)>;
    explicit SortieOctets(std::FILE* sortie);
    explicit SortieOctets(Ecrire ecrire);

    // Room for n more bytes: where to write them. avancer(fin) then says how
    // far they were written.
    char* place(std::size_t n) {
        if (m_octets.size() - m_utilises < n)
            agrandir(n);
        return m_octets.data() + m_utilises;
    }
    void avancer(char* fin) { m_utilises = std::size_t(fin - m_octets.data()); }
    void ajouter(std::string_view s) {
        char* d = place(s.size());
        s.copy(d, s.size());
        m_utilises += s.size();
    }
    void ajouter(char c) {
        *place(1) = c;
        ++m_utilises;
    }
    void finLigne() { ajouter(std::string_view("\r\n", 2)); }
    // Hands a block on once enough is waiting.
    void peutVider() {
        if (m_utilises >= kBloc)
            vider();
    }
    // Says whether the page line the next bytes come from holds a free byte.
    void sourceLibres(bool libres);
    void vider();
    // Every block written whole.
    bool ok() const { return m_ok; }

    static constexpr std::size_t kBloc = 64 * 1024;

private:
    void agrandir(std::size_t n);

    Ecrire m_ecrire;
    std::vector<char> m_octets;
    std::size_t m_utilises = 0;
    bool m_ok = true;
    bool m_ligneLibres = false;  // the current page line holds a free byte
    bool m_tamponLibres = false; // the buffer holds bytes of such a line
};

// The marking from its command-line name ("syllabes-couleurs", ...,
// "son=TEXTE" with TEXTE in UTF-8); false for an unknown name.
bool marquageNomme(std::string_view nom, Marquage& m, std::string& sonUtf8);

// The sound searched for, as the bytes of the page hold it. No value when
// the code page cannot hold it: it is then nowhere in the page.
struct Son {
    bool vide = true;      // no sound: the lines are copied
    bool possible = false; // the page can hold it
    std::string octets;    // its bytes
};
Son sonDepuisUtf8(std::string_view utf8);

// Writes the page that marking m builds from the lines (read once, from the
// first), whose bounds are b.
// The kernel is the dispatcher's unless a caller picks another.
void marquerPage(Marquage m, LignesFichier& lignes, const Bornes& b, const Son& son,
                 SortieOctets& sortie, const kernels::Kernels& kernel = kernels::dispatched());

// UTF-8 to UTF-16 as the programs read it: each byte of a malformed sequence
// becomes U+FFFD; a byte-order mark that opens the text is dropped when
// bomEnTete is set. True when nothing was replaced or dropped.
bool decoderUtf8(std::string_view utf8, std::u16string& texte, bool bomEnTete = true);
// The same into texte, which has room for a code unit a byte; gives the
// number of code units.
std::size_t decoderUtf8(std::string_view utf8, char16_t* texte, bool bomEnTete, bool& intact);

} // namespace orvane::octets
