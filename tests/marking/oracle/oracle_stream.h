#pragma once
// The markings as streams: page lines come in one at a time, the marked page
// leaves in pieces, so that a page of any length is marked with memory for a
// few of its lines only. Every marking gives exactly the page that
// construirePage gives.

#include "tests/marking/oracle/oracle_marking.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::oracle {

// Page lines, one at a time, in order.
class SourceLignes {
public:
    virtual ~SourceLignes() = default;
    // The next line, valid until the next call; false after the last.
    virtual bool suivante(QStringView& ligne) = 0;
};

class SourceListe : public SourceLignes {
public:
    explicit SourceListe(const QStringList& lignes) : m_lignes(lignes) {}
    bool suivante(QStringView& ligne) override;

private:
    const QStringList& m_lignes;
    qsizetype m_suivante = 0;
};

// Receives the marked page: the text of the current line in pieces, then the
// end of the line.
class SortieLignes {
public:
    virtual ~SortieLignes() = default;
    virtual void ajouter(QStringView texte) = 0;
    virtual void finLigne() = 0;
};

// The lines collected in a list.
class SortieListe : public SortieLignes {
public:
    void ajouter(QStringView texte) override { m_ligne += texte; }
    void finLigne() override { m_lignes.append(std::exchange(m_ligne, QString())); }
    QStringList lignes() const { return m_lignes; }

private:
    QStringList m_lignes;
    QString m_ligne;
};

// The page as its file holds it: Windows-1252, a numeric character reference
// for every character the code page lacks, CR LF after every line. Bytes
// leave in blocks through ecrire; vider() sends what is waiting.
class SortieAnsi : public SortieLignes {
public:
    explicit SortieAnsi(std::function<void(const char*, qsizetype)> ecrire);
    void ajouter(QStringView texte) override;
    void finLigne() override;
    void vider();

private:
    void place(std::size_t octets);

    std::function<void(const char*, qsizetype)> m_ecrire;
    std::vector<char> m_octets;
    std::size_t m_utilises = 0;
    char16_t m_haut = 0; // a high surrogate waiting for its pair
};

// Sentences in colour, left to right in one pass: the text lines come in one
// after the other (as if joined), the coloured text leaves in pieces. Only
// whether a tag is open is carried from one line to the next.
class PhrasesEnCouleurs {
public:
    explicit PhrasesEnCouleurs(SortieLignes& sortie) : m_sortie(sortie) {}
    void ajouter(QStringView texte);
    void finir(); // the end of the text

private:
    void coupe();
    void envoyer(qsizetype auMoins);

    SortieLignes& m_sortie;
    QString m_sortant;     // coloured text not yet handed on
    bool m_balise = false; // inside a tag
    qsizetype m_piece = 0; // colour switches so far
};

// Writes the page that marking m builds from lignes (read once, from the
// first line), whose bounds are b.
void marquerPage(Marquage m, SourceLignes& lignes, const BornesPage& b, const QString& son,
                 SortieLignes& sortie);

// The marked page of the page lines, written to path whole (temporary file,
// then rename). Throws PageError (nothing written) or FileError.
void ecrirePageMarquee(const QString& path, Marquage m, const QStringList& lignes,
                       const QString& son);

} // namespace orvane::oracle
