/*
 * The reader's window: a web view beside fields for the class and the pupil, an address field,
 * size bars and the reading aids. The constructor builds the controls, lays them out, then reads
 * the saved records to open the pupil's or the class's page. After that the view's load signals
 * drive the state: m_loadedAddress is emptied when a load starts and filled when one succeeds, and
 * the records are written when the address field equals it. A class or pupil address that fails
 * gets a page of our own, and m_capped keeps the size cap's page in place until a load of another
 * address starts.
 */
#include "lecteur/unit2.h"

#include "common/dialogs.h"
#include "common/gui.h"
#include "common/records.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "lecteur/classcode/classcodeasker.h"
#include "lecteur/comfort/comfort.h"
#include "lecteur/lecteur.h"
#include "lecteur/navigation/navigation.h"
#include "lecteur/readertable.h"
#include "lecteur/sizecap/sizecaprelay.h"
#include "lecteur/speech/readaloud.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace orvane::reader {

namespace {

const QColor kTeal(0, 128, 128);

// The program's icon: an open book under a sound wave.
QPixmap programIcon(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels; without this fill the corners outside the rounded
    // square would show them.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is laid out on a 128 by 128 grid whatever the size asked for: at size 64 the
    // scale is 0.5 and the square from 4 to 124 lands on 2 to 62.
    p.scale(size / 128.0, size / 128.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);
    p.setBrush(Qt::white);
    QPainterPath left;
    left.moveTo(64, 62);
    left.cubicTo(48, 52, 30, 52, 16, 58);
    left.lineTo(16, 108);
    left.cubicTo(30, 102, 48, 102, 64, 112);
    left.closeSubpath();
    p.drawPath(left);
    // Maps x to 128 - x, so the outer edge at 16 goes to 112 while the spine at 64 stays where it
    // is, and the two leaves of the book meet there.
    QTransform mirror(-1, 0, 0, 1, 128, 0);
    p.drawPath(mirror.map(left));
    p.setPen(QPen(QColor(255, 220, 0), 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree from three o'clock, anticlockwise: these run
    // from 40 to 140 degrees, evenly about the top, around the point (64, 44).
    for (int r : {14, 28})
        p.drawArc(QRectF(64 - r, 44 - r, 2 * r, 2 * r), 40 * 16, 100 * 16);
    return pixmap;
}

} // namespace

// The order of the last three calls matters: the layout and FormCreate work on widgets that
// createControls makes, and the signals are already connected when FormCreate fills the fields.
// FormCreate may ask for the web space's address, so a dialog can open before the constructor
// returns.
TForm2::TForm2(QWidget* parent) : QWidget(parent), openDocument(orvane::openWithDefaultProgram) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setWindowIcon(QIcon(programIcon(128)));
    resize(kReaderBase);
    setWindowState(Qt::WindowMaximized);
    orvane::applyVerticalGradient(this, Qt::yellow, Qt::white);
    QFont big = font();
    big.setPointSize(14);
    setFont(big);
    createControls();
    layoutControls();
    FormCreate();
}

void TForm2::createControls() {
    // Every page reaches the web view through the size cap.
    routeWebThroughSizeCap();
    orvane::buildControls(this, readerTable());
    // The page is replaced before anything connects to WebBrowser1->page(): connections made
    // earlier would stay with the old page object. The cast to ReaderPage further down relies on
    // this line too.
    WebBrowser1->setPage(new ReaderPage(WebBrowser1));
    Edit7->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    // Range and starting value are set while valueChanged is still unconnected; otherwise the move
    // to 50 would resize the page and count as the pupil's own choice of size.
    for (QSlider* bar : {TrackBar2, TrackBar1}) {
        bar->setRange(0, 100);
        bar->setValue(50);
    }
    QPalette teal = Label4->palette();
    teal.setColor(QPalette::WindowText, kTeal);
    Label4->setPalette(teal);
    Image1->setPixmap(programIcon(128));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("Lire un texte à voix haute"));
    // A plain label has no click signal, so eventFilter watches its mouse events.
    Image1->installEventFilter(this);
    comfort = new ReadingComfort(WebBrowser1, this);
    readAloud = new ReadAloud(WebBrowser1, this);
    comfort->keepSpeed(readAloud->TrackBarVitesse);
    comfort->keepSyllableBySyllable(readAloud->CheckBoxSyllabeParSyllabe);

