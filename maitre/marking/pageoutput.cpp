#include "common/ansi.h"
#include "maitre/marking/pageengine.h"

#include <algorithm>
#include <cstring>

namespace orvane::octets {

namespace {
using Octet = unsigned char;
} // namespace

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

} // namespace orvane::octets
