#include "unit2.h"

#include "controls.h"
#include "dialogs.h"
#include "folding.h"
#include "gui.h"
#include "publication.h"
#include "records.h"
#include "settings.h"
#include "settingsdialog.h"
#include "textfile.h"
#include "unit3.h"
#include "workspace.h"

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
#include <QPushButton>

using orvane::Dialogs;

namespace orvane {

IdentityParts splitIdentity(const QString& identity) {
    IdentityParts p;
    const qsizetype first = identity.indexOf(QLatin1Char('_'));
    const QString rest = first < 0 ? identity : identity.mid(first + 1);
    if (first >= 0)
        p.nom = identity.left(first);
    const qsizetype second = rest.indexOf(QLatin1Char('_'));
    p.prenom = second < 0 ? QString() : rest.left(second);
    p.mail = second < 0 ? rest : rest.mid(second + 1);
    return p;
}

QStringList pupilFolderNames(const QString& pupilsFolder) {
    return QDir(pupilsFolder)
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
}

namespace {
const char* const kPupilTemplates[] = {"style.css", "entete.html", "FinFichier.html"};
}

QString unfinishedRegistrationMarker(const QString& pupilsFolder, const QString& identity) {
    return pupilsFolder + identity + QStringLiteral(".inscription_en_cours");
}

bool registrationUnfinished(const QString& pupilsFolder, const QString& identity) {
    if (QFileInfo::exists(unfinishedRegistrationMarker(pupilsFolder, identity)))
        return true;
    const QString folder = pupilFolder(pupilsFolder, identity);
    for (const char* name : kPupilTemplates)
        if (!QFileInfo::exists(folder + QLatin1String(name)))
            return true;
    return false;
}

} // namespace orvane

namespace {

const QString kNoPupil = QStringLiteral("ELEVE ACTUEL : ");
const QColor kDarkCyan(0, 139, 139);
const QColor kGold(255, 215, 0);

QPixmap iconPixmap(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kDarkCyan);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    // An open book under a large O.
    p.setBrush(Qt::white);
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
    for (const QString& s : syllables)
        textWidth += metrics.horizontalAdvance(s) + (s == QLatin1String("plai") ? 0 : space);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRoundedRect(QRectF(height * 0.2, height * 0.15, textWidth + height * 0.4, height * 0.7),
                      12, 12);
    qreal x = height * 0.4;
    for (int i = 0; i < syllables.size(); ++i) {
        p.setPen(colours[i % colours.size()]);
        p.drawText(QPointF(x, height * 0.64), syllables[i]);
        // "plai" and "sir" are one word in two colours.
        x += metrics.horizontalAdvance(syllables[i]) +
             (syllables[i] == QLatin1String("plai") ? 0 : space);
    }
    p.drawPixmap(width - height - 10, 5, iconPixmap(height - 10));
    return pm;
}

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
    buildForm();
    FormCreate();
}

