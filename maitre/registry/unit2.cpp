/*
 * Runs the pupil registry window, from start-up through registration to opening a pupil's texts.
 * FormCreate takes the class from the root record and lists its pupils; a click in the list or a
 * registration then makes one pupil current. The class is held in NomClasse, m_classTown,
 * m_classSchool and RepertoireW, the pupil in m_identity. Label1, Edit5 and Edit10 are more than
 * display: pupilContext reads the pupil folder, page and remote folder back from them for the
 * import and editor windows. Button1 and Button2 share one place, and which one is on view tells
 * whether to register or to go on.
 */
#include "maitre/registry/unit2.h"

#include "common/controls.h"
#include "common/dialogs.h"
#include "common/folding.h"
#include "common/gui.h"
#include "common/pupilfolders.h"
#include "common/records.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/import/importfiles.h"
#include "maitre/import/unit3.h"
#include "maitre/publication/publication.h"
#include "maitre/publication/settings.h"
#include "maitre/publication/settingsdialog.h"
#include "maitre/publication/transferprogress.h"
#include "maitre/registry/registrytable.h"
#include "maitre/registry/takeup.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

using orvane::Dialogs;

namespace {

// Serves both as the caption when no pupil is chosen and as the prefix that showIdentity puts
// before an identity.
const QString kNoPupil = QStringLiteral("ELEVE ACTUEL : ");
const QString kRegistrationCancelled = QStringLiteral("Inscription annulée.");
const QColor kDarkCyan(0, 139, 139);
const QColor kGold(255, 215, 0);

// Every measure is a fraction of `size`, so the window icon, the logo and the banner get the same
// drawing at their own scale.
QPixmap iconPixmap(int size) {
    QPixmap pm(size, size);
    // A new pixmap has undefined content; the transparent fill keeps the corners outside the
    // rounded square clear.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kDarkCyan);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    // An open book under a large O.
    p.setBrush(Qt::white);
    // The outline starts at the top of the spine, runs round the left page to the foot of the
    // spine and comes back round the right page as its mirror image. For a size of 100, the pages
    // reach from x 14 to x 86 and the spine from y 67.5 to y 87.3.
    QPainterPath book;
    const qreal y = size * 0.62, w = size * 0.36, h = size * 0.22;
    book.moveTo(size / 2.0, y + h * 0.25);
    book.quadTo(size / 2.0 - w / 2, y - h * 0.2, size / 2.0 - w, y + h * 0.1);
    book.lineTo(size / 2.0 - w, y + h);
    book.quadTo(size / 2.0 - w / 2, y + h * 0.7, size / 2.0, y + h * 1.15);
    book.quadTo(size / 2.0 + w / 2, y + h * 0.7, size / 2.0 + w, y + h);
    book.lineTo(size / 2.0 + w, y + h * 0.1);
    book.quadTo(size / 2.0 + w / 2, y - h * 0.2, size / 2.0, y + h * 0.25);
    p.drawPath(book);
    p.setPen(QPen(kGold, size * 0.08));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(size * 0.3, size * 0.1, size * 0.4, size * 0.42));
    return pm;
}