    QWidget* order[] = {Edit5, Edit6,     Edit3,     Button2, Edit1,   Edit2,  Edit4,
                        Edit7, TrackBar1, TrackBar2, Button4, Button5, Button6};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(Edit3, &orvane::ConfirmEdit::changed, this, &TForm2::Edit3Change);
    connect(Edit5, &orvane::ConfirmEdit::changed, this, &TForm2::Edit5Change);
    connect(Edit6, &orvane::ConfirmEdit::changed, this, &TForm2::Edit6Change);
    connect(Edit7, &orvane::ConfirmEdit::changed, this, &TForm2::Edit7Change);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm2::Button6Click);
    connect(WebBrowser1->page(), &QWebEnginePage::loadingChanged, this,
            &TForm2::WebBrowser1LoadingChanged);
    // A class protected by a code: the question, and the code for its web space only.
    new orvane::reader::ClassCodeAsker(WebBrowser1->page(), this, [this] { return m_baseUrl; });
    connect(static_cast<ReaderPage*>(WebBrowser1->page()), &ReaderPage::linkRefused, this,
            [this] { orvane::Dialogs::information(this, refusedLinkMessage()); });
    connect(SizeCapRelay::instance(), &SizeCapRelay::capReached, this, &TForm2::sizeCapReached);
    connect(WebBrowser1, &QWebEngineView::titleChanged, this, &TForm2::WebBrowser1TitleChanged);
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm2::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &TForm2::TrackBar2Change);
    // One move of either bar is enough: from then on fitPageView leaves the page's size to the
    // pupil, even when the window is resized.
    for (QSlider* bar : {TrackBar1, TrackBar2})
        connect(bar, &QSlider::valueChanged, this, [this] { m_pageSized = true; });
}

// The places of the table in this window's size.
void TForm2::layoutControls() {
    // The later steps correct what the earlier ones place: fitPageView needs the column's left
    // edge, keepNameWhole needs Label4 and TrackBar2 in position, and the captions are fitted
    // last, to the final sizes.
    orvane::placeAnchored(this, readerTable(), kReaderBase);
    const orvane::Span column = readerColumn(width());
    orvane::placeColumn(this, readerTable(), kReaderColumn, column);
    if (readAloud)
        readAloud->placeControls(
            orvane::columnPlace(kReadAloudArea, orvane::Sizing::ColumnWide, kReaderColumn, column));
    fitPageView(column.left);
    keepNameWhole();
    orvane::fitCaptions(this, readerTable());
}

// Until the pupil sizes the page with the track bars, it takes its design
// size within the room left of the column and above the window's bottom.
void TForm2::fitPageView(int columnLeft) {
    if (m_pageSized)
        return;
    // With the column at x = 900 and the page at x = 10, the width is at most 884, which leaves 6
    // pixels free. QRect::bottom() is the last row inside the rectangle, hence the - 1 and + 1: in
    // a window 700 high with the page's top at 100, the last row is at most 691 and the height
    // 592.
    constexpr int gap = 6, bottomGap = 8;
    const QRect page = WebBrowser1->geometry();
    WebBrowser1->resize(
        qMin(kReaderPage.width(), columnLeft - gap - page.left()),
        qMax(0, qMin(kReaderPage.bottom(), height() - bottomGap - 1) - page.top() + 1));
}

