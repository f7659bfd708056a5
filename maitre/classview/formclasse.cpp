/*
 * Shows the class as a tree, with pupils at the top level and their texts beneath, and offers two
 * actions on it. Each action works on the files or the web space and then calls refresh(), which
 * rebuilds the whole tree from the disk, so no state of the texts is kept in the window. The class
 * itself is a copy taken at construction.
 */
#include "maitre/classview/formclasse.h"

#include "common/dialogs.h"
#include "common/pupilnames.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/classview/classviewtable.h"
#include "maitre/classview/publishall.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

using orvane::Dialogs;

namespace {

QString when(const QDateTime& t) {
    return t.isValid() ? QLocale(QLocale::French).toString(t, QStringLiteral("dd/MM/yyyy HH:mm"))
                       : QStringLiteral("jamais");
}

} // namespace

TFormClasse::TFormClasse(const orvane::ClassContext& c, QWidget* parent)
    : QWidget(parent), m_class(c) {
    setObjectName(QStringLiteral("FormClasse"));
    setWindowTitle(QStringLiteral("La classe"));
    setFixedSize(orvane::kClassViewSize);
    // This fills the control pointers, which are null until then, so it has to come before the
    // first use of LabelClasse or TreeClasse.
    orvane::buildControls(this, orvane::classViewTable());
    orvane::fitCaptions(this, orvane::classViewTable());
    LabelClasse->setText(QStringLiteral("Classe %1 — %2, %3").arg(c.classe, c.school, c.town));
    TreeClasse->setHeaderLabels({QStringLiteral("Elève et textes"), QStringLiteral("Modifié le"),
                                 QStringLiteral("Publié le"), QStringLiteral("À publier")});
    TreeClasse->setColumnWidth(0, 300);
    TreeClasse->setColumnWidth(1, 140);
    TreeClasse->setColumnWidth(2, 140);
    connect(ButtonNomAffiche, &QPushButton::clicked, this, &TFormClasse::ButtonNomAfficheClick);
    connect(ButtonToutPublier, &QPushButton::clicked, this, &TFormClasse::ButtonToutPublierClick);
    refresh();
}

void TFormClasse::refresh() {
    // Clearing deletes the items and with them the current choice; the user has to pick a pupil
    // again after a refresh.
    TreeClasse->clear();
    for (const orvane::PupilState& p : orvane::classState(m_class)) {
        auto* pupil = new QTreeWidgetItem(
            TreeClasse, {p.shownName, QString(), QString(), orvane::toPublishCaption(p)});
        // The visible text is the shown name, which can differ from the folder name, so the
        // identity travels with the item for chosenPupil().
        pupil->setData(0, Qt::UserRole, p.identity);
        for (const orvane::TextState& t : p.texts)
            new QTreeWidgetItem(pupil, {t.page.chopped(5), when(t.changed), when(t.published),
                                        t.toPublish ? QStringLiteral("à publier") : QString()});
        pupil->setExpanded(true);
    }
}

QString TFormClasse::chosenPupil() const {
    const QTreeWidgetItem* item = TreeClasse->currentItem();
    // A text row counts as choosing its pupil: the walk goes up to the top-level item, which is
    // the one that carries the identity.
    while (item && item->parent())
        item = item->parent();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void TFormClasse::ButtonNomAfficheClick() {
    const QString identity = chosenPupil();
    if (identity.isEmpty()) {
        Dialogs::information(this, QStringLiteral("Il faut choisir un élève dans la liste."));
        return;
    }
    // The boxes start from the recorded name. When none is recorded, or both parts are empty, the
    // parts are taken from the identity instead.
    orvane::TypedPupilName name{identity, {}, {}};
    for (const orvane::TypedPupilName& n : orvane::readPupilNames(m_class.pupilsFolder))
        if (n.folder == identity)
            name = n;
    if (name.prenom.isEmpty() && name.nom.isEmpty()) {
        const orvane::IdentityParts parts = orvane::splitIdentity(identity);
        name.prenom = parts.prenom;
        name.nom = parts.nom;
    }
    // Shared by both questions; cancelling either one leaves before anything is written.
    bool ok = false;
    const QString prenom = Dialogs::getText(this, QStringLiteral("Nom affiché"),
                                            QStringLiteral("Prénom affiché :"), name.prenom, &ok);
    if (!ok)
        return;
    const QString nom = Dialogs::getText(this, QStringLiteral("Nom affiché"),
                                         QStringLiteral("Nom affiché :"), name.nom, &ok);
    if (!ok)
        return;
    // Tests the name as it would be shown, so one of the two boxes may be left empty as long as
    // the result is not.
    if (orvane::shownPupilName(prenom, nom).isEmpty()) {
        Dialogs::information(this, QStringLiteral("Le nom affiché ne peut pas être vide."));
        return;
    }
    // The record comes first because writeClassPage() gets its shown names from the pupils folder.
    // If writing the page fails, the name stays recorded.
    try {
        // Only the shown name: the folder, its link and its files stay.
        orvane::recordPupilName(m_class.pupilsFolder, {identity, prenom.trimmed(), nom.trimmed()});
        orvane::writeClassPage(m_class);
    } catch (const orvane::FileError& e) {
        Dialogs::information(this, e.message());
    }
    refresh();
}

void TFormClasse::ButtonToutPublierClick() {
    // Dialogs opened during the publication keep handling events, so a second click could
    // otherwise start another run on the same IdFTP1.
    ButtonToutPublier->setEnabled(false);
    orvane::publishAll(this, IdFTP1, m_class);
    ButtonToutPublier->setEnabled(true);
    refresh();
}
