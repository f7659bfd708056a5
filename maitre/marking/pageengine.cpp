#include "maitre/marking/pageengine.h"

#include "maitre/marking/pageformat.h"
#include "maitre/marking/pageparts.h"

namespace orvane::octets {

namespace {
using Octet = unsigned char;
} // namespace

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
        sortie.ajouter(pageformat::sansBlancs(ligne));
        if (m == Marquage::PhrasesCouleurs && index == b.debut + 1)
            sortie.ajouter(pageformat::kRouge);
        sortie.finLigne();
    }
    auto texte = [&] { return encore && lignes.position() < b.fin; };
    if (m == Marquage::PhrasesCouleurs) {
        Phrases phrases(sortie);
        sortie.ajouter(pageformat::kRouge);
        for (; texte(); suivante()) {
            source(ligne);
            phrases.ajouter(ligne);
        }
        sortie.ajouter(pageformat::kFinFont);
        sortie.finLigne();
    } else if (m == Marquage::Son) {
        const std::string relief =
            std::string(pageformat::kSonAvant) + son.octets + std::string(pageformat::kSonApres);
        for (; texte(); suivante()) {
            source(ligne);
            ligneSon(pageformat::sansBlancs(ligne), son, relief, sortie);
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
            sortie.ajouter(pageformat::kFinFont);
        sortie.ajouter(pageformat::sansBlancs(ligne));
        sortie.finLigne();
    }
    sortie.vider();
}

} // namespace orvane::octets
