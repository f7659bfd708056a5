#include "common/ansi.h"
#include "maitre/marking/pageparts.h"
#include "maitre/marking/references.h"

#include <algorithm>
#include <cstring>

namespace orvane::octets {

namespace {
using Octet = unsigned char;
} // namespace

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

} // namespace orvane::octets
