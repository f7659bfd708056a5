/*
 * Shows the dialog that gives the editor's current text to ticked classmates and can then publish
 * for them. Giving passes through the functions of handout.h: recover the unmarked text, pair
 * pupils with logos, ask about titles already taken, write. The pupils of the last successful
 * giving are remembered in m_givenTo, which is what publishing works on. installHandout registers
 * the dialog as the handout opener, and until it has run openHandout opens nothing.
 */
#include "maitre/handout/handoutdialog.h"

#include "common/dialogs.h"
#include "common/workspace.h"
#include "maitre/classview/publishall.h"
#include "maitre/editor/programend.h"
#include "maitre/handout/handout.h"
#include "maitre/import/importfiles.h"
#include "maitre/publication/ftpclient.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace orvane;

namespace {

const QString kMsgNoPupil = QStringLiteral("Coche au moins un élève.");
const QString kMsgNoCard = QStringLiteral("Il n'y a plus de logo dans la réserve de cartes.");

QStringList shownNames(const QStringList& identities) {
    QStringList names;
    for (const QString& identity : identities)
        names.append(shownPupilName(identity));
    return names;
}

} // namespace

TFormDonner::TFormDonner(PupilContext pupil, QWidget* owner)
    : QDialog(owner), m_pupil(std::move(pupil)),
      m_cardsFolder(reserveFolder() + kCardsFolderName + u'/') {
    setObjectName(QStringLiteral("FormDonner"));
    setWindowTitle(QStringLiteral("Donner ce texte à…"));
    // Must come first: the loop and fillCards put their entries in widgets created here.
    createControls();
    for (const QString& identity : otherPupils(m_pupil.pupilFolder)) {
        auto* item = new QListWidgetItem(shownPupilName(identity), ListeEleves);
        // The row shows a readable name, while the identity, which names the folder, travels as
        // item data. It stays with its item when the list is sorted, so rows need not match the
        // order of otherPupils.
        item->setData(Qt::UserRole, identity);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    ListeEleves->sortItems();
    fillCards();
}

void TFormDonner::createControls() {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(
        QStringLiteral("« %1 » pour :").arg(QFileInfo(m_pupil.pagePath).completeBaseName()), this);
    layout->addWidget(title);
    const auto named = [this](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    ListeEleves = new QListWidget(this);
    layout->addWidget(named(ListeEleves, "ListeEleves"));
    LogoCommun = new QRadioButton(QStringLiteral("Un même logo pour tous"), this);
    // Ticked before the connection below is made, which fits, since a new combo box is enabled
    // already.
    LogoCommun->setChecked(true);
    layout->addWidget(named(LogoCommun, "LogoCommun"));
    ComboLogo = new QComboBox(this);
    layout->addWidget(named(ComboLogo, "ComboLogo"));
    LogoSuivant = new QRadioButton(QStringLiteral("Le logo suivant de chaque élève"), this);
    layout->addWidget(named(LogoSuivant, "LogoSuivant"));
    ButtonDonnerA = new QPushButton(QStringLiteral("Donner"), this);
    layout->addWidget(named(ButtonDonnerA, "ButtonDonnerA"));
    ButtonPublier = new QPushButton(QStringLiteral("Publier pour ces élèves"), this);
    // Stays off until a giving has succeeded.
    ButtonPublier->setEnabled(false);
    layout->addWidget(named(ButtonPublier, "ButtonPublier"));
    ButtonFermer = new QPushButton(QStringLiteral("Fermer"), this);
    layout->addWidget(named(ButtonFermer, "ButtonFermer"));
    // Radio buttons with the same parent exclude each other, so choosing LogoSuivant unticks
    // LogoCommun and this greys out the list of logos.
    connect(LogoCommun, &QRadioButton::toggled, ComboLogo, &QWidget::setEnabled);
    connect(ButtonDonnerA, &QPushButton::clicked, this, &TFormDonner::ButtonDonnerAClick);
    connect(ButtonPublier, &QPushButton::clicked, this, &TFormDonner::ButtonPublierClick);
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormDonner::fillCards() {
    // Emptied first because the method also runs after a giving, when cards have left the stock.
    // Each entry shows the file name and carries the full path.
    ComboLogo->clear();
    for (const QString& card : stockCards(m_cardsFolder))
        ComboLogo->addItem(QFileInfo(card).fileName(), card);
}

QStringList TFormDonner::tickedPupils() const {
    QStringList identities;
    for (int i = 0; i < ListeEleves->count(); ++i)
        if (ListeEleves->item(i)->checkState() == Qt::Checked)
            identities.append(ListeEleves->item(i)->data(Qt::UserRole).toString());
    return identities;
}

void TFormDonner::ButtonDonnerAClick() {
    const QStringList chosen = tickedPupils();
    if (chosen.isEmpty())
        return Dialogs::information(this, kMsgNoPupil);
    const QString shared =
        LogoCommun->isChecked() ? ComboLogo->currentData().toString() : QString();
    // This test must precede handoutPupils, which reads an empty shared card as "each pupil's next
    // card". With an empty stock, the teacher's choice of one logo for all would silently turn
    // into the other option.
    if (LogoCommun->isChecked() && shared.isEmpty())
        return Dialogs::information(this, kMsgNoCard);
    try {
        // Comes before the question, so a text that cannot be recovered is reported without first
        // asking about replacing anything.
        const GivenText text = textBeforeMarking(m_pupil.pupilFolder, m_pupil.pagePath);
        QList<HandoutPupil> pupils =
            handoutPupils(pupilsFolderOf(m_pupil.pupilFolder), chosen, shared, m_cardsFolder);
        // One question for every pupil who has a text of that title already.
        const QStringList taken = pupilsWithTitle(pupils, text.pageName);
        // A refusal drops only the pupils who have the title. With three ticked and one holding
        // it, the other two still receive the text; if all hold it, nothing is left to do.
        if (!taken.isEmpty() &&
            !Dialogs::question(this, shownNames(taken).join(QStringLiteral(", ")) +
                                         QStringLiteral(" :\n") + kHandoutTitleTaken))
            pupils.removeIf([&](const HandoutPupil& p) { return taken.contains(p.identity); });
        if (pupils.isEmpty())
            return;
        giveText(text, pupils, m_cardsFolder);
        // Replaced, not extended, so publishing covers the latest giving alone. An exception from
        // giveText skips these lines and leaves the previous list and button as they were.
        m_givenTo.clear();
        for (const HandoutPupil& p : std::as_const(pupils))
            m_givenTo.append(p.identity);
        ButtonPublier->setEnabled(true);
        fillCards();
        Dialogs::information(this, QStringLiteral("« %1 » a été donné à : %2.")
                                       .arg(text.title, shownNames(m_givenTo).join(", ")));
    } catch (const std::exception& e) {
        // Failures in finding the text, choosing logos or writing all end here as a message, and
        // the dialog stays open for another try.
        Dialogs::information(this, QString::fromUtf8(e.what()));
    }
}

void TFormDonner::ButtonPublierClick() {
    if (m_givenTo.isEmpty())
        return;
    // The others' folders online are beside the editor pupil's.
    const QString problem = remotePupilFolderProblem(m_pupil.remoteFolder);
    if (!problem.isEmpty())
        return Dialogs::information(this, problem);
    const QString remote = m_pupil.remoteFolder;
    // Searching from the last character but one steps over the final "/". In "/classe/lea/" the
    // slash found is at index 7, so left(8) gives "/classe/".
    const QString remoteClass = remote.left(remote.lastIndexOf(u'/', -2) + 1);
    FtpClient client;
    publishPupils(this, client, pupilsFolderOf(m_pupil.pupilFolder), remoteClass, m_givenTo);
}

void orvane::installHandout() {
    setHandoutOpener([](QWidget* editor, const PupilContext& pupil) {
        // open() returns at once, so the dialog must outlive this function: it is made on the
        // heap, owned by the editor, and deletes itself when closed.
        auto* dialog = new TFormDonner(pupil, editor);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}
