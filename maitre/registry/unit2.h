#pragma once
// The pupil registry: the teacher program's main window. Its labels and
// hidden edits are the program's shared state, read by the import form, the
// layout editor and publication.

#include "confirmedit.h"
#include "ftpclient.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Controls, under their design names (also their objectNames).
    QPushButton* Button1 = nullptr;   // "Enregistrer cet élève"
    orvane::ConfirmEdit* Edit1 = nullptr;   // surname
    QLabel* NOM = nullptr;
    QLabel* PrenomL = nullptr;
    QLabel* Classe = nullptr;
    orvane::ConfirmEdit* Edit2 = nullptr;   // first name
    orvane::ConfirmEdit* Edit3 = nullptr;   // class
    QLabel* Label1 = nullptr;               // current pupil folder
    QLabel* Label2 = nullptr;
    orvane::ConfirmEdit* Edit4 = nullptr;   // e-mail
    QLabel* Image1 = nullptr;               // banner
    QPushButton* Button2 = nullptr;         // "Suite -> Importer du texte"
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;               // "ELEVE ACTUEL : " + identity
    QListWidget* ListView1 = nullptr;
    orvane::ConfirmEdit* Edit5 = nullptr;   // hidden: page path being laid out
    orvane::ConfirmEdit* Edit6 = nullptr;   // hidden: pupil folder as the import form saw it
    orvane::ConfirmEdit* Edit7 = nullptr;   // hidden: current pupil identity
    orvane::ConfirmEdit* Edit8 = nullptr;   // town
    orvane::ConfirmEdit* Edit9 = nullptr;   // school
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    orvane::ConfirmEdit* Edit10 = nullptr;  // hidden: remote pupil folder
    QLabel* Image2 = nullptr;               // icon
    QLabel* Label8 = nullptr;               // "Orvane": help
    QPushButton* Button3 = nullptr;         // "Info": help
    orvane::FtpClient IdFTP1;

    QString RepertoireW; // pupils folder of the current class, ends with "/lecteurs/"
    QString RepertoireR; // reserve folder
    QString NomClasse;
};