// The program's name keeps its type where the column is narrower than it:
// it runs on towards the window's edge, and the height bar ends above it.
void TForm2::keepNameWhole() {
    const int need = Label4->sizeHint().width();
    if (Label4->width() >= need)
        return;
    // The label grows to the right no further than the window's edge: at x = 700 in a window 950
    // wide, a name needing 300 gets 250.
    Label4->resize(qMin(need, width() - Label4->x()), Label4->height());
    // The bar is shortened only when the two really overlap. With the label at y = 600 and the bar
    // at y = 100, the bar becomes 492 high and ends 8 pixels above the name.
    if (Label4->geometry().intersects(TrackBar2->geometry()))
        TrackBar2->resize(TrackBar2->width(), qMax(0, Label4->y() - 8 - TrackBar2->y()));
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

// A left button released on the icon counts as the click and goes no further; other events take
// their normal course.
bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Image1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString TForm2::prefix() const {
    return m_baseUrl.isEmpty() ? QString() : webSpacePrefix(m_baseUrl);
}

// Tries the address in memory, then the saved setting, then asks until an address is accepted or
// the pupil cancels. On false m_baseUrl is still empty, so the next call asks again. A saved
// setting that is refused leads to the question without its error being shown; the error of a
// typed address is shown before the next try.
bool TForm2::ensureBaseUrl() {
    if (!m_baseUrl.isEmpty())
        return true;
    QString error;
    m_baseUrl = normaliseBaseUrl(readBaseUrlSetting(), &error);
    if (!m_baseUrl.isEmpty())
        return true;
    while (m_baseUrl.isEmpty()) {
        bool ok = false;
        const QString typed = orvane::Dialogs::getText(
            this, QStringLiteral("Adresse de l'espace web"),
            QStringLiteral("Adresse publique de l'espace web de l'école (donnée par "
                           "l'enseignant), par exemple http://ecole.example.fr :"),
            QStringLiteral("http://"), &ok);
        if (!ok) {
            orvane::Dialogs::information(
                this, QStringLiteral("Sans l'adresse de l'espace web, le lecteur ne peut pas "
                                     "ouvrir la page de la classe. Elle sera demandée à "
                                     "nouveau avec le bouton « Chercher Ecole »."));
            return false;
        }
        m_baseUrl = normaliseBaseUrl(typed, &error);
        if (m_baseUrl.isEmpty())
            orvane::Dialogs::information(this, error);
    }
    // Reached with a typed address alone, already normalised; one read from the setting has
    // returned above.
    writeBaseUrlSetting(m_baseUrl);
    return true;
}

void TForm2::navigate(const QString& address) {
    WebBrowser1->setUrl(QUrl(address));
}

// A failed write is reported and goes no further, so the caller carries on with its next step.
void TForm2::writeRecord(const QString& path, const QString& l1, const QString& l2,
                         const QString& l3) {
    try {
        orvane::writeThreeLineRecord(path, l1, l2, l3);
    } catch (const orvane::FileError& e) {
        orvane::Dialogs::information(this, e.message());
    }
}

void TForm2::FormCreate() {
    cheminEcole = ecolePath();
    cheminLecteur = lecteurPath();
    Edit1->hide();
    Edit2->hide();
    Edit4->hide();
    // The result is kept rather than acted on at once: without a web space address the fields are
    // still filled from the records, and just the opening of the page is left out.
    const bool known = ensureBaseUrl();
    // Without a class record the pupil's record is not looked at either, and no page is opened.
    if (!QFileInfo::exists(cheminEcole)) {
        Button2->setText(QStringLiteral("Nouvelle Ecole"));
        return;
    }
    try {
        const orvane::ThreeLineRecord ecole = orvane::readThreeLineRecord(cheminEcole);
        // The three lines go to Edit5, Edit6 and Edit3, the order in which Edit7Change writes
        // them; changing one side alone would mix up the fields at the next start.
        Edit5->setText(ecole.line1);
        Edit6->setText(ecole.line2);
        Edit3->setText(ecole.line3);
        QString address = classIndexAddress(prefix(), Edit5->text(), Edit6->text(), Edit3->text());
        if (QFileInfo::exists(cheminLecteur)) {
            const orvane::ThreeLineRecord pupil = orvane::readThreeLineRecord(cheminLecteur);
            Edit1->show();
            Edit2->show();
            Edit4->show();
            Edit1->setText(pupil.line1);
            Edit2->setText(pupil.line2);
            Edit4->setText(pupil.line3);
            // With a pupil on record, the pupil's own contents page takes the place of the class
            // index.
            address = pupilTocAddress(prefix(), Edit5->text(), Edit6->text(), Edit3->text(),
                                      Edit1->text(), Edit2->text(), Edit4->text());
        }
        if (!known)
            return;
        navigate(address);
        Edit7->setText(address);
    } catch (const orvane::FileError& e) {
        orvane::Dialogs::information(this, e.message());
    }
}

void TForm2::Edit3Change() {
    Edit3->setText(placeFieldText(Edit3->text()));
}
void TForm2::Edit5Change() {
    Edit5->setText(placeFieldText(Edit5->text()));
}
void TForm2::Edit6Change() {
    Edit6->setText(schoolFieldText(Edit6->text()));
}

// Called by the field's change signal and directly by WebBrowser1DidFinishLoad. The pupil's record
// is taken from the parts of the loaded address, the class's record from the three class fields as
// they stand.
void TForm2::Edit7Change() {
    // Only a page that loaded is remembered: a failed address would send
    // every next start to the same failure.
    if (m_loadedAddress.isEmpty() || Edit7->text() != m_loadedAddress)
        return;
    const AddressMatch match = classifyAddress(Edit7->text(), prefix());
    if (match.pupilToc && recordablePupil(match.pupil)) {
        Edit1->setText(match.pupil.nom);
        Edit2->setText(match.pupil.prenom);
        Edit4->setText(match.pupil.mail);
        Edit1->show();
        Edit2->show();
        Edit4->show();
        writeRecord(cheminLecteur, Edit1->text(), Edit2->text(), Edit4->text());
    }
    // Empty fields would send the next start to a class that cannot exist.
    if (match.classIndex && !Edit5->text().isEmpty() && !Edit6->text().isEmpty() &&
        !Edit3->text().isEmpty() && recordableClass(Edit5->text(), Edit6->text(), Edit3->text()))
        writeRecord(cheminEcole, Edit5->text(), Edit6->text(), Edit3->text());
}

void TForm2::Button2Click() {
    if (!ensureBaseUrl())
        return;
    const QString address =
        classIndexAddress(prefix(), Edit5->text(), Edit6->text(), Edit3->text());
    WebBrowser1->reload();
    navigate(address);
    Edit7->setText(address);
}

void TForm2::Button4Click() {
    // fromUserInput completes what was typed: a bare host name gets http, and an absolute local
    // path becomes a file address, which the test on the scheme then refuses.
    const QUrl url = QUrl::fromUserInput(Edit7->text().trimmed());
    const QString scheme = url.scheme();
    // The reader reads the web over HTTP only, never local files.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        orvane::Dialogs::information(
            this, QStringLiteral("Le lecteur n'ouvre que des adresses web (http:// ou https://)."));
        return;
    }
    WebBrowser1->reload();
    WebBrowser1->setUrl(url);
}

