// Orvane_Marquage: the markings of the layout editor from the command line.
#include "marking.h"
#include "markingstream.h"
#include "syllabify.h"
#include "textfile.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kAide =
    "Usage :\n"
    "  Orvane_Marquage syllabes\n"
    "      Lit des mots sur l'entrée standard (UTF-8, un mot par ligne) et écrit pour\n"
    "      chacun une ligne : ses syllabes en tableau JSON, par exemple [\"a\",\"mi\"].\n"
    "  Orvane_Marquage page MARQUAGE FICHIER\n"
    "      Lit la page de texte FICHIER (Windows-1252) et écrit sur la sortie standard,\n"
    "      en Windows-1252 avec CR LF après chaque ligne, la page que le marquage\n"
    "      construit (celle que l'éditeur écrit dans « TexteAlire2.html »).\n"
    "      MARQUAGE est l'un de :\n"
    "        syllabes-couleurs   syllabes en couleurs\n"
    "        syllabes-tirets     syllabes séparées par des tirets\n"
    "        lettres-muettes     lettres muettes finales marquées par des tirets\n"
    "        phrases-couleurs    phrases en couleurs\n"
    "        son=TEXTE           le son TEXTE (UTF-8) en rouge gras\n"
    "      La page doit contenir la ligne « <!--DEBUT--> » puis une ligne « <!--FIN--> ».\n"
    "  Orvane_Marquage --help\n"
    "      Affiche cette aide.\n"
    "\n"
    "Code de sortie : 0 réussite, 1 page refusée ou illisible, 2 arguments incorrects.\n";

int usage() {
    std::fputs(kAide, stderr);
    return 2;
}

// A JSON string in UTF-8 at d, which has room for it (at most 6 bytes a
// code unit, and the quotes); gives the end. The syllables of a decoded line
// hold whole surrogate pairs (cuts fall next to letters of the basic plane
// only); a lone surrogate would be written as U+FFFD.
char* appendJsonString(char* d, QStringView s) {
    *d++ = '"';
    const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = u[i];
        if (c < 0x80) {
            if (c == u'"' || c == u'\\') {
                *d++ = '\\';
                *d++ = char(c);
            } else if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                std::memcpy(d, "\\u00", 4);
                d[4] = hex[c >> 4];
                d[5] = hex[c & 15];
                d += 6;
            } else {
                *d++ = char(c);
            }
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        }
        if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *d++ = char(0xF0 | (c >> 18));
            *d++ = char(0x80 | ((c >> 12) & 0x3F));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *d++ = char(0x80 | (c & 0x3F));
    }
    *d++ = '"';
    return d;
}

bool writeOut(const char* data, std::size_t size) {
    return std::fwrite(data, 1, size, stdout) == size;
}

// Words are read in blocks of whole lines and decoded a block at a time, and
// the answers leave in blocks: no flush per word, no string per syllable.
int syllabes() {
    constexpr std::size_t kBlock = 32 * 1024;
    std::vector<char> input(kBlock);
    std::vector<char16_t> text(kBlock);
    // Each block ends with a line end and decodes alone, as its lines would.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    std::vector<char> out(2 * kBlock);
    std::size_t used = 0; // bytes of out waiting to be written
    orvane::SyllabesVues items;
    std::size_t pending = 0; // bytes of input not yet handed out as lines
    bool end = false;
    while (!end) {
        if (input.size() < pending + kBlock)
            input.resize(pending + kBlock);
        const ssize_t got = read(STDIN_FILENO, input.data() + pending, kBlock);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            std::perror("Orvane_Marquage");
            return 1;
        }
        end = got == 0;
        const std::size_t size = pending + std::size_t(got);
        // Whole lines only: a block never cuts a character in two.
        std::size_t cutAt = size;
        if (!end) {
            const void* last = memrchr(input.data(), '\n', size);
            if (!last) {
                pending = size;
                continue;
            }
            cutAt = std::size_t(static_cast<const char*>(last) - input.data()) + 1;
        }
        if (text.size() < cutAt)
            text.resize(cutAt);
        QChar* decodedEnd = decoder.appendToBuffer(reinterpret_cast<QChar*>(text.data()),
                                                   QByteArrayView(input.data(), qsizetype(cutAt)));
        QStringView rest(text.data(), reinterpret_cast<char16_t*>(decodedEnd));
        while (!rest.isEmpty()) {
            // Lines are short: a plain search beats a call into Qt's.
            const qsizetype nl = std::find(rest.begin(), rest.end(), u'\n') - rest.begin();
            const bool whole = nl < rest.size();
            QStringView line = whole ? rest.first(nl) : rest;
            rest = whole ? rest.sliced(nl + 1) : QStringView();
            if (!line.isEmpty() && line.back() == u'\r')
                line.chop(1);
            // A byte-order mark that opens a line is no part of the word, as
            // when each line is decoded alone.
            if (!line.isEmpty() && line.front() == u'\uFEFF')
                line = line.sliced(1);
            orvane::Syllabify(items, line);
            // Room for the longest answer this line can have.
            const std::size_t most = std::size_t(line.size()) * 6 + items.items.size() * 4 + 8;
            if (out.size() - used < most) {
                if (!writeOut(out.data(), used))
                    return 1;
                used = 0;
                if (out.size() < most)
                    out.resize(most);
            }
            char* d = out.data() + used;
            *d++ = '[';
            for (std::size_t i = 0; i < items.items.size(); ++i) {
                if (i > 0)
                    *d++ = ',';
                d = appendJsonString(d, items.items[i]);
            }
            *d++ = ']';
            *d++ = '\n';
            used = std::size_t(d - out.data());
        }
        pending = size - cutAt;
        std::memmove(input.data(), input.data() + cutAt, pending);
    }
    return writeOut(out.data(), used) && std::fflush(stdout) == 0 ? 0 : 1;
}

bool parseMarquage(const QString& arg, orvane::Marquage& m, QString& son) {
    if (arg == u"syllabes-couleurs")
        m = orvane::Marquage::SyllabesCouleurs;
    else if (arg == u"syllabes-tirets")
        m = orvane::Marquage::SyllabesTirets;
    else if (arg == u"lettres-muettes")
        m = orvane::Marquage::LettresMuettes;
    else if (arg == u"phrases-couleurs")
        m = orvane::Marquage::PhrasesCouleurs;
    else if (arg.startsWith(u"son=")) {
        m = orvane::Marquage::Son;
        son = arg.mid(4);
    } else
        return false;
    return true;
}

int page(const QString& marquage, const QString& fichier) {
    orvane::Marquage m;
    QString son;
    if (!parseMarquage(marquage, m, son))
        return usage();
    try {
        // Read twice, line by line: once for the bounds of the page, once to
        // mark it; the marked page leaves in blocks. Memory holds a few lines,
        // whatever the length of the page.
        orvane::SourceFichier source(fichier);
        const orvane::BornesPage bornes = source.bornes();
        bool ok = true;
        orvane::SortieAnsi sortie([&ok](const char* octets, qsizetype n) {
            ok = ok && std::fwrite(octets, 1, std::size_t(n), stdout) == std::size_t(n);
        });
        orvane::marquerPage(m, source, bornes, son, sortie);
        sortie.vider();
        if (!ok)
            return 1;
    } catch (const orvane::FileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kAide, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "syllabes") == 0)
        return syllabes();
    if (argc == 4 && std::strcmp(argv[1], "page") == 0)
        return page(QString::fromUtf8(argv[2]), QString::fromLocal8Bit(argv[3]));
    return usage();
}
