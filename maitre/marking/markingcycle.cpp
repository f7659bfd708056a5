#include "maitre/marking/markingcycle.h"

#include "common/textfile.h"

#include <QFile>

namespace orvane {

namespace {

void setLine(QStringList& css, int number, const QString& value) {
    while (css.size() < pageformat::kLignesCss)
        css.append(QString());
    css[number - 1] = value;
}

void markEnd(QStringList& css) {
    setLine(css, pageformat::kLigneFin, formatText(pageformat::kMarqueFin));
}

} // namespace

bool remettreCopie(const QString& cheminW, const QString& pagePath) {
    const QString copie = cheminW + kCopie;
    if (!QFile::exists(copie))
        return false;
    moveOver(copie, pagePath);
    return true;
}

void appliquerMarquage(const QString& cheminW, const QString& pagePath,
                       const QStringList& pageLines, Marquage m, QStringList& css, bool autreActif,
                       const QString& son) {
    // A page that cannot be marked leaves every file as it is.
    const QString travail = cheminW + kTravail;
    const QString copie = cheminW + kCopie;
    writeMarkedPage(travail, m, pageLines, son);

    // Putting the undo copy back and then moving that page onto the copy
    // leaves the copy as it was: only the page changes. Otherwise the shown
    // page is copied onto the undo copy first. Each file is replaced by one
    // rename over it, so a crash at any point leaves every file whole, old
    // or new.
    const bool copieRemise = m == Marquage::Son ? son.isEmpty() : autreActif;
    if (!(copieRemise && QFile::exists(copie))) {
        if (QFile::exists(pagePath))
            copyOver(pagePath, copie);
        else
            QFile::remove(copie);
    }
    moveOver(travail, pagePath);

    if (m != Marquage::Son && autreActif) {
        setLine(css, pageformat::aTirets(m) ? pageformat::kLigneCouleur : pageformat::kLigneTiret,
                QString());
        markEnd(css);
    }

    setLine(css, ligneMarqueur(m), valeurMarqueur(m));
    markEnd(css);
}

void oterMarquage(const QString& cheminW, const QString& pagePath, Marquage m, QStringList& css) {
    remettreCopie(cheminW, pagePath);
    setLine(css, ligneMarqueur(m), QString());
    markEnd(css);
}

} // namespace orvane
