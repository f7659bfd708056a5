#include "tests/marking/oracle/oracle_stream.h"

#include "common/codepage.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace orvane::oracle {

namespace {

const QString kRouge = QStringLiteral("<FONT color=\"red\">");
const QString kFinFont = QStringLiteral("</FONT>");

QString openError(const QString& path) {
    return QStringLiteral("Impossible d'ouvrir le fichier « %1 ».").arg(QFileInfo(path).filePath());
}

QString writeError(const QString& path) {
    return QStringLiteral("Impossible d'écrire le fichier « %1 » (disque plein ou accès refusé).")
        .arg(QFileInfo(path).filePath());
}

constexpr std::size_t kBloc = 64 * 1024;

// What sentences in colour changes or looks at: a tag opening and the marks.
bool estMarque(QChar c) {
    switch (c.unicode()) {
    case u'<':
    case u'\u00AB':
    case u'\u00BB':
    case u'!':
    case u'?':
    case u'.':
    case u':':
    case u'\u2026':
        return true;
    default:
        return false;
    }
}

} // namespace

bool SourceListe::suivante(QStringView& ligne) {
    if (m_suivante >= m_lignes.size())
        return false;
    ligne = m_lignes[m_suivante++];
    return true;
}

SortieAnsi::SortieAnsi(std::function<void(const char*, qsizetype)> ecrire)
    : m_ecrire(std::move(ecrire)), m_octets(2 * kBloc) {}

void SortieAnsi::place(std::size_t octets) {
    if (m_octets.size() - m_utilises >= octets)
        return;
    vider();
    if (m_octets.size() < octets)
        m_octets.resize(octets);
}

void SortieAnsi::ajouter(QStringView texte) {
    if (texte.isEmpty())
        return;
    if (m_haut) {
        // A character cut in two between pieces is encoded whole.
        char16_t paire[2] = {m_haut, 0};
        qsizetype n = 1;
        if (texte.front().isLowSurrogate()) {
            paire[1] = texte.front().unicode();
            n = 2;
            texte = texte.sliced(1);
        }
        m_haut = 0;
        place(2 * kMaxAnsiBytesPerUnit);
        m_utilises =
            std::size_t(encodeAnsiTo(QStringView(paire, n), m_octets.data() + m_utilises, true) -
                        m_octets.data());
        if (texte.isEmpty())
            return;
    }
    if (texte.back().isHighSurrogate()) {
        m_haut = texte.back().unicode();
        texte.chop(1);
    }
    constexpr qsizetype kTranche = 8 * 1024;
    while (!texte.isEmpty()) {
        const QStringView tranche = texte.first(std::min(texte.size(), kTranche));
        texte = texte.sliced(tranche.size());
        place(std::size_t(tranche.size()) * kMaxAnsiBytesPerUnit);
        m_utilises = std::size_t(encodeAnsiTo(tranche, m_octets.data() + m_utilises, true) -
                                 m_octets.data());
    }
    if (m_utilises >= kBloc)
        vider();
}

void SortieAnsi::finLigne() {
    if (m_haut) { // a lone high surrogate at the end of the line
        const char16_t seul = m_haut;
        m_haut = 0;
        place(kMaxAnsiBytesPerUnit);
        m_utilises =
            std::size_t(encodeAnsiTo(QStringView(&seul, 1), m_octets.data() + m_utilises, true) -
                        m_octets.data());
    }
    place(2);
    m_octets[m_utilises++] = '\r';
    m_octets[m_utilises++] = '\n';
    if (m_utilises >= kBloc)
        vider();
}

void SortieAnsi::vider() {
    if (m_utilises > 0)
        m_ecrire(m_octets.data(), qsizetype(m_utilises));
    m_utilises = 0;
}

// Sentences in colour. Each mark of the text is, in turn: "-" itself (no
// cut); the guillemets a cut and a straight double quote; "!", "?", ".", ":"
// a cut and the mark; the ellipsis character a cut and three full stops. Tags
// (from "<" to the next ">", or to the end of the text) are copied as they
// stand, and the cycle runs on across them. Character references are copied
// as they stand too, which needs nothing here: they hold no sentence mark.
void PhrasesEnCouleurs::ajouter(QStringView texte) {
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texte[i];
        if (m_balise) {
            // The whole tag up to its ">" at once.
            qsizetype e = texte.indexOf(u'>', i);
            if (e < 0)
                e = n - 1;
            else
                m_balise = false;
            m_sortant += texte.mid(i, e - i + 1);
            i = e;
            continue;
        }
        if (!estMarque(c)) {
            // A run of plain text at once.
            qsizetype e = i + 1;
            while (e < n && !estMarque(texte[e]))
                ++e;
            m_sortant += texte.mid(i, e - i);
            i = e - 1;
            continue;
        }
        switch (c.unicode()) {
        case u'<':
            m_sortant += c;
            m_balise = true;
            break;
        case u'\u00AB':
        case u'\u00BB':
            coupe();
            m_sortant += QLatin1Char('"');
            break;
        case u'!':
        case u'?':
        case u'.':
        case u':':
            coupe();
            m_sortant += c;
            break;
        case u'\u2026':
            coupe();
            m_sortant += QLatin1String("...");
            break;
        default:
            m_sortant += c;
        }
    }
    envoyer(16 * 1024);
}

