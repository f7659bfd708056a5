/*
 * Runs the import window, where a text is pasted or read from a photo, saved under a logo and
 * title, then laid out or published. Button1Click leads to saveText, which asks for the card and
 * the title before saveTextFiles writes anything. A successful save updates m_pupil and Edit5 and
 * reveals the last two steps, Button6Click for the editor and Button5Click for publishing. Edit5
 * also serves as state: while it holds kNoPageYet, the layout step is refused.
 */
#include "maitre/import/unit3.h"

#include "common/controls.h"
#include "common/dialogs.h"
#include "common/gui.h"
#include "common/htmltext.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/import/importfiles.h"
#include "maitre/import/importtable.h"
#include "maitre/ocr/photoimport.h"
#include "maitre/publication/publication.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QWebEngineView>

#include <algorithm>

using orvane::Dialogs;

namespace {

const QString kMsgNoText = QStringLiteral("Vous n'avez pas collé de texte dans la fenêtre");
const QString kMsgImageUsed = QStringLiteral("Choisis une autre image celle est déja utilisée");
const QString kMsgTypeTitle = QStringLiteral("il faut tapper un titre pour ce nouveau text");
const QString kMsgTitleTaken = QStringLiteral("Un texte porte déjà ce titre. Le remplacer ?");
const QString kMsgReuseLayout =
    QStringLiteral("Vous avez choisi de réutiliser une mise en page d'un texte prcédent");
const QString kMsgPublish =
    QStringLiteral("Ceci permet au lecteur de récupérer les textes aménagés sur sa tablette ou "
                   "son ordi au travers l'application \"Orvane\"-lecteur");
const QString kJpgFilter = QStringLiteral("Jpg files (*.jpg)");
const QString kHtmlFilter = QStringLiteral("Html files (*.html)");

// Filled by Button3Click in test mode in place of opening the file, and read back through
// documentsOpened. The list is static, so it is shared by all the forms of the process.
QStringList& openedDocuments() {
    static QStringList opened;
    return opened;
}

// The four steps as numbered boxes, drawn rather than shipped as a picture.
QPixmap stepBanner() {
    const QStringList steps{QStringLiteral("1  Coller le texte"),
                            QStringLiteral("2  Logo et sauvegarde"),
                            QStringLiteral("3  Mise en page Dys"), QStringLiteral("4  Diffusion")};
    // The size is that of the Image1 row in the control table. Scaled contents then stretch the
    // picture when the form shrinks.
    QPixmap banner(1041, 90);
    banner.fill(QColor(0x0C, 0x7B, 0x7B));
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    // Integer division gives 1041 / 4 = 260 pixels a step. The boxes start at 10, 270, 530 and
    // 790, each 240 wide, which leaves 20 pixels between neighbours.
    const int width = banner.width() / int(steps.size());
    for (int i = 0; i < steps.size(); ++i) {
        const QRectF box(i * width + 10, 15, width - 20, 60);
        QPainterPath path;
        path.addRoundedRect(box, 12, 12);
        painter.fillPath(path, QColor(255, 255, 255, 220));
        painter.setPen(QColor(0x0C, 0x4B, 0x4B));
        painter.drawText(box, Qt::AlignCenter, steps.at(i));
    }
    return banner;
}

} // namespace

// The order matters: the window gets its size first because createControls computes the scale from
// it, and FormCreate comes last because it fills the controls. `pupil` has been moved from, so the
// body must use m_pupil.
TForm3::TForm3(QWidget* owner, orvane::PupilContext pupil)
    : QDialog(owner), m_pupil(std::move(pupil)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Importer des textes"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    // Within the screen also where no window manager maximises windows.
    resize(screen() ? orvane::kImportFormSize.boundedTo(screen()->availableGeometry().size())
                    : orvane::kImportFormSize);
    orvane::applyVerticalGradient(this, Qt::white, QColor(0x0C, 0x7B, 0x7B));
    createControls();
    FormCreate();
}