QPixmap bannerPixmap(int width, int height) {
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, kDarkCyan);
    g.setColorAt(1, kGold);
    p.fillRect(pm.rect(), g);
    // Letters in the colours of the syllable marking.
    const QList<QColor> colours{Qt::red, Qt::darkGreen, Qt::blue, Qt::black, QColor(255, 140, 0)};
    QFont f;
    // The letters follow the banner's height: 90 pixels give a font of 36.
    f.setPixelSize(int(height * 0.4));
    f.setBold(true);
    p.setFont(f);
    const QStringList syllables{QStringLiteral("Lire"),   QStringLiteral("sans"),
                                QStringLiteral("peine,"), QStringLiteral("lire"),
                                QStringLiteral("avec"),   QStringLiteral("plai"),
                                QStringLiteral("sir")};
    const QFontMetricsF metrics(f);
    const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
    qreal textWidth = 0;
    // The width is added up by the same rule as the drawing loop below, with no space after
    // "plai", so that the light plate fits the text. The two have to change together.
    for (const QString& s : syllables)
        textWidth += metrics.horizontalAdvance(s) + (s == QLatin1String("plai") ? 0 : space);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    // The plate starts at 0.2 of the height and the text at 0.4, which leaves 0.2 as padding on
    // the left. At a height of 90 these are x 18 and x 36.
    p.drawRoundedRect(QRectF(height * 0.2, height * 0.15, textWidth + height * 0.4, height * 0.7),
                      12, 12);
    qreal x = height * 0.4;
    for (int i = 0; i < syllables.size(); ++i) {
        // There are seven syllables for five colours, so the modulo starts again at the sixth:
        // "plai" is red like "Lire" and "sir" green like "sans".
        p.setPen(colours[i % colours.size()]);
        p.drawText(QPointF(x, height * 0.64), syllables[i]);
        // "plai" and "sir" are one word in two colours.
        x += metrics.horizontalAdvance(syllables[i]) +
             (syllables[i] == QLatin1String("plai") ? 0 : space);
    }
    // The icon is a square 10 pixels lower than the banner, which leaves 5 above and below. In a
    // 900 by 90 banner it is 80 wide and stands at x 800, 20 from the right edge.
    p.drawPixmap(width - height - 10, 5, iconPixmap(height - 10));
    return pm;
}

} // namespace

// buildForm has to come first, because it creates the controls that the other two calls use.
// FormCreate comes last and fills them from the saved class record.
TForm2::TForm2(QWidget* parent) : QWidget(parent) {
    buildForm();
    markEmptyFields();
    FormCreate();
}

// The initial texts stand for an empty field: entering such a field, by a
// click, Tab or the program, selects its text, so that typing replaces it.
void TForm2::markEmptyFields() {
    const QList<std::pair<orvane::ConfirmEdit*, const char*>> markers{
        {Edit8, "Ville"}, {Edit9, "Ecole"},  {Edit3, "Classe"},
        {Edit1, "Nom"},   {Edit2, "Prénom"}, {Edit4, "@"}};
    for (const auto& [edit, marker] : markers)
        edit->setMarker(QString::fromUtf8(marker));
}

