/*
 * Shows the publication settings in a form and stores them when the teacher confirms. The
 * constructor fills the fields from the stored settings; accept calls save, which checks the
 * fields, writes the settings, then hands over a typed password and lets the extra section save
 * its own part. A maker shared by all dialogs supplies that section, so it has to be set before a
 * dialog is built.
 */
#include "maitre/publication/settingsdialog.h"

#include "common/dialogs.h"
#include "common/publicaddress.h"
#include "maitre/publication/settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace orvane {

namespace {
// Empty until setSectionMaker is called; the constructor then adds no section.
std::function<SettingsSection*(PublicationSettingsDialog*)>& sectionMaker() {
    static std::function<SettingsSection*(PublicationSettingsDialog*)> maker;
    return maker;
}

// The object name lets a field be looked up with findChild. The parent owns the field and deletes
// it.
QLineEdit* field(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(360);
    return e;
}
} // namespace

PublicationSettingsDialog::PublicationSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReglagesPublication"));
    setWindowTitle(QStringLiteral("Réglages de publication"));
    const PublicationSettings s = PublicationSettings::load();
    hote = field(this, "hote", s.hostSetting());
    hote->setPlaceholderText(QStringLiteral("ftp.exemple.fr ou ftp.exemple.fr:2121"));
    utilisateur = field(this, "utilisateur", s.user);
    // Starts empty because save reads an empty field as "keep the present password".
    motDePasse = field(this, "motDePasse", QString());
    motDePasse->setEchoMode(QLineEdit::Password);
    motDePasse->setPlaceholderText(ftppassword::keyringAvailable()
                                       ? QStringLiteral("inchangé (gardé dans le trousseau)")
                                       : QStringLiteral("inchangé (demandé une fois par séance)"));
    adressePublique = field(this, "adressePublique", s.publicUrl);
    adressePublique->setPlaceholderText(QStringLiteral("http://www.exemple.fr"));
    tlsObligatoire = new QCheckBox(QStringLiteral("Exiger une connexion chiffrée (TLS)"), this);
    tlsObligatoire->setObjectName(QStringLiteral("tlsObligatoire"));
    tlsObligatoire->setChecked(s.requireTls);
    delaiBlocage = new QSpinBox(this);
    delaiBlocage->setObjectName(QStringLiteral("delaiBlocage"));
    // Set before the value: a spin box starts with a maximum of 99 and would cut a stored 600 down
    // to it. The limits are those PublicationSettings::load applies.
    delaiBlocage->setRange(1, 3600);
    delaiBlocage->setSuffix(QStringLiteral(" s"));
    delaiBlocage->setValue(s.stallSeconds);
    delaiBlocage->setToolTip(
        QStringLiteral("Un envoi est abandonné quand rien ne passe pendant ce temps."));
    navigateur = field(this, "navigateur", s.browser);
    navigateur->setPlaceholderText(QStringLiteral("navigateur du bureau"));
    pageAide = field(this, "pageAide", s.helpPage);
    pageAide->setPlaceholderText(QStringLiteral("reserve/A_lire_une_Fois.htm de l'atelier"));

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Serveur FTP (hôte[:port]) :"), hote);
    form->addRow(QStringLiteral("Nom d'utilisateur :"), utilisateur);
    form->addRow(QStringLiteral("Mot de passe :"), motDePasse);
    form->addRow(QStringLiteral("Adresse publique :"), adressePublique);
    form->addRow(QString(), tlsObligatoire);
    form->addRow(QStringLiteral("Abandonner un envoi bloqué après :"), delaiBlocage);
    form->addRow(QStringLiteral("Navigateur :"), navigateur);
    form->addRow(QStringLiteral("Page d'aide :"), pageAide);
    // Done after the dialog's own fields are built, so the maker receives a dialog whose field
    // pointers are already set.
    if (sectionMaker()) {
        section = sectionMaker()(this);
        form->addRow(section);
    }
    auto* note =
        new QLabel(QStringLiteral("Fichier des réglages : %1").arg(settingsFilePath()), this);
    note->setWordWrap(true);
    form->addRow(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Enregistrer"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    // Goes to the override below, which may keep the window open; the cancel button closes it
    // without calling save.
    connect(buttons, &QDialogButtonBox::accepted, this, &PublicationSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PublicationSettingsDialog::reject);
    form->addRow(buttons);
}

bool PublicationSettingsDialog::save() {
    // Starts from the stored settings, not from blank ones, because save writes every entry:
    // accountFolder has no field here and would otherwise be emptied.
    PublicationSettings s = PublicationSettings::load();
    if (!s.setHostSetting(hote->text().trimmed())) {
        Dialogs::information(this, QStringLiteral("Le serveur FTP doit être un nom d'hôte, "
                                                  "suivi au besoin de « :port » (1 à 65535)."));
        return false;
    }
    // An empty address is accepted and clears the stored one; only a non-empty text is checked.
    // Both this check and the host's come before s.save(), so a refused field leaves the stored
    // settings untouched.
    QString url, problem;
    if (!adressePublique->text().trimmed().isEmpty())
        url = checkedPublicAddress(adressePublique->text(), &problem);
    if (!problem.isEmpty()) {
        Dialogs::information(this, problem);
        return false;
    }
    s.user = utilisateur->text().trimmed();
    s.publicUrl = url;
    s.requireTls = tlsObligatoire->isChecked();
    s.stallSeconds = delaiBlocage->value();
    s.browser = navigateur->text().trimmed();
    s.helpPage = pageAide->text().trimmed();
    s.save();
    // Filed under the user and host just entered, with the host as hostSetting writes it: typing
    // "ftp.exemple.fr:21" files it under "ftp.exemple.fr".
    if (!motDePasse->text().isEmpty())
        ftppassword::remember(s.user, s.hostSetting(), motDePasse->text());
    motDePasse->clear();
    // The settings and password are already stored here. When the section refuses, the dialog
    // stays open but nothing is undone, even if the teacher then cancels.
    return !section || section->save();
}

// Replaces the earlier maker; an empty function removes the section from dialogs built later.
// Dialogs already open keep theirs.
void PublicationSettingsDialog::setSectionMaker(
    std::function<SettingsSection*(PublicationSettingsDialog*)> maker) {
    sectionMaker() = std::move(maker);
}

// Closes the dialog only when save succeeds, so the teacher can correct a refused field without
// losing the others.
void PublicationSettingsDialog::accept() {
    if (save())
        QDialog::accept();
}

} // namespace orvane