void TForm3::createControls() {
    // This creates the widgets and sets the form's members, so every line below that uses one
    // depends on it running first.
    orvane::buildControls(this, orvane::importTable());
    layoutControls();
    Button6->setToolTip(QStringLiteral("MP = Mise en Page"));
    Button5->setToolTip(QStringLiteral("Suppose que la mise en page a déjà été faite une fois"));
    Label9->setStyleSheet(QStringLiteral("color: red;"));
    Label9->setWordWrap(false);
    Image2->setScaledContents(true);
    Image1->setScaledContents(true);
    Image1->setPixmap(stepBanner());
    OpenDialog1 = new TFileDialogState(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    SaveDialog1 = new TFileDialogState(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    // The photo import works on Memo1 itself, so the text area has to exist by now.
    Photo = new orvane::ocr::PhotoImport(Memo1, this);
    // The accept button shows only while doubtful words remain marked; this connection is what
    // shows and hides it as the count changes.
    connect(Photo->marks(), &orvane::ocr::DoubtMarks::countChanged, ButtonAccepter,
            [this](int count) { ButtonAccepter->setVisible(count > 0); });

    connect(Button7, &QPushButton::clicked, this, &TForm3::Button7Click);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button6, &QPushButton::clicked, this, &TForm3::Button6Click);
    connect(Button5, &QPushButton::clicked, this, &TForm3::Button5Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TForm3::Memo1ChangeTracking);
    connect(ButtonPhoto, &QPushButton::clicked, this, &TForm3::ButtonPhotoClick);
    connect(ButtonCollerImage, &QPushButton::clicked, this, &TForm3::ButtonCollerImageClick);
    connect(ButtonAccepter, &QPushButton::clicked, this, &TForm3::ButtonAccepterClick);
}

// On a screen smaller than its own size the whole form shrinks with it, type
// included; the text area never runs past the window's right edge.
void TForm3::layoutControls() {
    // The smaller ratio wins, so the form fits both ways, and 1.0 keeps it from growing on a large
    // screen. In a 1024 x 768 window the ratios are about 0.75 and 0.78, so 0.75 is used.
    const QSize design = orvane::kImportFormSize;
    const double factor =
        std::min({1.0, double(width()) / design.width(), double(height()) / design.height()});
    orvane::placeScaled(this, orvane::importTable(), factor);
    // The table makes the text area 1385 wide on a 1366 design, so the intersection trims it to
    // the window. It must follow placeScaled, which sets the geometry again on each call.
    Memo1->setGeometry(Memo1->geometry() & rect());
    orvane::fitCaptions(this, orvane::importTable());
}

void TForm3::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A resize can arrive before the controls are built; Memo1 being set is the sign that there is
    // something to place.
    if (Memo1)
        layoutControls();
}

// exec() returns once the form is closed, so the caller receives a form that is no longer shown
// but whose fields can still be read.
TForm3* TForm3::openModal(QWidget* owner, const orvane::PupilContext& pupil) {
    auto* form = new TForm3(owner, pupil); // owned by the registry, released with it
    form->exec();
    return form;
}

// Fills the form from the pupil context. Edit6 and Edit7 are never shown: they carry the local and
// remote folders to Button5Click.
void TForm3::FormCreate() {
    setWindowState(windowState() | Qt::WindowMaximized);
    Label2->setText(m_pupil.pupilFolder);
    Label3->setText(orvane::kPupilLabelPrefix + m_pupil.identity);
    Edit6->setText(m_pupil.pupilFolder);
    Edit7->setText(m_pupil.remoteFolder);

    // The prefix added to Label3 above is stripped again, which leaves the identity alone to be
    // split.
    const orvane::TEleve eleve =
        orvane::splitEleve(Label3->text().mid(orvane::kPupilLabelPrefix.size()));
    Edit1->setText(eleve.nom);
    Edit2->setText(eleve.prenom);
    Edit3->setText(eleve.classe);
    if (eleve.hasMail)
        Edit4->setText(eleve.mail);
    // The class from the context replaces the one split from the identity, which may hold the
    // e-mail when the identity has no class.
    Edit3->setText(m_pupil.classe);

    // A marker rather than a real path: Button6Click compares against it to know whether a page
    // exists.
    Edit5->setText(orvane::kNoPageYet);
    MiseEnPage = false;
    Button7->setFocus();
}

// The paste also fires Memo1ChangeTracking. Setting the buttons here as well moves on to step 2
// even when the clipboard held no text.
void TForm3::Button7Click() {
    Memo1->paste();
    Button1->show();
    Button7->hide();
}

