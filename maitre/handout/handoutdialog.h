#pragma once
// « Donner ce texte à… »: the other pupils of the class to tick, the logo
// (one card for all, or each pupil's next one), and « Donner »; then
// « Publier pour ces élèves ». The editor that opened it stays open.

#include "common/pupilcontext.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class TFormDonner : public QDialog {
    Q_OBJECT
public:
    // `pupil` is the editor's: its pupil folder and the page it shows.
    explicit TFormDonner(orvane::PupilContext pupil, QWidget* owner = nullptr);

    QListWidget* ListeEleves = nullptr;   // the other pupils, to tick
    QRadioButton* LogoCommun = nullptr;   // « Un même logo pour tous »
    QComboBox* ComboLogo = nullptr;       // the stock's cards
    QRadioButton* LogoSuivant = nullptr;  // « Le logo suivant de chaque élève »
    QPushButton* ButtonDonnerA = nullptr; // « Donner »
    QPushButton* ButtonPublier = nullptr; // « Publier pour ces élèves »
    QPushButton* ButtonFermer = nullptr;  // « Fermer »

    void ButtonDonnerAClick();
    // The pupils last given to, on one connection; no browser, the
    // program goes on.
    void ButtonPublierClick();
    // The pupils the last « Donner » gave the text to.
    const QStringList& givenTo() const { return m_givenTo; }

private:
    void createControls();
    void fillCards();
    QStringList tickedPupils() const;

    orvane::PupilContext m_pupil;
    QString m_cardsFolder;
    QStringList m_givenTo;
};

namespace orvane {
// Makes the editor's « Donner ce texte à… » open this dialog (window-modal,
// deleted when closed).
void installHandout();
} // namespace orvane
