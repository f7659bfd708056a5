// Orvane_Marquage: the markings of the layout editor from the command line.
#include "marking.h"
#include "syllabify.h"
#include "textfile.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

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

void appendJsonString(std::string& out, const QString& s) {
    out += '"';
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t u = s[i].unicode();
        if (u >= 0x80) { // a run of other characters, surrogate pairs kept whole
            qsizetype e = i;
            while (e < n && s[e].unicode() >= 0x80)
                ++e;
            out += QStringView(s).mid(i, e - i).toUtf8().toStdString();
            i = e;
            continue;
        }
        if (u == u'"' || u == u'\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(u));
            out += buf;
        } else {
            out += char(u);
        }
        ++i;
    }
    out += '"';
}

int syllabes() {
    std::string line;
    std::string out;
    QStringList items;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        orvane::Syllabify(items, QString::fromUtf8(line.data(), qsizetype(line.size())));
        out.clear();
        out += '[';
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += ',';
            appendJsonString(out, items[i]);
        }
        out += "]\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return 0;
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
        const QStringList lines = orvane::readLines(fichier);
        const QStringList marked = orvane::construirePage(m, lines, son);
        // Encoded in blocks: one converter per block rather than per line,
        // and never the whole page twice in memory.
        QString block;
        auto flush = [&block] {
            const QByteArray bytes = orvane::encodeAnsi(block);
            std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
            block.clear();
        };
        for (const QString& l : marked) {
            block += orvane::toHtmlAnsiSafe(l);
            block += QLatin1String("\r\n");
            if (block.size() >= 256 * 1024)
                flush();
        }
        flush();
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
