#include "unit2.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
template <typename W> W* make(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (!std::is_same_v<W, QListWidget>)
        if (!text.isNull())
            w->setText(text);
    return w;
}
} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
    using orvane::ConfirmEdit;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    resize(939, 623);
    Button1 = make<QPushButton>(this, "Button1", QStringLiteral("Enregistrer cet élève"));
    Edit1 = make<ConfirmEdit>(this, "Edit1", QStringLiteral("Nom"));
    NOM = make<QLabel>(this, "NOM", QStringLiteral("NOM"));
    PrenomL = make<QLabel>(this, "PrenomL", QStringLiteral("Prenom"));
    Classe = make<QLabel>(this, "Classe", QStringLiteral("Classe"));
    Edit2 = make<ConfirmEdit>(this, "Edit2", QStringLiteral("Prénom"));
    Edit3 = make<ConfirmEdit>(this, "Edit3", QStringLiteral("Classe"));
    Label1 = make<QLabel>(this, "Label1", QStringLiteral("REPERTOIRE ACTUEL : "));
    Label2 = make<QLabel>(this, "Label2", QStringLiteral("Mail"));
    Edit4 = make<ConfirmEdit>(this, "Edit4", QStringLiteral("@"));
    Image1 = make<QLabel>(this, "Image1");
    Button2 = make<QPushButton>(this, "Button2", QStringLiteral("Suite -> Importer du texte"));
    Button2->hide();
    Label3 = make<QLabel>(this, "Label3");
    Label4 = make<QLabel>(this, "Label4", QStringLiteral("Elèves enregistrés"));
    Label5 = make<QLabel>(this, "Label5", QStringLiteral("ELEVE ACTUEL : "));
    ListView1 = make<QListWidget>(this, "ListView1");
    Edit5 = make<ConfirmEdit>(this, "Edit5");
    Edit6 = make<ConfirmEdit>(this, "Edit6");
    Edit7 = make<ConfirmEdit>(this, "Edit7");
    Edit5->hide();
    Edit6->hide();
    Edit7->hide();
    Edit8 = make<ConfirmEdit>(this, "Edit8", QStringLiteral("Ville"));
    Edit9 = make<ConfirmEdit>(this, "Edit9", QStringLiteral("Ecole"));
    Label6 = make<QLabel>(this, "Label6", QStringLiteral("Ville"));
    Label7 = make<QLabel>(this, "Label7", QStringLiteral("Ecole"));
    Edit10 = make<ConfirmEdit>(this, "Edit10");
    Edit10->hide();
    Image2 = make<QLabel>(this, "Image2");
    Label8 = make<QLabel>(this, "Label8", QStringLiteral("Orvane"));
    Button3 = make<QPushButton>(this, "Button3", QStringLiteral("Info"));
}
