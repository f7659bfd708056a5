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
#include "maitre/ocr/photoimport.h"
#include "maitre/publication/publication.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QWebEngineView>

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

QStringList& openedDocuments() {
    static QStringList opened;
    return opened;
}

template <typename W>
W* make(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    W* w = orvane::makeControl<W>(parent, name, text);
    if (geometry.isValid())
        w->setGeometry(geometry);
    return w;
}

QPushButton* stepButton(QWidget* parent, const char* name, const QString& text, const QRect& rect) {
    auto* button = make<QPushButton>(parent, name, text, rect);
    // The form's type, smaller where the caption would be cut at the button's edges.
    int pixels = 16;
    orvane::setFontPixels(button, pixels, true);
    while (pixels > 10 && QFontMetrics(button->font()).horizontalAdvance(text) + 16 > rect.width())
        orvane::setFontPixels(button, --pixels, true);
    return button;
}

// The four steps as numbered boxes, drawn rather than shipped as a picture.
QPixmap stepBanner() {
    const QStringList steps{QStringLiteral("1  Coller le texte"),
                            QStringLiteral("2  Logo et sauvegarde"),
                            QStringLiteral("3  Mise en page Dys"), QStringLiteral("4  Diffusion")};
    QPixmap banner(1041, 90);
    banner.fill(QColor(0x0C, 0x7B, 0x7B));
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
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

TForm3::TForm3(QWidget* owner, orvane::PupilContext pupil)
    : QDialog(owner), m_pupil(std::move(pupil)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Importer des textes"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    resize(1366, 980);
    orvane::applyVerticalGradient(this, Qt::white, QColor(0x0C, 0x7B, 0x7B));
    createControls();
    FormCreate();
}

void TForm3::createControls() {
    Label1 = make<QLabel>(this, "Label1", QStringLiteral("Importer des textes"), {16, 8, 481, 73});
    orvane::setFontPixels(Label1, 48, false);
    Button7 = stepButton(this, "Button7",
                         QStringLiteral(" 1->Coller ou Ecrire le texte dans la grande fenêtre "),
                         {745, 16, 407, 33});
    Button1 = stepButton(this, "Button1",
                         QStringLiteral(" 2->Choisir un logo et ->Sauvegarder le texte "),
                         {745, 52, 407, 33});
    Button6 = stepButton(this, "Button6", QStringLiteral(" 3->Faire la Mise en Page Dys"),
                         {745, 115, 409, 33});
    Button6->setToolTip(QStringLiteral("MP = Mise en Page"));
    Button5 = stepButton(this, "Button5",
                         QStringLiteral(" 4->Accès direct au menu diffusion sans MP Dys"),
                         {745, 152, 407, 33});
    Button5->setToolTip(QStringLiteral("Suppose que la mise en page a déjà été faite une fois"));
    Label9 = make<QLabel>(this, "Label9",
                          QStringLiteral("Vous devez choisir entre 3 : réaliser une nouvelle mise "
                                         "en page ou 4 réutiliser celle réalisée précédemment"),
                          {});
    orvane::setFontPixels(Label9, 14, true);
    Label9->setStyleSheet(QStringLiteral("color: red;"));
    Label9->setWordWrap(false);
    Label9->adjustSize();
    Label9->move(650, 55);
    Button2 = stepButton(this, "Button2", QStringLiteral("Copier(ctrl+c) et coller(Ctrl+v)"),
                         {32, 88, 305, 33});
    Button3 = stepButton(this, "Button3", QStringLiteral("Importer du texte (.txt/.doc/.pdf ...)"),
                         {32, 127, 305, 33});
    // Beside step 1: the text read from a photo, a scan or a picture.
    ButtonPhoto = stepButton(this, "ButtonPhoto", QStringLiteral("Depuis une photo ou un scan…"),
                             {1160, 16, 200, 33});
    ButtonCollerImage = stepButton(this, "ButtonCollerImage", QStringLiteral("Coller une image"),
                                   {1160, 88, 200, 33});
    ButtonAccepter =
        stepButton(this, "ButtonAccepter", QStringLiteral("Accepter les mots soulignés"),
                   {1160, 160, 200, 33});
    Image2 = make<QLabel>(this, "Image2", {}, {352, 72, 89, 97});
    Image2->setScaledContents(true);
    Label4 = make<QLabel>(this, "Label4", QStringLiteral("NOM"), {463, 81, 70, 17});
    Label5 = make<QLabel>(this, "Label5", QStringLiteral("PRENOM"), {463, 106, 70, 17});
    Label6 = make<QLabel>(this, "Label6", QStringLiteral("CLASSE"), {462, 134, 70, 17});
    Label7 = make<QLabel>(this, "Label7", QStringLiteral("MAIL"), {463, 156, 70, 17});
    Edit1 = make<QLineEdit>(this, "Edit1", {}, {536, 72, 195, 32});
    Edit2 = make<QLineEdit>(this, "Edit2", {}, {536, 98, 195, 32});
    Edit3 = make<QLineEdit>(this, "Edit3", {}, {536, 127, 195, 32});
    Edit4 = make<QLineEdit>(this, "Edit4", {}, {536, 153, 195, 32});
    Label3 = make<QLabel>(this, "Label3", QStringLiteral("ELEVE ACTUEL :"), {32, 165, 785, 17});
    Label2 =
        make<QLabel>(this, "Label2", QStringLiteral("REPERTOIRE ACTUEL : "), {32, 183, 785, 17});
    Label8 = make<QLabel>(this, "Label8", QStringLiteral("TEXT ACTUEL"), {});
    Label8->move(32, 202);
    for (QLabel* label : {Label3, Label2, Label8})
        orvane::setFontPixels(label, 14, true);
    Label8->adjustSize();
    Edit5 = make<QLineEdit>(this, "Edit5", {}, {136, 201, 1185, 32});
    orvane::setFontPixels(Edit5, 14, false);
    Memo1 = make<QPlainTextEdit>(this, "Memo1", {}, {0, 240, 1385, 385});
    Memo2 = make<QPlainTextEdit>(this, "Memo2", {}, {});
    ListBox1 = make<QListWidget>(this, "ListBox1", {}, {});
    ListBox2 = make<QListWidget>(this, "ListBox2", {}, {});
    Edit6 = make<QLineEdit>(this, "Edit6", {}, {});
    Edit7 = make<QLineEdit>(this, "Edit7", {}, {});
    WebBrowser2 = make<QWebEngineView>(this, "WebBrowser2", {}, {450, 20, 287, 183});
    Image1 = make<QLabel>(this, "Image1", {}, {0, 888, 1041, 90});
    Image1->setScaledContents(true);
    Image1->setPixmap(stepBanner());
    OpenDialog1 = new TFileDialogState(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    SaveDialog1 = new TFileDialogState(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));

    for (QWidget* hidden :
         std::initializer_list<QWidget*>{Button1, Button6, Button5, Label9, Memo2, ListBox1,
                                         ListBox2, Edit6, Edit7, WebBrowser2})
        hidden->hide();
    ButtonAccepter->hide();
    Photo = new orvane::ocr::PhotoImport(Memo1, this);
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

TForm3* TForm3::openModal(QWidget* owner, const orvane::PupilContext& pupil) {
    auto* form = new TForm3(owner, pupil); // owned by the registry, released with it
    form->exec();
    return form;
}

void TForm3::FormCreate() {
    setWindowState(windowState() | Qt::WindowMaximized);
    Label2->setText(m_pupil.pupilFolder);
    Label3->setText(orvane::kPupilLabelPrefix + m_pupil.identity);
    Edit6->setText(m_pupil.pupilFolder);
    Edit7->setText(m_pupil.remoteFolder);

    const orvane::TEleve eleve =
        orvane::splitEleve(Label3->text().mid(orvane::kPupilLabelPrefix.size()));
    Edit1->setText(eleve.nom);
    Edit2->setText(eleve.prenom);
    Edit3->setText(eleve.classe);
    if (eleve.hasMail)
        Edit4->setText(eleve.mail);
    Edit3->setText(m_pupil.classe);

    Edit5->setText(orvane::kNoPageYet);
    MiseEnPage = false;
    Button7->setFocus();
}

void TForm3::Button7Click() {
    Memo1->paste();
    Button1->show();
    Button7->hide();
}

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

void TForm3::ButtonAccepterClick() {
    Photo->marks()->clear();
}

QStringList TForm3::documentsOpened() {
    return openedDocuments();
}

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
    if (m_pupil.pageSaved)
        m_pupil.pageSaved(folder, QString());
    // Nothing is written before the title is settled: a cancel leaves the
    // disk as it was.
    const QString cards = reserveFolder() + kCardsFolderName + QLatin1Char('/');
    const QString card = chooseLogo(cards, folder + kUsedImagesName);
    if (card.isEmpty())
        return;
    NomImage = QFileInfo(card).fileName();
    Dialogs::information(this, kMsgTypeTitle);
    const std::optional<TitleNames> names = chooseTitle(folder);
    if (!names)
        return;

    const QStringList working =
        saveTextFiles({folder, card, cards, *names, splitLines(Memo1->toPlainText())});
    // Told only once the page is there: the editor opens what these name.
    Edit5->setText(names->pagePath);
    if (m_pupil.pageSaved)
        m_pupil.pageSaved(folder, names->pagePath);
    m_pupil.pagePath = names->pagePath;
    NomImage = names->NomImage;
    Memo2->setPlainText(working.join(QLatin1Char('\n')));

    Button1->hide();
    Button6->show();
    Button6->setFocus();
    Button5->show();
    Label9->show();
}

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
        if (!orvane::isUsedImage(usedImages, answer))
            return answer;
        Dialogs::information(this, kMsgImageUsed);
    }
}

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
    MiseEnPage = true;
    WebBrowser2->show();
    WebBrowser2->setUrl(
        QUrl::fromLocalFile(orvane::workspaceRoot() + QStringLiteral("/travaux.html")));
    // An ordinary window owned by this form; each click opens another one.
    auto* editor = new TForm1(m_pupil, this);
    Form1 = editor;
    editor->show();
    editor->Label3->setText(Edit5->text());
}

void TForm3::Button5Click() {
    if (!MiseEnPage)
        Dialogs::information(this, kMsgReuseLayout);
    Dialogs::information(this, kMsgPublish);
    try {
        const orvane::UploadOutcome outcome =
            orvane::publishPupilFolder(this, IdFTP1, Edit6->text(), Edit7->text());
        ListBox1->addItems(outcome.filesSent);
        ListBox2->addItems(outcome.entriesSkipped);
    } catch (const orvane::FileError& error) {
        Dialogs::information(this, error.message());
    }
}
