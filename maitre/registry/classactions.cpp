// The registry's class operations: renaming and deleting a saved text,
// removing a pupil and bringing one back. The work is the classroom
// engine's; these handlers ask, call it and show the outcome.
#include "maitre/registry/unit2.h"

#include "common/dialogs.h"
#include "common/textfile.h"
#include "maitre/classroom/filemoves.h"
#include "maitre/classroom/pupilremoval.h"
#include "maitre/classroom/textoperations.h"
#include "maitre/classview/formclasse.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/registry/registration.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using orvane::Dialogs;

namespace {

// An existing path is resolved through symbolic links, so two routes to one file compare equal.
// canonicalFilePath() is empty for a path that does not exist; without the second form, two
// different missing files would look the same.
QString cleanPath(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
}

// True while an editor window shows that page, or (`folder` true) any page
// of that folder.
bool openInEditor(const QString& path, bool folder) {
    const QString wanted = cleanPath(path);
    for (QWidget* widget : QApplication::allWidgets()) {
        // A hidden editor, or one with no page path in TitreText, shows no saved page and does not
        // block the operation.
        const auto* editor = qobject_cast<TForm1*>(widget);
        if (!editor || !editor->isVisible() || editor->TitreText.isEmpty())
            continue;
        const QString shown = cleanPath(editor->TitreText);
        // The added "/" ends the folder name: with `folder` true, ".../A_B_C" covers
        // ".../A_B_C/conte.html" but not ".../A_B_CD/conte.html".
        if (shown == wanted || (folder && shown.startsWith(wanted + QLatin1Char('/'))))
            return true;
    }
    return false;
}

QString openRefusal(const QString& title) {
    return QStringLiteral("Le texte « %1 » est ouvert dans la mise en page : fermez sa fenêtre "
                          "avant de le renommer ou de le supprimer.")
        .arg(title);
}

} // namespace

// Called from ButtonReprendreClick while Label1 still holds the pupil's folder, which renameText
// gets as its first argument. An open page is refused first, since its editor would go on holding
// the old path.
void TForm2::renameSavedText(const orvane::SavedText& text) {
    if (openInEditor(text.pagePath, false)) {
        Dialogs::information(this, openRefusal(text.title));
        return;
    }
    bool ok = false;
    const QString title = Dialogs::getText(
        this, QStringLiteral("Renommer un texte"),
        QStringLiteral("Nouveau titre du texte « %1 » :").arg(text.title), text.title, &ok);
    if (!ok || title.trimmed().isEmpty())
        return;
    try {
        const QString page = orvane::renameText(Label1->text(), text.pagePath, title.trimmed());
        // Edit5 is the page path that pupilContext passes on, so it follows the page to its new
        // name. When it holds another page, or renameText has thrown, it stays as it is.
        if (cleanPath(Edit5->text()) == cleanPath(text.pagePath))
            Edit5->setText(page);
    } catch (const orvane::FileError& e) {
        Dialogs::information(this, e.message());
    }
}

void TForm2::deleteSavedText(const orvane::SavedText& text) {
    if (openInEditor(text.pagePath, false)) {
        Dialogs::information(this, openRefusal(text.title));
        return;
    }
    if (!Dialogs::question(this, QStringLiteral("Supprimer le texte « %1 » ? Ses fichiers vont "
                                                "dans la corbeille de la classe.")
                                     .arg(text.title)))
        return;
    try {
        orvane::deleteText(Label1->text(), text.pagePath, orvane::classFolderOf(RepertoireW),
                           m_identity);
        // A deleted page must not be handed to the next import or editor window as the current
        // one.
        if (cleanPath(Edit5->text()) == cleanPath(text.pagePath))
            Edit5->clear();
    } catch (const orvane::FileError& e) {
        Dialogs::information(this, e.message());
    }
}

void TForm2::ButtonRetirerClick() {
    if (m_identity.isEmpty() || RepertoireW.isEmpty()) {
        Dialogs::information(this,
                             QStringLiteral("Il faut choisir un élève ou en créer un nouveau"));
        return;
    }
    const QString identity = m_identity;
    // The whole folder is about to move, so one open page of this pupil, whichever it is, is
    // enough to refuse.
    if (openInEditor(RepertoireW + identity, true)) {
        Dialogs::information(this, QStringLiteral("Un texte de « %1 » est ouvert dans la mise en "
                                                  "page : fermez sa fenêtre avant de retirer "
                                                  "l'élève.")
                                       .arg(identity));
        return;
    }
    if (!Dialogs::question(this, QStringLiteral("Retirer l'élève « %1 » de la classe ? Son dossier "
                                                "va dans la corbeille de la classe ; « Remettre "
                                                "un élève » peut l'en sortir.")
                                     .arg(identity)))
        return;
    try {
        orvane::removePupil(RepertoireW, identity);
    } catch (const orvane::FileError& e) {
        Dialogs::information(this, e.message());
        return;
    }
    // The choice is dropped before the list is read again from disk; Label1 and m_identity would
    // otherwise go on naming a folder that has left the class.
    forgetPupil();
    fillPupilList();
}

void TForm2::ButtonRemettreClick() {
    const QList<orvane::RemovedPupil> removed =
        RepertoireW.isEmpty() ? QList<orvane::RemovedPupil>() : orvane::removedPupils(RepertoireW);
    if (removed.isEmpty()) {
        Dialogs::information(this, QStringLiteral("La corbeille de la classe n'a aucun élève."));
        return;
    }
    QStringList captions;
    for (const orvane::RemovedPupil& pupil : removed)
        captions << pupil.caption;
    const QString chosen =
        Dialogs::getItem(this, QStringLiteral("Remettre un élève"),
                         QStringLiteral("Elève à remettre dans la classe :"), captions);
    if (chosen.isEmpty())
        return;
    try {
        // `captions` was filled in the order of `removed`, so the position of the chosen caption
        // is also the position of its pupil.
        orvane::restorePupil(RepertoireW, removed.at(captions.indexOf(chosen)));
    } catch (const orvane::FileError& e) {
        Dialogs::information(this, e.message());
        return;
    }
    fillPupilList();
}

void TForm2::ButtonClasseClick() {
    if (RepertoireW.isEmpty() || NomClasse.isEmpty()) {
        Dialogs::information(this, QStringLiteral("Il faut d'abord choisir ou créer une classe."));
        return;
    }
    // The class comes from the stored names, not from the fields, which may hold a class typed but
    // not yet registered. With an empty identity, classPagePupils leaves nobody out as the
    // newcomer.
    const orvane::ClassContext c{
        m_classTown, m_classSchool,
        NomClasse,   orvane::classFolderOf(RepertoireW),
        RepertoireW, orvane::classPagePupils(RepertoireW, listedPupils(), QString())};
    auto* view = new TFormClasse(c);
    // The window is created without a parent, so it has to delete itself once closed.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->show();
}

// No pupil is chosen any more: the form is back to its start.
void TForm2::forgetPupil() {
    showIdentity(QString());
    Label5->setText(QStringLiteral("ELEVE ACTUEL : "));
    Label1->setText(RepertoireW);
    // Edit5 and Edit10 are read back by pupilContext, so they are emptied with the pupil they
    // belong to. The names in Edit1, Edit2 and Edit4 stay.
    for (orvane::ConfirmEdit* edit : {Edit5, Edit6, Edit10})
        edit->clear();
    ButtonReprendre->hide();
    ButtonRetirer->hide();
    Button2->hide();
    Button1->show();
}
