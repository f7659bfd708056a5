/*
 * Lets the teacher turn a class's code on or off, show it, replace it and print it for the
 * families. The class is read once, when the section is built, and an empty m_folder means none is
 * chosen: only the account folder can then be saved. The buttons touch nothing on the server;
 * save() compares the form with what was recorded and calls turnOn or turnOff when there is work
 * to do. Those two connect, act on the server, then record the outcome, which showState displays.
 */
#include "maitre/protection/classcodesection.h"

#include "common/dialogs.h"
#include "maitre/protection/classcode.h"
#include "maitre/protection/classsettings.h"
#include "maitre/publication/ftpclient.h"
#include "maitre/publication/publication.h"
#include "maitre/publication/settings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>

namespace orvane {

namespace {
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

// Fills the widgets from the saved settings before connecting the signals, so that setChecked does
// not set off showState halfway through; the call at the end draws the state once everything
// exists.
ClassCodeSection::ClassCodeSection(QWidget* parent) : SettingsSection(parent) {
    setObjectName(QStringLiteral("codeDeClasse"));
    const PublicationSettings s = PublicationSettings::load();
    m_folder = classcode::currentClassFolder();
    dossierCompte = new QLineEdit(s.accountFolder, this);
    dossierCompte->setObjectName(QStringLiteral("dossierCompte"));
    dossierCompte->setPlaceholderText(QStringLiteral("/home/compte/www (donné par l'hébergeur)"));
    protegerClasse = new QCheckBox(QStringLiteral("Protéger la classe par un code"), this);
    protegerClasse->setObjectName(QStringLiteral("protegerClasse"));
    codeClasse = new QLineEdit(this);
    codeClasse->setObjectName(QStringLiteral("codeClasse"));
    codeClasse->setEchoMode(QLineEdit::Password);
    montrerCode = button(this, "montrerCode", QStringLiteral("Montrer le code"));
    autreCode = button(this, "autreCode", QStringLiteral("Proposer un autre code"));
    imprimerFamilles =
        button(this, "imprimerFamilles", QStringLiteral("Imprimer pour les familles"));
    etatProtection = new QLabel(this);
    etatProtection->setObjectName(QStringLiteral("etatProtection"));
    avertissementHttp = new QLabel(this);
    avertissementHttp->setObjectName(QStringLiteral("avertissementHttp"));
    avertissementHttp->setWordWrap(true);
    QString code;
    const bool on = !m_folder.isEmpty() && classcode::enabled(m_folder);
    protegerClasse->setChecked(on);
    protegerClasse->setEnabled(!m_folder.isEmpty());
    // known() fills `code` before the chosen branch reads it. A proposed code lives only in the
    // field until turnOn remembers it.
    codeClasse->setText(classcode::known(s.hostSetting(), m_folder, &code) ? code
                                                                           : proposeClassCode());
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(codeClasse);
    codeRow->addWidget(montrerCode);
    codeRow->addWidget(autreCode);
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Dossier du compte sur le serveur :"), dossierCompte);
    form->addRow(m_folder.isEmpty() ? QStringLiteral("Aucune classe choisie")
                                    : QStringLiteral("Classe %1 :").arg(m_folder),
                 protegerClasse);
    form->addRow(QStringLiteral("Code de la classe :"), codeRow);
    form->addRow(QString(), imprimerFamilles);
    form->addRow(etatProtection);
    form->addRow(avertissementHttp);
    connect(montrerCode, &QPushButton::clicked, this, &ClassCodeSection::montrerCodeClick);
    // Changes the field alone; the code in force stays the same until save() succeeds.
    connect(autreCode, &QPushButton::clicked, this,
            [this] { codeClasse->setText(proposeClassCode()); });
    connect(imprimerFamilles, &QPushButton::clicked, this,
            &ClassCodeSection::imprimerFamillesClick);
    connect(protegerClasse, &QCheckBox::toggled, this, &ClassCodeSection::showState);
    showState();
}

// The field's echo mode is itself the record of shown or hidden, so no flag can disagree with it.
// The button's label names what the next click will do.
void ClassCodeSection::montrerCodeClick() {
    const bool hidden = codeClasse->echoMode() == QLineEdit::Password;
    codeClasse->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    montrerCode->setText(hidden ? QStringLiteral("Cacher le code")
                                : QStringLiteral("Montrer le code"));
}

void ClassCodeSection::showState() {
    const QString state = m_folder.isEmpty() ? QString() : classcode::state(m_folder);
    etatProtection->setText(
        state.isEmpty() ? QString() : QStringLiteral("État sur l'espace web : %1").arg(state));
    const bool plain = PublicationSettings::load().publicUrl.startsWith(QLatin1String("http://"));
    avertissementHttp->setText(
        plain && protegerClasse->isChecked()
            ? QStringLiteral("Avec une adresse publique en http://, le code passe en clair sur le "
                             "réseau : demandez à l'hébergeur une adresse en https:// et "
                             "indiquez-la dans « Adresse publique ».")
            : QString());
}

void ClassCodeSection::imprimerFamillesClick() {
    const PublicationSettings s = PublicationSettings::load();
    // The code is normalised as in save(), so " AB3K " is printed as "ab3k", the form that gets
    // hashed. The text is kept in m_printed before the test mode returns, which makes it readable
    // without a print dialog.
    m_printed =
        classcode::familyNote(classcode::placeOf(s, m_folder), typedClassCode(codeClasse->text()));
    if (Dialogs::testMode())
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument note;
    note.setDefaultFont(QFont(QStringLiteral("Andika"), 16));
    note.setPlainText(m_printed);
    note.print(&printer);
}

// Returns false when an entry is refused or the server work did not go through, and true when
// there was nothing to do or it succeeded.
bool ClassCodeSection::save() {
    PublicationSettings s = PublicationSettings::load();
    s.accountFolder = dossierCompte->text().trimmed();
    // Saved ahead of the checks, so the folder is kept even if one of them fails, and turnOn and
    // turnOff, which load the settings again, see the new value.
    s.save();
    if (m_folder.isEmpty())
        return true;
    const bool wanted = protegerClasse->isChecked(), was = classcode::enabled(m_folder);
    const QString code = typedClassCode(codeClasse->text());
    QString old;
    const bool hadCode = classcode::known(s.hostSetting(), m_folder, &old);
    // With the box unticked the code is not checked, and a class that was not protected needs no
    // connection.
    if (!wanted)
        return !was || turnOff();
    // Wider than what proposeClassCode draws: a teacher may type 0, o, 1, l or i. Capitals are
    // already lowered, so "AB3K" passes, while "été12" is refused for its accents and "ab3" for
    // its length.
    static const QRegularExpression form(QStringLiteral("^[a-z0-9]{4,32}$"));
    if (!form.match(code).hasMatch()) {
        Dialogs::information(this, QStringLiteral("Le code de la classe doit avoir de 4 à 32 "
                                                  "lettres ou chiffres."));
        return false;
    }
    if (s.accountFolder.isEmpty()) {
        Dialogs::information(
            this, QStringLiteral("Indiquez le « Dossier du compte sur le serveur » (le chemin "
                                 "complet du compte, donné par l'hébergeur) : l'espace web y "
                                 "cherche la liste des codes, et sans lui la classe ne peut pas "
                                 "être protégée."));
        return false;
    }
    // True only for a class already protected whose known code differs: "abc234" replaced by
    // "abc235" gives true, a first protection gives false. It also selects the longer message in
    // turnOn.
    const bool changed = was && hadCode && old != code;
    // Any other recorded state goes on to turnOn even with the same code, so saving again is the
    // way to retry a protection that was not confirmed.
    if (was && !changed && classcode::state(m_folder) == QLatin1String("protégée"))
        return true;
    return turnOn(code, changed);
}

// The records are written once protectClass has returned; an FtpError before that jumps to the
// catch and leaves the earlier code and state in place.
bool ClassCodeSection::turnOn(const QString& code, bool changed) {
    const PublicationSettings s = PublicationSettings::load();
    FtpClient client;
    if (!connectionSequence(this, client))
        return false;
    try {
        const ClassPlace place = classcode::placeOf(s, m_folder);
        ForceFtpDirectories(client, place.remoteFolder); // a class with no pupil online yet
        const ProtectionResult r = protectClass(client, place, code);
        client.disconnect();
        classcode::remember(s.hostSetting(), m_folder, code);
        // Set whatever state came back: it notes that protection is wanted, and r.state says how
        // far it got, which the next save() looks at.
        classcode::setEnabled(m_folder, true);
        classcode::setState(m_folder, r.state);
        Dialogs::information(this, changed ? r.message + QStringLiteral(" Le code a changé : "
                                                                        "chaque élève devra taper "
                                                                        "le nouveau code.")
                                           : r.message);
    } catch (const FtpError& e) {
        Dialogs::information(this, e.message());
        return false;
    }
    showState();
    return true;
}

// Mirror of turnOn. On failure the class stays recorded as enabled while the box is unticked, so
// the next save() tries to turn it off again.
bool ClassCodeSection::turnOff() {
    const PublicationSettings s = PublicationSettings::load();
    FtpClient client;
    if (!connectionSequence(this, client))
        return false;
    try {
        const ProtectionResult r = unprotectClass(client, classcode::placeOf(s, m_folder));
        client.disconnect();
        classcode::setEnabled(m_folder, false);
        // The field still holds the code, so ticking the box again in this same form reuses it.
        classcode::forget(s.hostSetting(), m_folder);
        classcode::setState(m_folder, r.state);
        Dialogs::information(this, r.message);
    } catch (const FtpError& e) {
        Dialogs::information(this, e.message());
        return false;
    }
    // Needed here because the box did not toggle: only the recorded state has changed.
    showState();
    return true;
}

} // namespace orvane