void TForm2::Button5Click() {
    WebBrowser1->back();
}
void TForm2::Button6Click() {
    WebBrowser1->forward();
}

void TForm2::WebBrowser1DidFinishLoad() {
    const QUrl url = WebBrowser1->url();
    if (url.isEmpty())
        return;
    // Set before the field is touched: Edit7Change compares the two and would record nothing if
    // this still held the old value. The address comes from the view, so after a redirect it is
    // the one arrived at.
    m_loadedAddress = url.toString();
    if (Edit7->text() == m_loadedAddress)
        Edit7Change(); // the field already shows it: no change event
    else
        Edit7->setText(m_loadedAddress);
}

// The capped state is settled first, because while it lasts the outcome of the cut load must not
// reach the switch, where it could be remembered as loaded or shown as a failure.
void TForm2::WebBrowser1LoadingChanged(const QWebEngineLoadingInfo& info) {
    const LoadOutcome outcome = loadOutcome(info);
    // Kept for sizeCapReached, which may come before the view reports the new address.
    if (outcome.kind == LoadOutcome::Started)
        m_loadingUrl = info.url();
    // A start of the cut address itself keeps the state. After a cut on page A, the end of A's
    // load puts our page back, while a start of page B clears the flag and goes on to the switch
    // as an ordinary load.
    if (m_capped && outcome.kind == LoadOutcome::Started && info.url() != m_cappedUrl)
        m_capped = false; // the pupil has gone on to another page
    if (m_capped) {
        // Whatever the engine made of the cut answer, the pupil reads ours.
        m_loadedAddress.clear();
        if (outcome.kind != LoadOutcome::Started)
            showTooLargePage();
        return;
    }
    switch (outcome.kind) {
    case LoadOutcome::Started:
        m_loadedAddress.clear();
        return;
    // Nothing to undo: the start of the load has already emptied m_loadedAddress.
    case LoadOutcome::Stopped:
        return;
    case LoadOutcome::Loaded:
        WebBrowser1DidFinishLoad();
        return;
    case LoadOutcome::HttpError:
    case LoadOutcome::Unreachable:
        showLoadFailure(info.url(), outcome);
        return;
    }
}

