#pragma once
// The class at a glance: every pupil with their texts, when each was last
// changed and published, what is « à publier »; « Nom affiché » and
// « Tout publier ». Given its class by the registry; reads no other form.

#include "maitre/classview/classstate.h"
#include "maitre/publication/ftpclient.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

class TFormClasse : public QWidget {
    Q_OBJECT
public:
    explicit TFormClasse(const orvane::ClassContext& c, QWidget* parent = nullptr);

    QLabel* LabelClasse = nullptr;
    QTreeWidget* TreeClasse = nullptr;
    QPushButton* ButtonNomAffiche = nullptr;  // "Nom affiché"
    QPushButton* ButtonToutPublier = nullptr; // "Tout publier"

    void refresh();
    void ButtonNomAfficheClick();
    void ButtonToutPublierClick();

private:
    QString chosenPupil() const;

    orvane::ClassContext m_class;
    orvane::FtpClient IdFTP1;
};
