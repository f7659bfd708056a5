#include "marking.h"

#include "ansi.h"
#include "codepage.h"
#include "pageoctets.h"

#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace orvane {

namespace {

struct FermerFichier {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

PageError pageRefusee(const char* raison) {
    return PageError(QString::fromUtf8(raison) + QString::fromUtf8(octets::kPageIntacte));
}

octets::Son sonDe(const QString& son) {
    const QByteArray utf8 = son.toUtf8();
    return octets::sonDepuisUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

bool caractereLibre(QChar c) {
    return c.unicode() < 0x100 && ansi::isFreeByte((unsigned char)c.unicode());
}

} // namespace

// Each line in the code page after CR LF, a character it cannot hold as its
// reference, and the five free bytes as the bytes they were read from.
QByteArray pageBytes(const QStringList& lines) {
    qsizetype taille = 0;
    for (const QString& line : lines)
        taille += line.size() * qsizetype(kMaxAnsiBytesPerUnit) + 2;
    QByteArray octets(taille, Qt::Uninitialized);
    char* d = octets.data();
    for (const QString& line : lines) {
        QStringView reste(line);
        for (qsizetype i = 0; i < reste.size();) {
            if (!caractereLibre(reste[i])) {
                ++i;
                continue;
            }
            d = encodeAnsiTo(reste.first(i), d, true);
            *d++ = char(reste[i].unicode());
            reste = reste.sliced(i + 1);
            i = 0;
        }
        d = encodeAnsiTo(reste, d, true);
        *d++ = '\r';
        *d++ = '\n';
    }
    octets.truncate(d - octets.constData());
    return octets;
}

QByteArray markPageBytes(Marquage m, const QByteArray& page, const QString& son,
                         const kernels::Kernels& kernel) {
    if (page.isEmpty())
        throw pageRefusee(octets::kPageSansDebut);
    // The page's bytes read as a file is, so that the engine runs exactly
    // as it runs on a page file.
    std::unique_ptr<std::FILE, FermerFichier> fichier(
        fmemopen(const_cast<char*>(page.constData()), std::size_t(page.size()), "rb"));
    if (!fichier)
        throw FileError(QStringLiteral("Mémoire insuffisante pour marquer la page."));
    QByteArray marquee;
    marquee.reserve(page.size() + page.size() / 2);
    try {
        octets::LignesFichier lignes(fichier.get(), "page");
        const octets::Bornes bornes = lignes.bornes();
        octets::SortieOctets sortie([&marquee](const char* octets, std::size_t n) {
            marquee.append(octets, qsizetype(n));
            return true;
        });
        octets::marquerPage(m, lignes, bornes, sonDe(son), sortie, kernel);
    } catch (const octets::Erreur& e) {
        throw PageError(QString::fromUtf8(e.what()));
    }
    return marquee;
}

void writeMarkedPage(const QString& path, Marquage m, const QStringList& lines,
                     const QString& son) {
    const QByteArray marquee = markPageBytes(m, pageBytes(lines), son);
    QSaveFile file(path);
    saveWholeTo(file, marquee);
}

QStringList construirePage(Marquage m, const QStringList& lines, const QString& son) {
    return splitLines(decodeAnsi(markPageBytes(m, pageBytes(lines), son)));
}

QStringList pageMotsMarques(const QStringList& lines, MarquageMots kind) {
    const Marquage m = kind == MarquageMots::SyllabesCouleurs ? Marquage::SyllabesCouleurs
                       : kind == MarquageMots::SyllabesTirets ? Marquage::SyllabesTirets
                                                              : Marquage::LettresMuettes;
    return construirePage(m, lines);
}

} // namespace orvane