void TForm2::buildForm() {
    using orvane::ConfirmEdit;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setFixedSize(939, 623);
    setWindowIcon(QIcon(iconPixmap(64)));
    orvane::applyVerticalGradient(this, Qt::white, kGold);

    Button1 =
        orvane::makeControl<QPushButton>(this, "Button1", QStringLiteral("Enregistrer cet élève"));
    Edit1 = orvane::makeControl<ConfirmEdit>(this, "Edit1", QStringLiteral("Nom"));
    NOM = orvane::makeControl<QLabel>(this, "NOM", QStringLiteral("NOM"));
    PrenomL = orvane::makeControl<QLabel>(this, "PrenomL", QStringLiteral("Prenom"));
    Classe = orvane::makeControl<QLabel>(this, "Classe", QStringLiteral("Classe"));
    Edit2 = orvane::makeControl<ConfirmEdit>(this, "Edit2", QStringLiteral("Prénom"));
    Edit3 = orvane::makeControl<ConfirmEdit>(this, "Edit3", QStringLiteral("Classe"));
    Label1 = orvane::makeControl<QLabel>(this, "Label1", QStringLiteral("REPERTOIRE ACTUEL : "));
    Label2 = orvane::makeControl<QLabel>(this, "Label2", QStringLiteral("Mail"));
    Edit4 = orvane::makeControl<ConfirmEdit>(this, "Edit4", QStringLiteral("@"));
    Image1 = orvane::makeControl<QLabel>(this, "Image1");
    Button2 = orvane::makeControl<QPushButton>(this, "Button2",
                                               QStringLiteral("Suite -> Importer du texte"));
    Label3 = orvane::makeControl<QLabel>(
        this, "Label3",
        QStringLiteral("Choisir un élève") + QString(18, QLatin1Char(' ')) + QStringLiteral("ou") +
            QString(18, QLatin1Char(' ')) + QStringLiteral("Enregistrer un nouvel élève"));
    Label4 = orvane::makeControl<QLabel>(this, "Label4", QStringLiteral("Elèves enregistrés"));
    Label5 = orvane::makeControl<QLabel>(this, "Label5", kNoPupil);
    ListView1 = orvane::makeControl<QListWidget>(this, "ListView1");
    Edit5 = orvane::makeControl<ConfirmEdit>(this, "Edit5");
    Edit6 = orvane::makeControl<ConfirmEdit>(this, "Edit6");
    Edit7 = orvane::makeControl<ConfirmEdit>(this, "Edit7");
    Edit8 = orvane::makeControl<ConfirmEdit>(this, "Edit8", QStringLiteral("Ville"));
    Edit9 = orvane::makeControl<ConfirmEdit>(this, "Edit9", QStringLiteral("Ecole"));
    Label6 = orvane::makeControl<QLabel>(this, "Label6", QStringLiteral("Ville"));
    Label7 = orvane::makeControl<QLabel>(this, "Label7", QStringLiteral("Ecole"));
    Edit10 = orvane::makeControl<ConfirmEdit>(this, "Edit10");
    Image2 = orvane::makeControl<QLabel>(this, "Image2");
    Label8 = orvane::makeControl<QLabel>(this, "Label8", QStringLiteral("Orvane"));
    Button3 = orvane::makeControl<QPushButton>(this, "Button3", QStringLiteral("Info"));
    ButtonReglages = orvane::makeControl<QPushButton>(this, "ButtonReglages",
                                                      QStringLiteral("Réglages de publication"));

    // Left: the list. Right: one field per row with its label on its left.
    Label3->setGeometry(10, 6, 925, 38);
    orvane::setFontPixels(Label3, 24, true);
    Label4->setGeometry(20, 52, 340, 26);
    orvane::setFontPixels(Label4, 14, true);
    ListView1->setGeometry(20, 80, 340, 350);
    const int labelX = 400, editX = 500, editW = 410, rowH = 30, firstRow = 80, step = 40;
    const QList<std::pair<QLabel*, ConfirmEdit*>> rows{{Label6, Edit8},  {Label7, Edit9},
                                                       {Classe, Edit3},  {NOM, Edit1},
                                                       {PrenomL, Edit2}, {Label2, Edit4}};
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].first->setGeometry(labelX, firstRow + i * step, editX - labelX - 10, rowH);
        rows[i].second->setGeometry(editX, firstRow + i * step, editW, rowH);
        QFont f = rows[i].second->font();
        f.setPixelSize(15);
        rows[i].second->setFont(f);
        orvane::setFontPixels(rows[i].first, 14, true);
    }
    const int buttonsY = firstRow + 6 * step;
    Button1->setGeometry(editX, buttonsY, editW, 46);
    orvane::setFontPixels(Button1, 16, true, QStringLiteral("Segoe UI Symbol"));
    Button2->setGeometry(editX + 4, buttonsY, editW - 8, 46); // covers Button1 when shown
    orvane::setFontPixels(Button2, 16, true);
    Button2->hide();
    Button2->raise();

    Image2->setGeometry(400, 374, 56, 56);
    Image2->setPixmap(iconPixmap(56));
    Label8->setGeometry(462, 366, 220, 70);
    orvane::setFontPixels(Label8, 48, true);
    QPalette cyan = Label8->palette();
    cyan.setColor(QPalette::WindowText, kDarkCyan);
    Label8->setPalette(cyan);
    Label8->setCursor(Qt::PointingHandCursor);
    Label8->installEventFilter(this);
    Button3->setGeometry(690, 382, 80, 40);
    orvane::setFontPixels(Button3, 16, true);
    Button3->setStyleSheet(QStringLiteral("QPushButton:pressed { color: red; }"));
    ButtonReglages->setGeometry(780, 382, 150, 40);
    ButtonReglages->setToolTip(
        QStringLiteral("Serveur FTP, compte, adresse publique, navigateur et page d'aide"));

    Label5->setGeometry(20, 440, 910, 26);
    orvane::setFontPixels(Label5, 14, true);
    Label1->setGeometry(20, 468, 910, 26);
    orvane::setFontPixels(Label1, 14, true);
    Image1->setGeometry(20, 526, 900, 90);
    Image1->setPixmap(bannerPixmap(900, 90));

    for (ConfirmEdit* hidden : {Edit5, Edit6, Edit7, Edit10})
        hidden->hide();

    const QString pupilHint = QStringLiteral("Nouveau nom ou choisir à gauche dans la liste");
    Edit1->setToolTip(pupilHint);
    Edit2->setToolTip(pupilHint);
    Edit4->setToolTip(pupilHint);
    const QString firstTime = QStringLiteral("Obligatoire la 1ere fois");
    Edit3->setToolTip(firstTime);
    Edit8->setToolTip(firstTime);
    Edit9->setToolTip(firstTime);

    ListView1->setStyleSheet(QStringLiteral("QListWidget { background: white; font-size: 15px; }"));

    QWidget::setTabOrder(Edit8, Edit9);
    QWidget::setTabOrder(Edit9, Edit3);
    QWidget::setTabOrder(Edit3, Edit1);
    QWidget::setTabOrder(Edit1, Edit2);
    QWidget::setTabOrder(Edit2, Edit4);
    QWidget::setTabOrder(Edit4, Button1);
    QWidget::setTabOrder(Button1, ListView1);
    QWidget::setTabOrder(ListView1, Button2);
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
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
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
    for (const QString& name : orvane::pupilFolderNames(RepertoireW))
        addPupilItem(name);
}

