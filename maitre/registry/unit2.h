#pragma once
// The pupil registry: the teacher program's main window. Its labels and
// hidden edits are the program's shared state, read by the import form, the
// layout editor and publication.

#include "common/confirmedit.h"
#include "common/pupilcontext.h"
#include "maitre/import/importfiles.h"
#include "maitre/publication/ftpclient.h"
#include "maitre/registry/registration.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Controls, under their own names (also their objectNames).
    QPushButton* Button1 = nullptr;       // "Enregistrer cet élève"
    orvane::ConfirmEdit* Edit1 = nullptr; // surname
    QLabel* NOM = nullptr;
    QLabel* PrenomL = nullptr;
    QLabel* Classe = nullptr;
    orvane::ConfirmEdit* Edit2 = nullptr; // first name
    orvane::ConfirmEdit* Edit3 = nullptr; // class
    QLabel* Label1 = nullptr;             // current pupil folder
    QLabel* Label2 = nullptr;
    orvane::ConfirmEdit* Edit4 = nullptr; // e-mail
    QLabel* Image1 = nullptr;             // banner
    QPushButton* Button2 = nullptr;       // "Suite -> Importer du texte"
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr; // "ELEVE ACTUEL : " + identity
    QListWidget* ListView1 = nullptr;
    orvane::ConfirmEdit* Edit5 = nullptr; // hidden: page path being laid out
    orvane::ConfirmEdit* Edit6 = nullptr; // hidden: pupil folder as the import form saw it
    orvane::ConfirmEdit* Edit7 = nullptr; // hidden: current pupil identity
    orvane::ConfirmEdit* Edit8 = nullptr; // town
    orvane::ConfirmEdit* Edit9 = nullptr; // school
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    orvane::ConfirmEdit* Edit10 = nullptr;  // hidden: remote pupil folder
    QLabel* Image2 = nullptr;               // icon
    QLabel* Label8 = nullptr;               // "Orvane": help
    QPushButton* Button3 = nullptr;         // "Info": help
    QPushButton* ButtonReglages = nullptr;  // publication settings
    QPushButton* ButtonReprendre = nullptr; // "Reprendre un texte": lay out a saved text again
    QPushButton* ButtonRetirer = nullptr;   // "Retirer l'élève": into the class's bin
    QPushButton* ButtonRemettre = nullptr;  // "Remettre un élève": out of the class's bin
    QPushButton* ButtonClasse = nullptr;    // "La classe": the class at a glance
    orvane::FtpClient IdFTP1;

    QString RepertoireW; // pupils folder of the current class, ends with "/lecteurs/"
    QString RepertoireR; // reserve folder
    QString NomClasse;
    // Town and school of the current class, stored, folded and checked like
    // NomClasse: local and remote class paths are built from these three only,
    // never from the fields as they stand.
    QString m_classTown, m_classSchool;

    // Handlers, named after the control and the event.
    void FormCreate();
    void Edit3Change();
    void Edit8Change();
    void Edit9Change();
    void ListView1Click();
    // The teacher typed in the surname or first-name field.
    void pupilNameEdited();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Label8Click();
    void ButtonReglagesClick();
    void ButtonReprendreClick();
    void ButtonRetirerClick();
    void ButtonRemettreClick();
    void ButtonClasseClick();

    // The current pupil as the next window needs it: folder, identity, class,
    // remote folder and the page being laid out; a saved page comes back to
    // the hidden Edit5 and Edit6.
    orvane::PupilContext pupilContext();

    // Makes `identity`, whose folder is `folder`, the current pupil: Label1,
    // Label5 and Edit7 show it, and « Reprendre un texte » comes up.
    void showPupil(const QString& identity, const QString& folder);

    // Connection sequence on IdFTP1; shows its own failure and returns.
    void ConnexionFTP();

signals:
    // A class change to a class that does not exist ends the program.
    void applicationEndRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_listedFolder; // the pupils folder the list shows; empty before any
    QString m_identity;     // the current pupil's identity; empty while none is chosen

    void buildForm();
    void markEmptyFields();
    void registration();
    void registerPupil(const orvane::RegistrationFields& fields,
                       const orvane::RegistrationClass& c);
    void classChange(const QString& root);
    orvane::RegistrationFields registrationFields() const;
    void showIdentity(const QString& identity);
    void fillPupilList();
    QStringList listedPupils() const;
    void addPupilItem(const QString& text);
    void openHelp();
    // « Renommer » and « Supprimer » of « Reprendre un texte ».
    void renameSavedText(const orvane::SavedText& text);
    void deleteSavedText(const orvane::SavedText& text);
    void forgetPupil();
    // Opens the text import form (modal, owned by this form).
    void ouvrirImport();
};
