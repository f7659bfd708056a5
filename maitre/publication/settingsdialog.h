#pragma once
// "Réglages de publication": the FTP server, the account, the public
// address, TLS, and the programs started for help and publication. The
// password field is never filled in; typing one stores it in the keyring (or
// for the run when there is no keyring).

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace orvane {

class PublicationSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PublicationSettingsDialog(QWidget* parent = nullptr);

    QLineEdit* hote = nullptr;
    QLineEdit* utilisateur = nullptr;
    QLineEdit* motDePasse = nullptr;
    QLineEdit* adressePublique = nullptr;
    QCheckBox* tlsObligatoire = nullptr;
    QSpinBox* delaiBlocage = nullptr; // seconds without a byte moving
    QLineEdit* navigateur = nullptr;
    QLineEdit* pageAide = nullptr;

    // Checks and saves; false (with a message) when a field is wrong.
    bool save();

public slots:
    void accept() override;
};

} // namespace orvane