void TForm2::addPupilItem(const QString& text) {
    auto* item = new QListWidgetItem(text, ListView1);
    item->setSizeHint(QSize(0, 30));
}

void TForm2::Edit3Change() {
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
    Edit7->setText(identity);
    Label1->setText(RepertoireW + identity + QLatin1Char('/'));
    Label5->setText(kNoPupil + identity);
    const orvane::IdentityParts parts = orvane::splitIdentity(identity);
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

void TForm2::Button2Click() {
    if (Edit4->text() == QLatin1String("@") || Edit4->text().isEmpty()) {
        Dialogs::information(this, QStringLiteral("Il faut mettre un nom d'email valide"));
        Button1->show();
        Button2->hide();
        return;
    }
    if (Label5->text() == kNoPupil) {
        Dialogs::information(this,
                             QStringLiteral("Il faut choisir un élève ou en créer un nouveau"));
        return;
    }
    ouvrirImport();
}

void TForm2::ouvrirImport() {
    // One new instance per press, owned by this form, shown modally.
    TForm3::openModal(this);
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
    orvane::connectionSequence(this, IdFTP1);
}

void TForm2::Button1Click() {
    // A file or FTP error ends the handler with its message; what was done
    // before stays done.
    try {
        registration();
    } catch (const orvane::FileError& e) {
        Dialogs::information(this, e.message());
    } catch (const orvane::FtpError& e) {
        Dialogs::information(this, e.message());
    }
}

bool TForm2::namesAccepted(bool withPupil) {
    struct Name {
        QString value;
        const char* field;
    };
    QList<Name> names{{orvane::foldPlaceName(Edit8->text()), "« Ville »"},
                      {orvane::foldSchoolName(Edit9->text()), "« Ecole »"},
                      {orvane::foldPlaceName(Edit3->text()), "« Classe »"}};
    if (withPupil)
        names << Name{orvane::foldPersonName(Edit1->text()), "« Nom »"}
              << Name{orvane::foldPersonName(Edit2->text()), "« Prénom »"}
              << Name{Edit4->text(), "« Mail »"};
    for (const Name& n : names) {
        // Empty fields get their own messages further on.
        if (n.value.isEmpty())
            continue;
        const QString refusal = orvane::checkFolderName(n.value, QString::fromUtf8(n.field));
        if (!refusal.isEmpty()) {
            Dialogs::information(this, refusal);
            return false;
        }
    }
    return true;
}

void TForm2::classChange(const QString& root) {
    Dialogs::information(this, QStringLiteral("Vous avez changez de classe ?"));
    if (!namesAccepted(false))
        return;
    // Folded as at registration, so that the folder and the records match
    // what registration wrote.
    Edit8->setText(orvane::foldPlaceName(Edit8->text()));
    Edit9->setText(orvane::foldSchoolName(Edit9->text()));
    Edit3->setText(orvane::foldPlaceName(Edit3->text()));
    RepertoireW = orvane::pupilsFolder(Edit8->text(), Edit9->text(), Edit3->text());
    if (QFileInfo(RepertoireW).isDir()) {
        fillPupilList();
        NomClasse = Edit3->text();
        m_classTown = Edit8->text();
        m_classSchool = Edit9->text();
        Label1->setText(RepertoireW);
        orvane::writeClassRecord(RepertoireW + QStringLiteral("ecole.txt"), Edit8->text(),
                                 Edit9->text(), NomClasse);
        orvane::writeClassRecord(root + QStringLiteral("/ecole.txt"), Edit8->text(), Edit9->text(),
                                 NomClasse);
        return;
    }
    Dialogs::information(this, QStringLiteral("Cette classe n'existe pas. Redémarrer Orvane"));
    QFile::remove(root + QStringLiteral("/ecole.txt"));
    emit applicationEndRequested();
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

void TForm2::registration() {
    const QString root = orvane::workspaceRoot();
    if (!NomClasse.isEmpty() && Edit3->text() != NomClasse) {
        classChange(root);
        return;
    }

    const std::pair<orvane::ConfirmEdit*, const char*> firstChecks[] = {
        {Edit3, "Classe"}, {Edit8, "Ville"}, {Edit9, "Ecole"}, {Edit1, "Nom"}, {Edit2, "Prénom"}};
    const char* firstMessages[] = {"Entrez une Classe valide", "Entrez une Ville valide",
                                   "Entrez une Ecole valide", "Entrez un Nom valide",
                                   "Entrez un Prénom valide"};
    for (int i = 0; i < 5; ++i) {
        if (firstChecks[i].first->text() == QString::fromUtf8(firstChecks[i].second)) {
            Dialogs::information(this, QString::fromUtf8(firstMessages[i]));
            return;
        }
    }
    if (!namesAccepted(true))
        return;

    // Every path from the folded, checked names only.
    const QString NomVille = orvane::foldPlaceName(Edit8->text());
    Edit8->setText(NomVille);
    const QString NomEcole = orvane::foldSchoolName(Edit9->text());
    Edit9->setText(NomEcole);
    NomClasse = orvane::foldPlaceName(Edit3->text());
    Edit3->setText(NomClasse);
    m_classTown = NomVille;
    m_classSchool = NomEcole;
    const auto classPath = [&] { return orvane::classFolder(NomVille, NomEcole, NomClasse); };
    QString RepertoireWW = classPath();
    RepertoireW = RepertoireWW + QStringLiteral("lecteurs/");

    if (!(QFileInfo::exists(root + QStringLiteral("/ecole.txt")) &&
          QFileInfo(RepertoireWW).isDir())) {
        const std::pair<orvane::ConfirmEdit*, const char*> secondChecks[] = {
            {Edit8, "Ville"}, {Edit9, "Ecole"}, {Edit3, "Classe"}};
        const char* secondMessages[] = {"Il faut mettre un nom de ville valide",
                                        "Il faut mettre un nom d'école valide",
                                        "Il faut mettre un nom de classe valide"};
        for (int i = 0; i < 3; ++i) {
            const QString text = secondChecks[i].first->text();
            if (text.isEmpty() || text == QString::fromUtf8(secondChecks[i].second)) {
                Dialogs::information(this, QString::fromUtf8(secondMessages[i]));
                return;
            }
        }
        if (!QFileInfo(RepertoireWW).isDir()) {
            RepertoireWW = classPath();
            RepertoireW = RepertoireWW + QStringLiteral("lecteurs/");
            if (!QDir().mkpath(RepertoireW))
                throw orvane::FileError(
                    QStringLiteral("Impossible de créer le dossier « %1 ».").arg(RepertoireW));
        }
        orvane::writeClassRecord(RepertoireW + QStringLiteral("ecole.txt"), NomVille, NomEcole,
                                 NomClasse);
        orvane::writeClassRecord(root + QStringLiteral("/ecole.txt"), NomVille, NomEcole,
                                 NomClasse);
    }

    bool enregistre = true;
    ConnexionFTP();
    const QString nom = orvane::foldPersonName(Edit1->text());
    const QString prenom = orvane::foldPersonName(Edit2->text());
    QString EleveAct = orvane::pupilIdentity(nom, prenom, Edit4->text());
    if (Edit4->text() == QLatin1String("@") || Edit4->text().isEmpty()) {
        Dialogs::information(this, QStringLiteral("Il faut mettre un nom d'email valide"));
        return; // the session stays open until the next connection sequence
    }
    const QString CheminFTP = orvane::remotePupilFolder(NomVille, NomEcole, NomClasse, EleveAct);
    Edit10->setText(CheminFTP);
    try {
        orvane::ForceFtpDirectories(IdFTP1, CheminFTP);
    } catch (...) {
        IdFTP1.disconnect();
        throw;
    }
    IdFTP1.disconnect();

    const int NbrLigne = ListView1->count();
    EleveAct = orvane::pupilIdentity(nom, prenom, Edit4->text());
    Edit7->setText(EleveAct);
    Label5->setText(kNoPupil + EleveAct);
    const QString pupilFolder = orvane::pupilFolder(RepertoireW, EleveAct);
    if (!QDir().mkpath(pupilFolder))
        throw orvane::FileError(
            QStringLiteral("Impossible de créer le dossier « %1 ».").arg(pupilFolder));

    // A registration stopped half-way (the class page not online, the
    // templates not copied) is finished by the same button, without a
    // second register line.
    QStringList listed;
    bool inList = false;
    for (int i = 0; i < NbrLigne; ++i) {
        const QString item = ListView1->item(i)->text();
        if (item == EleveAct)
            inList = true;
        else
            listed << item;
    }
    const QString unfinished = orvane::unfinishedRegistrationMarker(RepertoireW, EleveAct);
    const bool resumed = orvane::registrationUnfinished(RepertoireW, EleveAct) &&
                         (inList || QFileInfo::exists(unfinished));
    if (inList && !resumed) {
        Dialogs::information(this, QStringLiteral("Cet élève est déjà enregistré"));
        Label1->setText(pupilFolder);
        enregistre = false;
    }

    if (enregistre) {
        orvane::writeLines(unfinished, {EleveAct});
        orvane::appendPupilRegister(RepertoireW, nom, prenom, Edit3->text(), Edit4->text());
        const bool online =
            orvane::indexHtml(this, IdFTP1, orvane::reserveFolder(), RepertoireWW,
                              {QString(), Edit8->text(), Edit9->text(), Edit3->text(),
                               Edit1->text(), Edit2->text(), Edit4->text(), listed});
        QDir().mkpath(pupilFolder);
        Label1->setText(pupilFolder);
        // A resumed registration keeps the pupil's own style sheet.
        for (const char* name : orvane::kPupilTemplates)
            if (!resumed || !QFileInfo::exists(pupilFolder + QLatin1String(name)))
                orvane::copyTemplateText(RepertoireR + QLatin1String(name),
                                         pupilFolder + QLatin1String(name));
        if (!inList)
            addPupilItem(EleveAct);
        if (online) // finished, as silently as a registration in one go
            QFile::remove(unfinished);
    }
    orvane::copyTemplateBytes(orvane::reserveFolder() + QStringLiteral("fond.jpg"),
                              pupilFolder + QStringLiteral("fond.jpg"));
    Button2->show();
}
