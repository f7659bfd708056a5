#include "maitre/marking/soundmarking.h"

#include "common/textfile.h"
#include "maitre/marking/phonetics/phonetics.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace orvane {

namespace {

struct FermerFichier {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void setLine(QStringList& css, int number, const QString& value) {
    while (css.size() < pageformat::kLignesCss)
        css.append(QString());
    css[number - 1] = value;
}

// One engine for the program: its word cache keeps marking again fast.
phonetique::Engine& moteur() {
    static phonetique::Engine engine;
    return engine;
}

// "&#N;" back to the character, for the sounds the code page cannot hold.
QString sansReferences(const QString& s) {
    static const QRegularExpression ref(QStringLiteral("&#([0-9]{1,7});"));
    QString out;
    qsizetype from = 0;
    for (auto it = ref.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += s.mid(from, m.capturedStart() - from);
        const char32_t c = m.captured(1).toUInt();
        out += QString::fromUcs4(&c, 1);
        from = m.capturedEnd();
    }
    return out + s.mid(from);
}

} // namespace

QByteArray markSoundPageBytes(const sons::Choix& choix, const QByteArray& page) {
    if (page.isEmpty())
        throw PageError(QString::fromUtf8(octets::kPageSansDebut) +
                        QString::fromUtf8(octets::kPageIntacte));
    // The page's bytes read as a file is, so that the code runs exactly as
    // Orvane_Marquage runs it on a page file.
    std::unique_ptr<std::FILE, FermerFichier> fichier(
        fmemopen(const_cast<char*>(page.constData()), std::size_t(page.size()), "rb"));
    if (!fichier)
        throw FileError(QStringLiteral("Mémoire insuffisante pour marquer la page."));
    QByteArray marquee;
    try {
        octets::LignesFichier lignes(fichier.get(), "page");
        const octets::Bornes bornes = lignes.bornes();
        octets::SortieOctets sortie([&marquee](const char* octets, std::size_t n) {
            marquee.append(octets, qsizetype(n));
            return true;
        });
        sons::marquerPageSons(choix, lignes, bornes, sortie, moteur());
    } catch (const octets::Erreur& e) {
        throw PageError(QString::fromUtf8(e.what()));
    }
    return marquee;
}

bool choixActif(const sons::Choix& choix) {
    return !choix.sons.empty() || choix.muettes || choix.liaisons || choix.bdpq;
}

void appliquerSons(const QString& cheminW, const QString& pagePath, const QStringList& pageLines,
                   const sons::Choix& choix, QStringList& css, bool autreActif) {
    const QString travail = cheminW + kTravail;
    const QString copie = cheminW + kCopie;
    QSaveFile file(travail);
    saveWholeTo(file, markSoundPageBytes(choix, pageBytes(pageLines)));
    if (!(autreActif && QFile::exists(copie))) {
        if (QFile::exists(pagePath))
            copyOver(pagePath, copie);
        else
            QFile::remove(copie);
    }
    moveOver(travail, pagePath);
    setLine(css, pageformat::kLigneTiret, QString());
    setLine(css, pageformat::kLigneCouleur, kMarqueSons);
    setLine(css, pageformat::kLigneFin, formatText(pageformat::kMarqueFin));
}

void oterSons(const QString& cheminW, const QString& pagePath, QStringList& css) {
    remettreCopie(cheminW, pagePath);
    setLine(css, pageformat::kLigneCouleur, QString());
    setLine(css, pageformat::kLigneFin, formatText(pageformat::kMarqueFin));
}

bool sonsActifs(const QStringList& css) {
    return lineAt(css, pageformat::kLigneCouleur).trimmed() == kMarqueSons;
}

// The file: "muettes=1", "liaisons=0", "bdpq=0", then a line "son=API;#RRGGBB"
// a sound, in the order chosen.
sons::Choix lireChoixSons(const QString& pupilFolder) {
    sons::Choix choix;
    for (const QString& line : readLinesIfExists(pupilFolder + kSonsIni)) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("muettes"))
            choix.muettes = value == QLatin1String("1");
        else if (key == QLatin1String("liaisons"))
            choix.liaisons = value == QLatin1String("1");
        else if (key == QLatin1String("bdpq"))
            choix.bdpq = value == QLatin1String("1");
        else if (key == QLatin1String("son")) {
            // The colour after the last ";" (the references end with one).
            const qsizetype cut = value.lastIndexOf(QLatin1Char(';'));
            const std::string api = sansReferences(value.left(cut)).toStdString();
            const std::string couleur = value.mid(cut + 1).toStdString();
            if (sons::sonNomme(api))
                choix.sons.emplace_back(api, couleur);
        }
    }
    // A colour that is not one is given again.
    for (auto& son : choix.sons)
        if (!QRegularExpression(QStringLiteral("^#[0-9A-Fa-f]{6}$"))
                 .match(QString::fromStdString(son.second))
                 .hasMatch())
            son.second.clear();
    sons::completerCouleurs(choix);
    return choix;
}

void ecrireChoixSons(const QString& pupilFolder, const sons::Choix& choix) {
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    QStringList lines{QStringLiteral("[Sons]"), QStringLiteral("muettes=") + flag(choix.muettes),
                      QStringLiteral("liaisons=") + flag(choix.liaisons),
                      QStringLiteral("bdpq=") + flag(choix.bdpq)};
    for (const auto& [api, couleur] : choix.sons)
        lines << QStringLiteral("son=") + toHtmlAnsiSafe(QString::fromStdString(api)) +
                     QLatin1Char(';') + QString::fromStdString(couleur);
    writeLines(pupilFolder + kSonsIni, lines);
}

} // namespace orvane
