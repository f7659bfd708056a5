#include "maitre/marking/marking.h"

#include "common/ansi.h"
#include "common/codepage.h"
#include "maitre/marking/pageengine.h"

#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace orvane {

namespace {

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

PageError pageRefused(const char* reason) {
    return PageError(QString::fromUtf8(reason) + QString::fromUtf8(octets::kPageIntacte));
}

octets::Son soundOf(const QString& son) {
    const QByteArray utf8 = son.toUtf8();
    return octets::sonDepuisUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

bool isFreeChar(QChar c) {
    return c.unicode() < 0x100 && ansi::isFreeByte((unsigned char)c.unicode());
}

} // namespace

// Each line in the code page after CR LF, a character it cannot hold as its
// reference, and the five free bytes as the bytes they were read from.
QByteArray pageBytes(const QStringList& lines) {
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() * qsizetype(kMaxAnsiBytesPerUnit) + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char* d = bytes.data();
    for (const QString& line : lines) {
        QStringView rest(line);
        for (qsizetype i = 0; i < rest.size();) {
            if (!isFreeChar(rest[i])) {
                ++i;
                continue;
            }
            d = encodeAnsiTo(rest.first(i), d, true);
            *d++ = char(rest[i].unicode());
            rest = rest.sliced(i + 1);
            i = 0;
        }
        d = encodeAnsiTo(rest, d, true);
        *d++ = '\r';
        *d++ = '\n';
    }
    bytes.truncate(d - bytes.constData());
    return bytes;
}

QByteArray markPageBytes(Marquage m, const QByteArray& page, const QString& son,
                         const kernels::Kernels& kernel) {
    if (page.isEmpty())
        throw pageRefused(octets::kPageSansDebut);
    // The page's bytes read as a file is, so that the engine runs exactly
    // as it runs on a page file.
    std::unique_ptr<std::FILE, CloseFile> input(
        fmemopen(const_cast<char*>(page.constData()), std::size_t(page.size()), "rb"));
    if (!input)
        throw FileError(QStringLiteral("Mémoire insuffisante pour marquer la page."));
    QByteArray marked;
    marked.reserve(page.size() + page.size() / 2);
    try {
        octets::LignesFichier pageLines(input.get(), "page");
        const octets::Bornes bounds = pageLines.bornes();
        octets::SortieOctets out([&marked](const char* data, std::size_t n) {
            marked.append(data, qsizetype(n));
            return true;
        });
        octets::marquerPage(m, pageLines, bounds, soundOf(son), out, kernel);
    } catch (const octets::Erreur& e) {
        throw PageError(QString::fromUtf8(e.what()));
    }
    return marked;
}

void writeMarkedPage(const QString& path, Marquage m, const QStringList& lines,
                     const QString& son) {
    const QByteArray marked = markPageBytes(m, pageBytes(lines), son);
    QSaveFile file(path);
    saveWholeTo(file, marked);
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