void PhrasesEnCouleurs::coupe() {
    m_sortant += kCouleurs[std::size_t(m_piece++ % 5)];
}

void PhrasesEnCouleurs::envoyer(qsizetype auMoins) {
    if (m_sortant.size() < auMoins)
        return;
    m_sortie.ajouter(m_sortant);
    m_sortant.clear();
}

void PhrasesEnCouleurs::finir() {
    envoyer(0);
}

namespace {

// Sound emphasis of one line, straight to the output: tags and character
// references copied as they stand, every occurrence of son in the text
// between them in red bold (as sonEnRelief does).
void sonEnReliefFlux(QStringView ligne, const QString& son, const QString& relief,
                     SortieLignes& sortie) {
    if (son.isEmpty()) {
        sortie.ajouter(ligne);
        return;
    }
    auto texte = [&](QStringView run) {
        qsizetype from = 0;
        for (qsizetype p = run.indexOf(son); p >= 0; p = run.indexOf(son, from)) {
            sortie.ajouter(run.mid(from, p - from));
            sortie.ajouter(relief);
            from = p + son.size();
        }
        sortie.ajouter(run.mid(from));
    };
    const qsizetype n = ligne.size();
    qsizetype pos = 0, run = 0;
    while (pos < n) {
        const QChar c = ligne[pos];
        qsizetype e = -1;
        if (c == u'<') {
            e = ligne.indexOf(u'>', pos);
            if (e < 0)
                e = n - 1;
        } else if (c == u'&') {
            e = referenceEnd(ligne, pos);
        }
        if (e < 0) {
            ++pos;
            continue;
        }
        if (pos > run)
            texte(ligne.mid(run, pos - run));
        sortie.ajouter(ligne.mid(pos, e - pos + 1));
        pos = run = e + 1;
    }
    if (run < n)
        texte(ligne.mid(run));
}

} // namespace

void marquerPage(Marquage m, SourceLignes& lignes, const BornesPage& b, const QString& son,
                 SortieLignes& sortie) {
    QStringView ligne;
    qsizetype index = 0;
    // Head and logo line, trimmed; for sentences the outer red element opens
    // at the end of the logo line.
    for (; index <= b.debut + 1 && lignes.suivante(ligne); ++index) {
        sortie.ajouter(detail::trimView(ligne));
        if (m == Marquage::PhrasesCouleurs && index == b.debut + 1)
            sortie.ajouter(kRouge);
        sortie.finLigne();
    }
    if (m == Marquage::PhrasesCouleurs) {
        // The text lines joined, coloured as one line.
        PhrasesEnCouleurs phrases(sortie);
        sortie.ajouter(kRouge);
        for (; index < b.fin && lignes.suivante(ligne); ++index)
            phrases.ajouter(ligne);
        phrases.finir();
        sortie.ajouter(kFinFont);
        sortie.finLigne();
    } else if (m == Marquage::Son) {
        const QString relief =
            QStringLiteral("<FONT color=\"red\"><B>") + son + QStringLiteral("</B></FONT>");
        for (; index < b.fin && lignes.suivante(ligne); ++index) {
            sonEnReliefFlux(detail::trimView(ligne), son, relief, sortie);
            sortie.finLigne();
        }
    } else {
        const MarquageMots kind = m == Marquage::SyllabesCouleurs ? MarquageMots::SyllabesCouleurs
                                  : m == Marquage::SyllabesTirets ? MarquageMots::SyllabesTirets
                                                                  : MarquageMots::LettresMuettes;
        const std::function<void(QStringView)> ecrire = [&sortie](QStringView piece) {
            sortie.ajouter(piece);
        };
        for (; index < b.fin && lignes.suivante(ligne); ++index)
            if (MiseCouleur(ligne, kind, ecrire))
                sortie.finLigne();
    }
    // Tail, trimmed; for sentences the outer element closes on the end marker.
    for (; lignes.suivante(ligne); ++index) {
        if (m == Marquage::PhrasesCouleurs && index == b.fin)
            sortie.ajouter(kFinFont);
        sortie.ajouter(detail::trimView(ligne));
        sortie.finLigne();
    }
}

void ecrirePageMarquee(const QString& path, Marquage m, const QStringList& lignes,
                       const QString& son) {
    const BornesPage b = bornesPage(lignes); // a refused page leaves no file
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(openError(path));
    bool ok = true;
    SortieAnsi sortie(
        [&](const char* octets, qsizetype n) { ok = ok && file.write(octets, n) == n; });
    SourceListe source(lignes);
    marquerPage(m, source, b, son, sortie);
    sortie.vider();
    // Every write and the flush checked: a save that fails half-way is
    // cancelled and the old file stays.
    if (!ok || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        throw FileError(writeError(path));
    }
    if (!file.commit())
        throw FileError(writeError(path));
}

} // namespace orvane::oracle
