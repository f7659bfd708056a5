#pragma once
// "Réglages de publication": the FTP server, the account, the public
// address, TLS, and the programs started for help and publication. The
// password field is never filled in; typing one stores it in the keyring (or
// for the run when there is no keyring).

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace orvane {

// A part of the dialog that another piece adds (the class code): it saves
// its own fields once the dialog's are saved.
class SettingsSection : public QWidget {
public:
    using QWidget::QWidget;
    // False (with a message) when a field is wrong: the dialog stays open.
    virtual bool save() = 0;
};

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

    SettingsSection* section = nullptr; // from the section maker, when one is set

    // Checks and saves; false (with a message) when a field is wrong.
    bool save();

    // Makes the extra section of every dialog opened from then on.
    static void setSectionMaker(std::function<SettingsSection*(PublicationSettingsDialog*)> maker);

public slots:
    void accept() override;
};

} // namespace orvane