// Runs on every change of the text, whether pasted, typed or put there by the photo import. When
// the first line is empty, as in a cleared text area, the buttons stay as they are.
void TForm3::Memo1ChangeTracking() {
    if (Memo1->document()->firstBlock().text().isEmpty())
        return;
    Button7->hide();
    Button1->show();
    // Not while the teacher is typing in the text area: the next key would
    // go to the button.
    if (!Memo1->hasFocus())
        Button1->setFocus();
}

// Cutting puts the selection on the clipboard and pasting puts it back at the same place, so the
// text stays and can be pasted elsewhere. After the cut nothing is selected, and the copy leaves
// the clipboard alone.
void TForm3::Button2Click() {
    Memo1->cut();
    Memo1->copy();
    Memo1->paste();
}

void TForm3::Button3Click() {
    const QString path = Dialogs::getOpenFileName(this, QStringLiteral("Importer du texte"),
                                                  OpenDialog1->InitialDir, OpenDialog1->Filter);
    if (path.isEmpty())
        return;
    // Nothing is read into Memo1 here: the document opens in its own program. In test mode no
    // program starts and the path is only recorded.
    if (Dialogs::testMode())
        openedDocuments().append(path);
    else
        orvane::openWithDefaultProgram(path);
}

void TForm3::ButtonPhotoClick() {
    Photo->chooseFiles();
}

void TForm3::ButtonCollerImageClick() {
    Photo->pasteImage();
}

// The words stay in the text and only their marks go. The button is not hidden here; that is left
// to the countChanged connection.
void TForm3::ButtonAccepterClick() {
    Photo->marks()->clear();
}

QStringList TForm3::documentsOpened() {
    return openedDocuments();
}

// The single place where file errors of step 2 are caught. After one, saveText has not reached its
// last lines, so Button1 is still there and the step can be tried again.
void TForm3::Button1Click() {
    if (orvane::splitLines(Memo1->toPlainText()).isEmpty()) {
        Dialogs::information(this, kMsgNoText);
        return;
    }
    try {
        saveText();
    } catch (const orvane::FileError& error) {
        Dialogs::information(this, error.message());
    }
}

void TForm3::saveText() {
    using namespace orvane;
    const QString folder = m_pupil.pupilFolder;
    Edit6->setText(folder);
    // An empty page name tells the listener that no page is ready yet. The callback may be unset,
    // hence the test here and after the save.
    if (m_pupil.pageSaved)
        m_pupil.pageSaved(folder, QString());
    // Nothing is written before the title is settled: a cancel leaves the
    // disk as it was.
    const QString cards = reserveFolder() + kCardsFolderName + QLatin1Char('/');
    const QString card = chooseLogo(cards, folder + kUsedImagesName);
    if (card.isEmpty())
        return;
    // For now this is the card's own file name; after the save it becomes the name of the logo
    // copy beside the page.
    NomImage = QFileInfo(card).fileName();
    Dialogs::information(this, kMsgTypeTitle);
    const std::optional<TitleNames> names = chooseTitle(folder);
    if (!names)
        return;

    // A FileError thrown here skips everything below, so neither the listener nor m_pupil ever
    // names a page that was not written.
    const QStringList working =
        saveTextFiles({folder, card, cards, *names, splitLines(Memo1->toPlainText())});
    // Told only once the page is there: the editor opens what these name.
    Edit5->setText(names->pagePath);
    if (m_pupil.pageSaved)
        m_pupil.pageSaved(folder, names->pagePath);
    // Button6Click hands m_pupil to the editor, so the page must be recorded here before that step
    // is offered.
    m_pupil.pagePath = names->pagePath;
    NomImage = names->NomImage;
    Memo2->setPlainText(working.join(QLatin1Char('\n')));

    Button1->hide();
    Button6->show();
    Button6->setFocus();
    Button5->show();
    Label9->show();
}