void TForm2::showLoadFailure(const QUrl& url, const LoadOutcome& outcome) {
    // Emptied before the field is set below, so that Edit7Change finds no loaded address and
    // writes no record for the page that failed.
    m_loadedAddress.clear();
    const QString address = url.toString();
    if (!address.isEmpty() && Edit7->text() != address)
        Edit7->setText(address); // not remembered: the page did not load
    const AddressMatch match = classifyAddress(address, prefix());
    if (!match.pupilToc && !match.classIndex)
        return; // any other page: the web view shows the failure as it comes
    // The asker is looked up among the page's children; if there is none, the 401 status alone
    // decides. A question the pupil cancelled counts as a missing code even when the load ended
    // with another outcome.
    const auto* asker = WebBrowser1->page()->findChild<orvane::reader::ClassCodeAsker*>();
    if (outcome.httpStatus == 401 || (asker && asker->cancelledThisLoad())) {
        // No code given: not a wrong class.
        WebBrowser1->page()->runJavaScript(
            replaceDocumentScript(orvane::reader::protectedClassPageHtml()),
            QWebEngineScript::ApplicationWorld);
        return;
    }
    // Town, school and class come from the fields, the pupil's details from the address that
    // failed, which may name someone other than the fields do.
    FailedRequest request;
    request.pupilToc = match.pupilToc;
    request.town = Edit5->text();
    request.school = Edit6->text();
    request.classe = Edit3->text();
    request.nom = match.pupil.nom;
    request.prenom = match.pupil.prenom;
    request.mail = match.pupil.mail;
    request.outcome = outcome;
    WebBrowser1->page()->runJavaScript(replaceDocumentScript(failurePageHtml(request)),
                                       QWebEngineScript::ApplicationWorld);
}

void TForm2::sizeCapReached() {
    // Set before stop(), since the load and title signals that follow the cut must already find
    // the flag to put our page back.
    m_capped = true;
    // The cut load may not have shown its address yet: the one it started with.
    m_cappedUrl = m_loadingUrl.isEmpty() ? WebBrowser1->url() : m_loadingUrl;
    WebBrowser1->stop();
    showTooLargePage();
}

// Whatever the engine shows after the cut (the page's first bytes, its own
// error page, a title of its own), the pupil reads ours: it is put back at
// each of the engine's steps until the pupil goes elsewhere.
void TForm2::WebBrowser1TitleChanged(const QString& title) {
    // The comparison ends the exchange: without it, the title change brought by our own page would
    // ask for that page again, without end.
    if (m_capped && title != tooLargePageTitle())
        showTooLargePage();
}

void TForm2::showTooLargePage() {
    // ApplicationWorld keeps this script apart from the page's own: they share the document but
    // not their JavaScript variables.
    WebBrowser1->page()->runJavaScript(replaceDocumentScript(tooLargePageHtml()),
                                       QWebEngineScript::ApplicationWorld);
}

void TForm2::TrackBar1Change() {
    // The size is reckoned from the screen, not the window, so the same bar position gives the
    // same width however the window is sized. The height is passed back unchanged; TrackBar2Change
    // does the reverse.
    const QSize screenSize = screen()->size();
    WebBrowser1->resize(trackedSize(screenSize.width(), TrackBar1->value(), 95),
                        WebBrowser1->height());
}

void TForm2::TrackBar2Change() {
    const QSize screenSize = screen()->size();
    WebBrowser1->resize(WebBrowser1->width(),
                        trackedSize(screenSize.height(), TrackBar2->value(), 90));
}

void TForm2::Image1Click() {
    // An empty path means the page was found neither from the workspace root nor from the
    // program's folder.
    const QString page =
        findTtsPage(orvane::workspaceRoot(), QCoreApplication::applicationDirPath());
    if (page.isEmpty()) {
        orvane::Dialogs::information(
            this, QStringLiteral("La page de lecture à voix haute « TTSReader.html » est "
                                 "introuvable : elle doit se trouver dans le dossier du lecteur "
                                 "ou à côté du programme."));
        return;
    }
    // The page opens through openDocument, set by the constructor to the system's default program,
    // and not in the web view. The test lets the function be left empty, in which case the click
    // does nothing.
    if (openDocument)
        openDocument(QUrl::fromLocalFile(page).toString());
}

} // namespace orvane::reader