void TForm2::buildForm() {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setFixedSize(orvane::kRegistrySize);
    setWindowIcon(QIcon(iconPixmap(64)));
    orvane::applyVerticalGradient(this, Qt::white, kGold);

    // The table fills the member pointers (Edit1, Button1 and the others), so nothing above this
    // call may use a control.
    orvane::buildControls(this, orvane::registryTable());
    orvane::fitCaptions(this, orvane::registryTable());
    ButtonReprendre->setToolTip(
        QStringLiteral("Choisir un texte déjà enregistré de cet élève et refaire sa mise en page"));
    // In the table Button2 lies within Button1, from x 504 to 906 against 500 to 910.
    // registerPupil shows Button2 without hiding Button1 and relies on it being on top.
    Button2->raise();
    Image2->setPixmap(iconPixmap(Image2->width()));
    QPalette cyan = Label8->palette();
    cyan.setColor(QPalette::WindowText, kDarkCyan);
    Label8->setPalette(cyan);
    Label8->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter turns a mouse release on it into Label8Click.
    Label8->installEventFilter(this);
    Button3->setStyleSheet(QStringLiteral("QPushButton:pressed { color: red; }"));
    ButtonReglages->setToolTip(
        QStringLiteral("Serveur FTP, compte, adresse publique, navigateur et page d'aide"));

    Image1->setPixmap(bannerPixmap(Image1->width(), Image1->height()));

    const QString pupilHint = QStringLiteral("Nouveau nom ou choisir à gauche dans la liste");
    Edit1->setToolTip(pupilHint);
    Edit2->setToolTip(pupilHint);
    Edit4->setToolTip(pupilHint);
    const QString firstTime = QStringLiteral("Obligatoire la 1ere fois");
    Edit3->setToolTip(firstTime);
    Edit8->setToolTip(firstTime);
    Edit9->setToolTip(firstTime);

    ListView1->setStyleSheet(QStringLiteral("QListWidget { background: white; font-size: 15px; }"));

    // The calls form a chain in which each one starts from the control the previous one ended on.
    // A new control has to be put in by splitting a pair, or the order breaks at that point.
    QWidget::setTabOrder(Edit8, Edit9);
    QWidget::setTabOrder(Edit9, Edit3);
    QWidget::setTabOrder(Edit3, Edit1);
    QWidget::setTabOrder(Edit1, Edit2);
    QWidget::setTabOrder(Edit2, Edit4);
    QWidget::setTabOrder(Edit4, Button1);
    QWidget::setTabOrder(Button1, ListView1);
    QWidget::setTabOrder(ListView1, ButtonRetirer);
    QWidget::setTabOrder(ButtonRetirer, ButtonRemettre);
    QWidget::setTabOrder(ButtonRemettre, ButtonReprendre);
    QWidget::setTabOrder(ButtonReprendre, Button2);
    QWidget::setTabOrder(Button2, Edit5);
    QWidget::setTabOrder(Edit5, Edit6);
    QWidget::setTabOrder(Edit6, Edit7);
    QWidget::setTabOrder(Edit7, Edit10);
    QWidget::setTabOrder(Edit10, Button3);
    QWidget::setTabOrder(Button3, ButtonReglages);

    connect(Edit3, &orvane::ConfirmEdit::changed, this, &TForm2::Edit3Change);
    connect(Edit8, &orvane::ConfirmEdit::changed, this, &TForm2::Edit8Change);
    connect(Edit9, &orvane::ConfirmEdit::changed, this, &TForm2::Edit9Change);
    // Only the teacher's own typing: start-up and list values go through setText.
    connect(Edit1, &QLineEdit::textEdited, this, &TForm2::pupilNameEdited);
    connect(Edit2, &QLineEdit::textEdited, this, &TForm2::pupilNameEdited);
    connect(ListView1, &QListWidget::itemClicked, this, &TForm2::ListView1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(ButtonReglages, &QPushButton::clicked, this, &TForm2::ButtonReglagesClick);
    connect(ButtonReprendre, &QPushButton::clicked, this, &TForm2::ButtonReprendreClick);
    connect(ButtonRetirer, &QPushButton::clicked, this, &TForm2::ButtonRetirerClick);
    connect(ButtonRemettre, &QPushButton::clicked, this, &TForm2::ButtonRemettreClick);
    connect(ButtonClasse, &QPushButton::clicked, this, &TForm2::ButtonClasseClick);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    // Only the release of the left button counts, and returning true ends its handling there.
    // Other events go on to the base class, so the label still paints and behaves normally.
    if (watched == Label8 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label8Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::FormCreate() {
    const QString root = orvane::workspaceRoot();
    const QString record = root + QStringLiteral("/ecole.txt");
    // Starts as "the file is there" and falls back to false when the record is refused or cannot
    // be read, so that the list is filled only for a class that was accepted.
    bool hasRecord = QFileInfo::exists(record);
    if (hasRecord) {
        try {
            const orvane::ThreeLineRecord r = orvane::readClassRecord(record);
            const QString refusal = orvane::classRecordProblem(r);
            if (!refusal.isEmpty()) {
                // Never used as a path: the registry starts without a class.
                Dialogs::information(this, refusal);
                hasRecord = false;
            } else {
                // The fields show the class and can be typed over; the members beside them keep
                // the accepted one. RepertoireW stays empty without a record, which other handlers
                // take to mean that no class is chosen.
                Edit8->setText(r.line1);
                Edit9->setText(r.line2);
                NomClasse = r.line3;
                Edit3->setText(r.line3);
                m_classTown = r.line1;
                m_classSchool = r.line2;
                RepertoireW = orvane::pupilsFolder(r.line1, r.line2, r.line3);
            }
        } catch (const orvane::FileError& e) {
            Dialogs::information(this, e.message());
            hasRecord = false;
        }
    }
    RepertoireR = orvane::reserveFolder();
    Label1->setText(RepertoireW);
    if (hasRecord)
        fillPupilList();
}

void TForm2::fillPupilList() {
    ListView1->clear();
    // Remembers which folder the list shows. registration compares it with the class being
    // registered into and refills the list when they differ.
    m_listedFolder = RepertoireW;
    const QStringList pupils = orvane::visiblePupilFolders(RepertoireW);
    for (const QString& name : pupils)
        addPupilItem(name);
    // Two folders that would share one online folder: said once, and
    // publication refuses both until one is renamed or removed.
    if (const QString twins = orvane::foldedTwinsMessage(orvane::foldedTwins(pupils));
        !twins.isEmpty())
        Dialogs::information(this, twins);
}

QStringList TForm2::listedPupils() const {
    QStringList listed;
    for (int i = 0; i < ListView1->count(); ++i)
        listed << ListView1->item(i)->text();
    return listed;
}

void TForm2::addPupilItem(const QString& text) {
    // Built with the list as its parent, the item adds itself at the end and belongs to the list,
    // so clear() deletes it.
    auto* item = new QListWidgetItem(text, ListView1);
    item->setSizeHint(QSize(0, 30));
}

void TForm2::Edit3Change() {
    // Letter case matters in this field: registration compares its text with NomClasse exactly,
    // and a difference leads to classChange.
    Edit3->setText(orvane::upperAscii(Edit3->text()));
}
void TForm2::Edit8Change() {
    Edit8->setText(orvane::upperAscii(Edit8->text()));
}
void TForm2::Edit9Change() {
    Edit9->setText(orvane::upperAscii(Edit9->text()));
}

void TForm2::pupilNameEdited() {
    // A new name is another pupil to register: the registration button comes
    // back from under the import button.
    Button2->hide();
    // These buttons act on the current pupil, and m_identity still names the one chosen before the
    // typing began.
    ButtonReprendre->hide();
    ButtonRetirer->hide();
    Button1->show();
}

void TForm2::ListView1Click() {
    const QListWidgetItem* item = ListView1->currentItem();
    if (!item)
        return;
    const QString identity = item->text();
    // The folder name becomes part of the remote folder and of web addresses.
    const QString refusal = orvane::checkFolderName(identity, QStringLiteral("« élève »"));
    if (!refusal.isEmpty()) {
        Dialogs::information(this, refusal);
        return;
    }
    // RepertoireW ends with a slash, so the identity can be appended directly; the slash added
    // after it gives Label1 a folder path of the same form.
    showPupil(identity, RepertoireW + identity + QLatin1Char('/'));
    const orvane::IdentityParts parts = orvane::splitIdentity(identity);
    // setText does not emit textEdited, so filling the names does not run pupilNameEdited, which
    // would hide the buttons showPupil has just brought up.
    Edit1->setText(parts.nom);
    Edit2->setText(parts.prenom);
    Edit4->setText(parts.mail);
    // From the stored class and the folder name, as registration made the
    // remote folder; a field typed but never confirmed plays no part.
    Edit10->setText(orvane::remotePupilFolder(m_classTown, m_classSchool, NomClasse, identity));
    Button1->hide();
    Button2->show();
    Button2->setFocus();
}

// The current pupil: its identity, its folder, and the button that takes up
// its saved texts.
void TForm2::showPupil(const QString& identity, const QString& folder) {
    showIdentity(identity);
    // Label1 is read back as the pupil's folder by pupilContext, ButtonReprendreClick and the
    // rename and delete operations, so its text has to stay a bare path.
    Label1->setText(folder);
    ButtonReprendre->show();
    ButtonRetirer->show();
}

// The identity is kept here; Edit7 and Label5 only show it.
void TForm2::showIdentity(const QString& identity) {
    m_identity = identity;
    Edit7->setText(identity);
    Label5->setText(kNoPupil + identity);
}

void TForm2::Button2Click() {
    if (Edit4->text() == QLatin1String("@") || Edit4->text().isEmpty()) {
        Dialogs::information(this, QStringLiteral("Il faut mettre un nom d'email valide"));
        // Without an address the pupil cannot go on to the import, so the registration button
        // takes the place back.
        Button1->show();
        Button2->hide();
        return;
    }
    if (m_identity.isEmpty()) {
        Dialogs::information(this,
                             QStringLiteral("Il faut choisir un élève ou en créer un nouveau"));
        return;
    }
    ouvrirImport();
}

void TForm2::ouvrirImport() {
    // One new instance per press, owned by this form, shown modally.
    TForm3::openModal(this, pupilContext());
}

// Takes a snapshot of the fields at the moment of the call. Anything the next window needs, Edit5
// above all, has to be set before it.
orvane::PupilContext TForm2::pupilContext() {
    orvane::PupilContext pupil;
    pupil.pupilFolder = Label1->text();
    pupil.pagePath = Edit5->text();
    pupil.remoteFolder = Edit10->text();
    pupil.identity = m_identity;
    pupil.classe = Edit3->text();
    // The callback may be called after this form is gone. The QPointer is null by then, and the
    // callback returns without touching any field.
    pupil.pageSaved = [registry = QPointer<TForm2>(this)](const QString& folder,
                                                          const QString& page) {
        if (!registry)
            return;
        registry->Edit6->setText(folder);
        // An empty page reports a folder alone: Edit6 is updated and the page already in Edit5 is
        // kept.
        if (!page.isEmpty())
            registry->Edit5->setText(page);
    };
    return pupil;
}

void TForm2::ButtonReprendreClick() {
    if (m_identity.isEmpty()) {
        Dialogs::information(this,
                             QStringLiteral("Il faut choisir un élève ou en créer un nouveau"));
        return;
    }
    QList<orvane::SavedText> texts;
    try {
        // The folder is read again at each press, so texts saved, renamed or deleted since the
        // last one are taken into account.
        texts = orvane::textsToTakeUp(Label1->text());
    } catch (const orvane::FileError& e) {
        Dialogs::information(this, e.message());
        return;
    }
    if (texts.isEmpty()) {
        Dialogs::information(this, QStringLiteral("Cet élève n'a pas encore de texte enregistré."));
        return;
    }
    QStringList titles;
    for (const orvane::SavedText& text : texts)
        titles << text.title;
    const QString open = QStringLiteral("Ouvrir"), rename = QStringLiteral("Renommer");
    // The button captions double as the action's identity: the result is compared with `open` and
    // `rename`, and any other action is treated as a deletion.
    const Dialogs::ItemAction chosen = Dialogs::getItemAction(
        this, QStringLiteral("Reprendre un texte"), QStringLiteral("Texte à remettre en page :"),
        titles, {open, rename, QStringLiteral("Supprimer")});
    if (chosen.item.isEmpty())
        return;
    // Titles and texts have the same order, so the index found in one serves the other. The
    // reference points into the local list, which lives until this handler returns.
    const orvane::SavedText& text = texts.at(titles.indexOf(chosen.item));
    if (chosen.action != open) {
        chosen.action == rename ? renameSavedText(text) : deleteSavedText(text);
        return;
    }
    // Has to precede pupilContext(), which reads Edit5 to tell the editor which page to open.
    Edit5->setText(text.pagePath);
    // An ordinary window owned by this form, on the chosen page with the
    // boxes of what that page carries.
    auto* editor = new TForm1(pupilContext(), this, TForm1::Opening::SavedPage);
    editor->show();
}

void TForm2::Button3Click() {
    openHelp();
}
void TForm2::Label8Click() {
    openHelp();
}

void TForm2::openHelp() {
    orvane::openInBrowser(orvane::helpPageAddress());
}

void TForm2::ButtonReglagesClick() {
    orvane::PublicationSettingsDialog dialog(this);
    dialog.exec();
}

void TForm2::ConnexionFTP() {
    orvane::connectionSequence(this, IdFTP1, kRegistrationCancelled);
}

void TForm2::Button1Click() {
    // The whole registration is watched by one progress window: « Annuler »
    // in any of its steps ends it with one message.
    orvane::TransferProgress progress(this, IdFTP1, QStringLiteral("Inscription de l'élève…"));
    // A file or FTP error ends the handler with its message; what was done
    // before stays done.
    try {
        registration();
        // A step can stop on « Annuler » by returning instead of throwing, so the cancellation is
        // also looked for after a normal return.
        if (progress.cancelRequested())
            Dialogs::information(this, kRegistrationCancelled);
    } catch (const orvane::FileError& e) {
        Dialogs::information(this, e.message());
    } catch (const orvane::FtpError& e) {
        // After a cancellation the FtpError is merely how the running step ended, so the
        // cancellation text is shown in place of its message.
        progress.hideWindow();
        Dialogs::information(this,
                             progress.cancelRequested() ? kRegistrationCancelled : e.message());
    }
}

orvane::RegistrationFields TForm2::registrationFields() const {
    // The order has to follow the struct's members: town, school, classe, nom, prenom, mail. All
    // six are strings, so two swapped values would still build.
    return {Edit8->text(), Edit9->text(), Edit3->text(),
            Edit1->text(), Edit2->text(), Edit4->text()};
}

void TForm2::classChange(const QString& root) {
    Dialogs::information(this, QStringLiteral("Vous avez changez de classe ?"));
    // With `false` the pupil's names are left unchecked, since changing class does not use them.
    if (const QString refusal = orvane::folderNamesProblem(registrationFields(), false);
        !refusal.isEmpty()) {
        Dialogs::information(this, refusal);
        return;
    }
    // Folded as at registration, so that the folder and the records match
    // what registration wrote.
    const orvane::RegistrationClass c = orvane::registrationClass(registrationFields());
    Edit8->setText(c.town);
    Edit9->setText(c.school);
    Edit3->setText(c.classe);
    // Set before the folder test because fillPupilList reads it. When the folder is absent, the
    // application is told to quit below.
    RepertoireW = c.pupilsFolder;
    if (QFileInfo(RepertoireW).isDir()) {
        fillPupilList();
        ButtonReprendre->hide(); // Label1 names the class now, not a pupil
        ButtonRetirer->hide();
        // From here Edit3 and NomClasse agree, so the next press of the button goes past the class
        // test in registration. This press only changes the class and registers nobody.
        NomClasse = c.classe;
        m_classTown = c.town;
        m_classSchool = c.school;
        Label1->setText(RepertoireW);
        orvane::writeClassRecord(RepertoireW + QStringLiteral("ecole.txt"), c.town, c.school,
                                 NomClasse);
        // FormCreate reads this record, so the next start opens on the class just chosen.
        orvane::writeClassRecord(root + QStringLiteral("/ecole.txt"), c.town, c.school, NomClasse);
        return;
    }
    Dialogs::information(this, QStringLiteral("Cette classe n'existe pas. Redémarrer Orvane"));
    // Without the root record the next start has no class, and NomClasse is then empty: a new
    // class can be typed and registered without coming back through classChange.
    QFile::remove(root + QStringLiteral("/ecole.txt"));
    emit applicationEndRequested();
    // The quit is queued so that it runs from the event loop, after this handler and the progress
    // window of Button1Click have finished.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

void TForm2::registration() {
    const QString root = orvane::workspaceRoot();
    // An empty NomClasse means no class has been accepted yet, so the one typed is taken as the
    // first. Only the class name is compared; a different town or school goes through the ordinary
    // registration below.
    if (!NomClasse.isEmpty() && Edit3->text() != NomClasse) {
        classChange(root);
        return;
    }
    const orvane::RegistrationFields fields = registrationFields();
    if (const QString refusal = orvane::registrationFieldsProblem(fields); !refusal.isEmpty()) {
        Dialogs::information(this, refusal);
        return;
    }
    // Every path from the folded, checked names only.
    const orvane::RegistrationClass c = orvane::registrationClass(fields);
    Edit8->setText(c.town);
    Edit9->setText(c.school);
    Edit3->setText(c.classe);
    NomClasse = c.classe;
    m_classTown = c.town;
    m_classSchool = c.school;
    RepertoireW = c.pupilsFolder;
    // The duplicate check, the register and the class page see the class
    // the pupil goes into, whatever class the list showed.
    if (m_listedFolder != RepertoireW)
        fillPupilList();
    // Comes after the list refill and before any connection: a refusal here ends the press without
    // an FTP session.
    if (const QString refusal = orvane::prepareClassFolders(c, root); !refusal.isEmpty()) {
        Dialogs::information(this, refusal);
        return;
    }
    registerPupil(fields, c);
}

void TForm2::registerPupil(const orvane::RegistrationFields& fields,
                           const orvane::RegistrationClass& c) {
    // Taken before anything is added, because registerPupilFiles decides from this list whether
    // the pupil is new, resumed or already registered.
    const QStringList listed = listedPupils();
    orvane::RegistrationPupil pupil = orvane::registrationPupil(c, fields);
    // A pupil already listed under an identity that folds alike is that
    // pupil, under its folder's name.
    const QString registered = orvane::registeredIdentity(listed, pupil.identity);
    if (registered.isEmpty()) {
        // Another pupil of that name: asked before anything is written.
        if (!orvane::mailMissing(fields.mail) && orvane::sameNameListed(listed, pupil) &&
            !Dialogs::question(this, QStringLiteral("Un élève porte déjà ce nom dans la classe. "
                                                    "L'inscrire quand même ?")))
            return;
    } else if (registered != pupil.identity) {
        // The whole record is replaced, not just the identity, so that the local and remote
        // folders are those of the listed pupil and no second pair is made beside them.
        pupil = orvane::registeredPupil(c, registered);
    }
    ConnexionFTP();
    if (orvane::mailMissing(fields.mail)) {
        Dialogs::information(this, QStringLiteral("Il faut mettre un nom d'email valide"));
        return; // the session stays open until the next connection sequence
    }
    Edit10->setText(pupil.remoteFolder);
    // The remote folder comes before the local files: if it fails, the exception leaves before
    // registerPupilFiles has made a pupil folder, a marker or a register line.
    orvane::createRemotePupilFolder(IdFTP1, pupil.remoteFolder);

    showIdentity(pupil.identity);
    const orvane::RegistrationResult result =
        orvane::registerPupilFiles(this, IdFTP1, c, fields, pupil, listed);
    if (result.alreadyRegistered)
        Dialogs::information(this, QStringLiteral("Cet élève est déjà enregistré"));
    // Reached only when no step has thrown. It moves Label1 to the pupil's folder and brings up
    // the buttons for that pupil, also when the pupil was already registered.
    showPupil(pupil.identity, pupil.folder);
    // The new pupil is added at the end without reading the folder again, so the order of the
    // items already shown is kept for the next class page.
    if (result.newListItem)
        addPupilItem(pupil.identity);
    Button2->show();
}
