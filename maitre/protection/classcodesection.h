#pragma once
// The class code's part of « Réglages de publication », for the current
// class of the workspace: the account's folder on the server, the switch,
// the code (shown only on request), the state the web space was last seen
// in, and the note for the families.

#include "maitre/publication/settingsdialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {

class ClassCodeSection : public SettingsSection {
    Q_OBJECT
public:
    explicit ClassCodeSection(QWidget* parent = nullptr);

    QLineEdit* dossierCompte = nullptr;
    QCheckBox* protegerClasse = nullptr;
    QLineEdit* codeClasse = nullptr;
    QPushButton* montrerCode = nullptr;
    QPushButton* autreCode = nullptr;
    QPushButton* imprimerFamilles = nullptr;
    QLabel* etatProtection = nullptr;
    QLabel* avertissementHttp = nullptr;

    // Saves the folder; turns the code on, changes it or turns it off on
    // the web space, and says what the web space does with it.
    bool save() override;

    // Tests: what « Imprimer pour les familles » printed last.
    QString lastPrinted() const { return m_printed; }

private:
    void montrerCodeClick();
    void imprimerFamillesClick();
    void showState();
    bool turnOn(const QString& code, bool changed);
    bool turnOff();

    QString m_folder; // "Quenela_A_B_C", empty without a current class
    QString m_printed;
};

} // namespace orvane
