#include "maitre/marking/pageformat.h"
#include "maitre/marking/pageparts.h"

#include <array>
#include <cstring>

namespace orvane::octets {

namespace {

using Octet = unsigned char;

// What sentences in colour changes or looks at: a tag opening and the marks.
constexpr std::array<bool, 256> kMarques = [] {
    std::array<bool, 256> t{};
    for (Octet c : {Octet('<'), Octet(0xAB), Octet(0xBB), Octet('!'), Octet('?'), Octet('.'),
                    Octet(':'), Octet(0x85)})
        t[c] = true;
    return t;
}();

} // namespace

void Phrases::ajouter(std::string_view texte) {
    const Octet* u = reinterpret_cast<const Octet*>(texte.data());
    const std::size_t n = texte.size();
    std::size_t i = 0;
    while (i < n) {
        if (m_balise) {
            const void* ferme = std::memchr(u + i, '>', n - i);
            const std::size_t e = ferme ? std::size_t(static_cast<const Octet*>(ferme) - u) + 1 : n;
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

void Phrases::coupe() {
    m_sortie.ajouter(pageformat::kCouleurs[m_piece++ % 5]);
}

} // namespace orvane::octets