// Returns the path of an unused, readable picture, or an empty string to end the save. Only a used
// card asks again; cancelling or an unreadable picture ends the loop.
QString TForm3::chooseLogo(const QString& cards, const QString& usedImages) {
    OpenDialog1->InitialDir = cards;
    OpenDialog1->Filter = kJpgFilter;
    for (;;) {
        const QString answer = Dialogs::getOpenFileName(
            this, QStringLiteral("Choisir un logo"), OpenDialog1->InitialDir, OpenDialog1->Filter);
        // Cancelling ends the save, also after a refused card: with every
        // card already used the dialog would otherwise never let go.
        if (answer.isEmpty())
            return QString();
        const QPixmap picture(answer);
        if (picture.isNull()) {
            Dialogs::information(this, QStringLiteral("L'image « %1 » ne peut pas être lue : "
                                                      "choisis une autre image.")
                                           .arg(answer));
            return QString();
        }
        Edit5->setText(answer);
        Image2->setPixmap(picture);
        // The answer is compared as the dialog gave it, and the same string is later written to
        // the used-images list. A refused card stays in the preview until another is picked.
        if (!orvane::isUsedImage(usedImages, answer))
            return answer;
        Dialogs::information(this, kMsgImageUsed);
    }
}

// Cancelling or a blank title gives nullopt and ends the save, while a refused title or a « Non »
// opens the dialog again. The folder's texts are read anew on each round, and a FileError from
// that goes up to Button1Click.
std::optional<orvane::TitleNames> TForm3::chooseTitle(const QString& folder) {
    SaveDialog1->InitialDir = folder;
    SaveDialog1->Filter = kHtmlFilter;
    for (;;) {
        const QString title = Dialogs::getSaveFileNameAmong(
            this, QStringLiteral("Titre du texte"), SaveDialog1->InitialDir, SaveDialog1->Filter,
            orvane::titleDialogNames(folder));
        if (title.isEmpty())
            return std::nullopt;
        const orvane::TitleNames names = orvane::titleNames(title);
        // Tested on the title without its suffix, so an answer of just ".html" counts as blank
        // too.
        if (names.title.trimmed().isEmpty()) {
            Dialogs::information(this, QStringLiteral("Le titre est vide : le texte n'est pas "
                                                      "enregistré. Recommence l'étape 2."));
            return std::nullopt;
        }
        // Refused before anything is written or the card is used.
        const QString refusal = orvane::titleRefusal(folder, title);
        if (!refusal.isEmpty()) {
            Dialogs::information(this, refusal);
            continue;
        }
        // Another text's page, its layout and markings are only replaced on
        // the teacher's word; « Non » asks for another title.
        if (!QFileInfo::exists(names.pagePath) || Dialogs::question(this, kMsgTitleTaken))
            return names;
    }
}

// While no page is named, the presence of text decides the message: with text the teacher is sent
// back to step 2, without it the form only says there is none. Once Edit5 holds a path the editor
// opens, even if the text area has been emptied since.
void TForm3::Button6Click() {
    const bool hasLines = !orvane::splitLines(Memo1->toPlainText()).isEmpty();
    if (hasLines && Edit5->text() == orvane::kNoPageYet) {
        Dialogs::information(this,
                             QStringLiteral(" 1->Choisir une image et 2->Sauvegarder le texte "));
        Button1->setFocus();
        return;
    }
    if (!hasLines && Edit5->text() == orvane::kNoPageYet) {
        Dialogs::information(this, QStringLiteral("Il n'a pas de texte"));
        return;
    }
    // Remembered for Button5Click, which then no longer says that an earlier layout is being
    // reused.
    MiseEnPage = true;
    WebBrowser2->show();
    WebBrowser2->setUrl(
        QUrl::fromLocalFile(orvane::workspaceRoot() + QStringLiteral("/travaux.html")));
    // An ordinary window owned by this form; each click opens another one.
    auto* editor = new TForm1(m_pupil, this);
    // Form1 points to the latest editor only; earlier ones stay open and belong to this form,
    // which deletes them with itself.
    Form1 = editor;
    editor->show();
    editor->Label3->setText(Edit5->text());
}

// Publishes the whole pupil folder, not just the last text. The reuse message appears only if no
// editor was opened from this form, the other one on every click.
void TForm3::Button5Click() {
    if (!MiseEnPage)
        Dialogs::information(this, kMsgReuseLayout);
    Dialogs::information(this, kMsgPublish);
    try {
        const orvane::UploadOutcome outcome =
            orvane::publishPupilFolder(this, IdFTP1, Edit6->text(), Edit7->text());
        // Results are added to what the hidden lists already hold, so they gather the files sent
        // and the entries skipped over all clicks.
        ListBox1->addItems(outcome.filesSent);
        ListBox2->addItems(outcome.entriesSkipped);
    } catch (const orvane::FileError& error) {
        Dialogs::information(this, error.message());
    }
}
