#include "maitre/marking/pageengine.h"
#include "maitre/marking/pageformat.h"

#include <algorithm>
#include <cstring>

namespace orvane::octets {

namespace {

constexpr std::size_t kBlocLecture = 64 * 1024;
// Bytes kept readable after the last byte read, so that the markings can look
// at a page line (and copy a short piece of it) 64 bytes at a time.
constexpr std::size_t kMarge = 64;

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
    for (std::size_t haut = n; haut >= pageformat::kFin.size();) {
        const std::string_view vue(b, haut);
        const std::size_t occ = vue.rfind(pageformat::kFin);
        if (occ == std::string_view::npos)
            break;
        haut =
            occ + pageformat::kFin.size() - 1; // the next one to look at ends before this one's end
        std::size_t apres = occ + pageformat::kFin.size();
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
        if (debut < 0 && pageformat::sansBlancs(ligne) == pageformat::kDebut)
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
            if (index >= debut + 2 && pageformat::sansBlancs(ligne) == pageformat::kFin) {
                fin = m_positionLigne;
                aucune = false;
            }
    }
    recommencer();
    if (!texteAtteint || aucune || fin < texte)
        throw Erreur(std::string(kPageSansFin) + kPageIntacte);
    return {debut, fin};
}

} // namespace orvane::octets
