/*
 * Shows one pupil's page in a web view and changes its style and markings from the controls around
 * it. Two sets of lines live in memory, the style sheet in Css and the page in m_pageLines;
 * handlers change them, write the files, then ask for a reload, because the view reads the files
 * and not the memory. The constructor builds the controls, then FormCreate reads the style sheet,
 * fits the form to the screen, sets the boxes and loads the page, and the later steps depend on
 * the earlier ones. Markings follow the kMarkings table, which tells what a new marking replaces;
 * a box, a text field or the style sheet tells whether one is on.
 */
#include "maitre/editor/affichage_test.h"

#include "common/controls.h"
#include "common/dialogs.h"
#include "common/gui.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/editor/editortable.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/pagemarkings.h"
#include "maitre/editor/programend.h"
#include "maitre/editor/soundpanel.h"
#include "maitre/marking/markingcycle.h"
#include "maitre/marking/soundmarking.h"
#include "maitre/publication/publication.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QUrlQuery>

#include <cmath>

using namespace orvane;

namespace {

// One value for the whole process, made at the first call, so it can be used whatever the order of
// static initialisation. Empty means that the real screen is measured.
std::optional<QSize>& screenOverride() {
    static std::optional<QSize> size;
    return size;
}

// The integer part of a size, as the labels and lines 49 and 50 hold it. The
// small allowance keeps 1366 from reading 1365 after value × screen / 100.
QString integerPart(double v) {
    // The allowance is far below one pixel, so it mends rounding only: 1365.9999999 gives 1366,
    // while 1365.5 still gives 1365.
    return QString::number(static_cast<long long>(std::floor(v + 1e-6)));
}

QPixmap progressStrip() {
    QPixmap strip(849, 65);
    // A new pixmap holds undefined pixels; without this fill the gaps between the bars would show
    // them.
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    const QColor colours[] = {Qt::red, QColor(0, 160, 0), Qt::blue, Qt::black, QColor(255, 140, 0)};
    // Integer division: 849 / 10 gives 84. Bars are 78 wide with gaps of 6, and the last one runs
    // from 759 to 837, inside the strip. Five colours for ten bars, so bar 5 is red again like bar
    // 0.
    const int step = strip.width() / 10;
    for (int i = 0; i < 10; ++i)
        p.fillRect(i * step + 3, 20, step - 6, 25, colours[i % 5]);
    return strip;
}

} // namespace

// Read once, in fitToScreen during construction: a form already built keeps its size. An empty
// value goes back to the real screen.
void TForm1::setScreenSizeOverride(std::optional<QSize> size) {
    screenOverride() = size;
}

TForm1::TForm1(PupilContext pupil, QWidget* owner, Opening opening)
    : QWidget(owner), m_pupil(std::move(pupil)), m_opening(opening) {
    // With an owner the widget would otherwise be drawn inside it; the flag makes it a window of
    // its own that the owner still deletes.
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(kEditorFormSize);
    applyVerticalGradient(this, Qt::white, Qt::red);
    // Single shot at 0 ms: the page loads when control returns to the event loop, and a new start
    // replaces the one pending. Set up and connected before FormCreate, whose handlers may already
    // ask for a reload.
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(0);
    connect(&m_reloadTimer, &QTimer::timeout, this, &TForm1::navigatePage);
    createControls();
    FormCreate();
}

// Sets the starting states before the connections are made. The border boxes are the case that
// matters: ticking them once connected would run switchBorders and write the page before any page
// has been read.
void TForm1::createControls() {
    buildControls(this, editorTable());
    Label4->setToolTip(QStringLiteral("Utile en CP CE1"));
    CheckBox4->setChecked(true);
    CheckBox5->setChecked(true);
    TrackBar2->setInvertedAppearance(true); // 0 at the top
    Image1->setPixmap(progressStrip());
    Image1->setScaledContents(true);

    // The click comes long after this call, so step and edit are captured by value. field and nf
    // are captured by reference: pass only objects that live as long as the form, such as its
    // members and the constants used below.
    auto sizeButton = [this](QPushButton* b, int& field, int step, QLineEdit* edit,
                             const NumberField& nf) {
        connect(b, &QPushButton::clicked, this,
                [=, this, &field, &nf] { stepSize(field, step, edit, nf); });
    };
    sizeButton(Button2, taille, 10, Edit1, kFontSizeField);
    sizeButton(Button3, taille, -10, Edit1, kFontSizeField);
    sizeButton(Button4, espacel, 5, Edit2, kLineHeightField);
    sizeButton(Button5, espacel, -5, Edit2, kLineHeightField);
    sizeButton(Button6, espacem, 5, Edit3, kWordSpacingField);
    sizeButton(Button7, espacem, -5, Edit3, kWordSpacingField);
    sizeButton(Button11, EcarLT, 1, Edit5, kLetterSpacingField);
    sizeButton(Button12, EcarLT, -1, Edit5, kLetterSpacingField);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
    connect(Button10, &QPushButton::clicked, this, &TForm1::Button10Click);
    // toggled also fires when code changes the box, so these handlers run on setChecked too. The
    // two mode boxes further down use clicked, which fires for the user alone; that lets showModes
    // set them without storing a choice.
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Change);
    connect(CheckBox3, &QCheckBox::toggled, this, &TForm1::CheckBox3Change);
    connect(CheckBox4, &QCheckBox::toggled, this, &TForm1::CheckBox4Change);
    connect(CheckBox5, &QCheckBox::toggled, this, &TForm1::CheckBox5Change);
    connect(Dysfont, &QCheckBox::toggled, this, &TForm1::DysfontChange);
    connect(Arial, &QCheckBox::toggled, this, &TForm1::ArialChange);
    connect(souligne, &QCheckBox::toggled, this, &TForm1::souligneChange);
    connect(Surligne, &QCheckBox::toggled, this, &TForm1::SurligneChange);
    connect(CheckBox7, &ClickCheckBox::clickedBeforeToggle, this, &TForm1::CheckBox7Click);
    connectMarkings();
    connect(Edit6, &QLineEdit::textChanged, this, &TForm1::Edit6ChangeTraccking);
    connect(ButtonSons, &QPushButton::clicked, this, &TForm1::ButtonSonsClick);
    connect(ButtonDonner, &QPushButton::clicked, this, &TForm1::ButtonDonnerClick);
    connect(CheckBoxPrononciation, &QCheckBox::clicked, this, &TForm1::CheckBoxPrononciationClick);
    connect(CheckBoxOrales, &QCheckBox::clicked, this, &TForm1::CheckBoxOralesClick);
    connect(TrackBar1, &TrackBar::changed, this, &TForm1::TrackBar1Change);
    connect(TrackBar2, &TrackBar::changed, this, &TForm1::TrackBar2Change);
    connect(TrackBar1, &TrackBar::pointerLeft, this, &TForm1::TrackBarMouseLeave);
    connect(TrackBar2, &TrackBar::pointerLeft, this, &TForm1::TrackBarMouseLeave);
    connect(WebBrowser1, &QWebEngineView::printRequested, WebBrowser1, &PageView::printPage);
}

// ------------------------------------------------------------------ start-up

void TForm1::FormCreate() {
    // Problems met while reading are gathered here and shown together once the page is loaded, so
    // that one bad value does not interrupt the start-up. The reserve's style sheet comes first
    // because the readers below fall back on it.
    QStringList notes;
    m_templateCss = loadTemplateCss();
    readStyleSheet(notes);
    Dialogs::information(this, QStringLiteral("Version beta 1.1  : "));
    // Must precede AffichRelatif, which uses the two factors computed here, and the use of dispY
    // for the vertical bar.
    fitToScreen();
    AffichRelatif();
    Memo1->hide();
    Memo2->hide();
    fillSpacingFields(notes);
    // The height kept in the style sheet places the vertical bar.
    if (const auto h = readViewSize(Css, kLineViewHeight, m_templateCss, notes, false);
        h && dispY > 0)
        TrackBar2->setExactValue(*h / dispY * 100.0);
    boxesFromStyleSheet();
    // The pupil's mode, unless the page records its own.
    showModes(readPupilChoices(cheminW).modes);
    // Comes after showModes, so that the pupil's own modes are in the boxes when markingsFromPage
    // combines them with those of the page.
    loadPage();
    if (m_opening == Opening::NewPage)
        applyKeptMarking();
    // Asked again because loadPage can change the style sheet's record of the sound colours, on
    // which the state of these boxes depends.
    enableModeBoxes();
    for (const QString& note : std::as_const(notes))
        Dialogs::information(this, note);
    // Drops a reload still waiting from handlers run during the start-up; the page is loaded
    // directly instead.
    m_reloadTimer.stop();
    navigatePage();
}

void TForm1::readStyleSheet(QStringList& notes) {
    // Set before anything else: the style sheet, the undo copy, the sound choice and the mode
    // choice are all reached through this folder.
    cheminW = m_pupil.pupilFolder;
    TitreText = m_pupil.pagePath;
    Label3->setText(m_pupil.pagePath); // shown only: the path is the pupil's
    try {
        Css = loadCss(cheminW, &notes);
    } catch (const std::exception& e) {
        // Without a readable style sheet the editor still opens, on the reserve's.
        Css = loadTemplateCss();
        showError(e);
    }
    Label1->setText(cssLine(Css, kLineViewHeight));
    Label2->setText(cssLine(Css, kLineViewWidth));
}

void TForm1::fitToScreen() {
    // Without a primary screen the design size is taken, which makes both factors 1 and leaves the
    // form at its designed proportions.
    const QSize screen = screenOverride().value_or(QGuiApplication::primaryScreen()
                                                       ? QGuiApplication::primaryScreen()->size()
                                                       : kEditorDesignScreen);
    dispX = screen.width();
    dispY = screen.height();
    // The whole screen also where no window manager maximises windows.
    resize(dispX, dispY);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Screen over design size: a screen half as high as the design gives 0.5. The cast comes
    // before the division, which would otherwise drop the fraction.
    coefAffVertic = static_cast<float>(dispY) / float(kEditorDesignScreen.height());
    coefAffHoriz = static_cast<float>(dispX) / float(kEditorDesignScreen.width());
    WebBrowser1->move(0, 0);
    // Fills m_viewWidth and m_viewHeight, which the bars below turn into percentages.
    applyViewSizesFromCss();
    if (dispX > 0 && dispY > 0) {
        // Inverse of TrackBar1Change: a view 683 wide on a screen 1366 wide puts the bar at 50.
        // The test above keeps a screen of size zero out of the division.
        TrackBar1->setExactValue(m_viewWidth * 100.0 / dispX);
        TrackBar2->setExactValue(m_viewHeight * 100.0 / dispY);
    }
}

// A line without a number takes the reserve's value (with a note).
void TForm1::fillSpacingFields(QStringList& notes) {
    // Field and member must end with the same number, because the step buttons count from the
    // member and not from the text shown. With 40 read here, the next press of Button2 gives 50.
    Edit1->setText(cssLine(Css, kLineFontSize));
    taille = readNumberOrTemplate(Css, kFontSizeField, m_templateCss, notes);
    Edit1->setText(QString::number(taille));
    Edit2->setText(cssLine(Css, kLineLineHeight));
    espacel = readNumberOrTemplate(Css, kLineHeightField, m_templateCss, notes);
    Edit2->setText(QString::number(espacel));
    Edit3->setText(cssLine(Css, kLineWordSpacing));
    espacem = readNumberOrTemplate(Css, kWordSpacingField, m_templateCss, notes);
    Edit3->setText(QString::number(espacem));
    Edit5->setText(QString::number(EcarLT));
}

// The boxes that the style sheet's start markers and decoration line tick
// (the click boxes run nothing when set from here).
void TForm1::boxesFromStyleSheet() {
    const StartMarkers markers = takeStartMarkers(Css);
    if (markers.syllableDashes)
        CheckBox6->setChecked(true);
    if (markers.syllableColoursCleared)
        CheckBox2->setChecked(false);
    applyViewSizesFromCss();
    // Kept in a string of its own: ticking Surligne runs its handler, which rewrites this line of
    // Css before souligne has been decided.
    const QString decoration = cssLine(Css, kLineDecoration);
    if (decoration.contains(QStringLiteral("none"))) {
        souligne->setChecked(false);
        Surligne->setChecked(false);
    } else {
        Surligne->setChecked(decoration.contains(QStringLiteral("overline")));
        souligne->setChecked(decoration.contains(QStringLiteral("underline")));
    }
    // Both border boxes have been ticked since createControls, and setChecked emits nothing when
    // the state is unchanged, so no border switch reaches the page before it is loaded.
    if (markers.borderGreenRed)
        CheckBox4->setChecked(true);
    if (markers.borderMulticolour)
        CheckBox5->setChecked(true);
    // Ticks the box ahead of the page, which does not carry the marking yet. A saved page has its
    // boxes set again by markingsFromPage; for a new page applyKeptMarking does the marking
    // itself.
    if (markers.restoreMarking == kRestoreSyllables)
        CheckBox2->setChecked(true);
    else if (markers.restoreMarking == kRestorePhrases)
        CheckBox9->setChecked(true);
    else if (markers.restoreMarking == kRestoreDashes)
        CheckBox6->setChecked(true);
}

// The marking that « Sauvegarder ces réglages » kept on line 58, applied to
// a new text of the pupil as a click would (one undo gives the text back).
void TForm1::applyKeptMarking() {
    const QString line = cssLine(Css, kLineRestoreMarking);
    // A text that carries a marking already (opened again from the import) keeps it.
    const PageMarkings carried = carriedMarkings();
    if (carried.syllableColours || carried.sentenceColours || carried.syllableDashes ||
        carried.silentLetters || markingRecorded(Css, Marking::SoundColours))
        return;
    for (const MarkingRow& row : kMarkings) {
        // Rows that are not kept have an empty keptAs, which would otherwise match an empty line
        // of the style sheet.
        if (row.keptAs.empty() || line != formatText(row.keptAs))
            continue;
        const Marking m = row.marking;
        MarkingArgument argument;
        argument.modes = markingModes();
        if (row.input == MarkingInput::SoundChoice) {
            // The style sheet tells only that sounds were kept, so which sounds comes from the
            // pupil's stored choice. A choice that marks nothing leaves the text bare.
            argument.choice = readSoundChoice(cheminW);
            if (!choiceMarks(argument.choice))
                return;
        }
        // Null for the sound field and the sounds button, which have no tick to handle. at throws
        // for a marking missing from the map, so a new row of the table needs an entry in
        // connectMarkings.
        auto* box = qobject_cast<QCheckBox*>(m_markingControls.at(m));
        guard([&] {
            if (box)
                box->setChecked(false); // the start-up ticked it: not yet on the page
            applyUndoing(m, argument);
            // Reached only when the marking went through: after an exception the box stays off, in
            // step with the unmarked page.
            if (box)
                box->setChecked(true);
            saveCss();
        });
        return;
    }
}

// The steps share one try: the first failure is shown, the rest are skipped and the editor still
// opens.
void TForm1::loadPage() {
    try {
        // The undo copy belongs to the page shown before: undo must never put
        // one text's copy onto another.
        QFile::remove(cheminW + kUndoPageName);
        setPageLines(readPageLines(m_pupil.pagePath));
        writePageLines(m_pupil.pagePath, m_pageLines);
        // Has to run while the mode comment is still among the lines, since the modes are read
        // from them.
        if (m_opening == Opening::SavedPage)
            markingsFromPage();
        // The file keeps its comment line; a marking built again writes its own.
        setPageLines(withoutModeComment(m_pageLines));
        soundsFromPage();
        // The copy is made from the lines in memory, so it lacks the mode comment and any sound
        // colours just taken off, although the page file still has them.
        if (backupDue(Css))
            writeBackup(m_pupil.pagePath, m_pageLines);
    } catch (const std::exception& e) {
        showError(e);
    }
}

// With "texte.html" the last 5 characters go and "texte.txt" is read. A path that does not end in
// ".html" leaves typed unchanged, and an empty list is passed so that the page is not compared
// with itself.
PageMarkings TForm1::carriedMarkings() const {
    // The text as typed, beside the page: its own hyphenated words are no marking.
    QString typed = m_pupil.pagePath;
    if (typed.endsWith(QStringLiteral(".html")))
        typed = typed.chopped(5) + QStringLiteral(".txt");
    return pageMarkings(m_pageLines,
                        typed == m_pupil.pagePath ? QStringList() : readLinesIfExists(typed));
}

void TForm1::markingsFromPage() {
    const PageMarkings carried = carriedMarkings();
    // Click boxes: set from here, they run no handler.
    CheckBox2->setChecked(carried.syllableColours);
    CheckBox9->setChecked(carried.sentenceColours);
    CheckBox6->setChecked(carried.syllableDashes);
    CheckBox8->setChecked(carried.silentLetters);
    // Dashes and silent letters share one line of the style sheet, so one of them can be recorded;
    // dashes win when the page carries both. The empty text clears a record left by another page.
    // The colour line below works the same way, syllables before sentences.
    setCssLine(Css, kLineDashMarking,
               carried.syllableDashes ? kMarkDash
                                      : (carried.silentLetters ? kMarkSilent : QString()));
    setCssLine(Css, kLineColourMarking,
               carried.syllableColours ? kMarkSyllable
                                       : (carried.sentenceColours ? kMarkPhrase : QString()));
    // A word marking shows the boxes of its own mode; oral syllables say
    // nothing of the silent letters, and stay as the pupil's.
    if (carried.syllableColours || carried.syllableDashes || carried.silentLetters) {
        // Example: a page with silent letters records pronunciation alone and the pupil has both
        // boxes ticked; the oral bit is added from the boxes and both stay ticked. If the pupil
        // has oral syllables off, nothing is added.
        MarkingModes modes = carried.modes;
        if (carried.silentLetters && (modes & kByPronunciation))
            modes |= markingModes() & kOralSyllables;
        showModes(modes);
    }
}

void TForm1::soundsFromPage() {
    const PageMarkings carried = pageMarkings(m_pageLines);
    if (!carried.soundColours) {
        // The colour line also serves syllable and sentence colours, so it is cleared only when it
        // claims sound colours that the page does not have.
        if (markingRecorded(Css, Marking::SoundColours))
            setCssLine(Css, kLineColourMarking, QString());
        return;
    }
    // A new choice is marked from the text itself, and taking the colours
    // away gives that text back.
    setPageLines(withoutSoundColours(m_pageLines));
    writePageLines(cheminW + kUndoPageName, m_pageLines);
    // Unticks the boxes of the markings that sound colours replace. Controls that are not boxes
    // are passed over by the cast.
    for (const MarkingRow& row : kMarkings)
        if (undoes(Marking::SoundColours, row.marking))
            if (auto* box = qobject_cast<QCheckBox*>(m_markingControls.at(row.marking)))
                box->setChecked(false);
    setCssLine(Css, kLineDashMarking, QString());
    setCssLine(Css, kLineColourMarking, kSoundColoursMarker);
}

void TForm1::applyViewSizesFromCss() {
    // These notes are dropped when the method ends; FormCreate gathers those for the user in its
    // own list. A size that cannot be had leaves the view and its label as they were.
    QStringList notes;
    if (const auto w = readViewSize(Css, kLineViewWidth, m_templateCss, notes)) {
        setViewWidth(*w);
        Label2->setText(cssLine(Css, kLineViewWidth));
    }
    if (const auto h = readViewSize(Css, kLineViewHeight, m_templateCss, notes)) {
        setViewHeight(*h);
        Label1->setText(cssLine(Css, kLineViewHeight));
    }
}

void TForm1::setViewWidth(double w) {
    // The exact value is kept for the bar's percentage, while the widget takes whole pixels and
    // never a negative size: 683.9 gives 683, and -5 gives 0.
    m_viewWidth = w;
    WebBrowser1->resize(std::max(0, static_cast<int>(std::floor(w + 1e-6))), WebBrowser1->height());
}

void TForm1::setViewHeight(double h) {
    m_viewHeight = h;
    WebBrowser1->resize(WebBrowser1->width(), std::max(0, static_cast<int>(std::floor(h + 1e-6))));
}

void TForm1::AffichRelatif() {
    // Positions come from the design table and the factors, not from where the controls are now,
    // so the two factors must be ready.
    placeRelative(this, editorTable(), coefAffHoriz, coefAffVertic);
    fitCaptions(this, editorTable(), coefAffVertic);
}

void TForm1::setPageLines(const QStringList& lines) {
    // Change the page lines through this method: Memo1 holds the same text, and assigning
    // m_pageLines directly would leave it behind.
    m_pageLines = lines;
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

// ------------------------------------------------------------ showing the page

QUrl TForm1::pageUrl() {
    // A new query each time: the view loads the file again instead of its copy.
    QUrl url = QUrl::fromLocalFile(m_pupil.pagePath);
    // The counter goes up before it is used, so the first address ends in v=1 and the next in v=2.
    // The query does not change which file is opened.
    url.setQuery(QStringLiteral("v=%1").arg(++m_showCount));
    return url;
}

void TForm1::navigatePage() {
    const QUrl url = pageUrl();
    m_shownUrls.append(url);
    WebBrowser1->setUrl(url);
}

// Handlers write first, then ask for the page; a burst of changes (a word
// typed in the sound field) loads only the newest page.
void TForm1::showPageAgain() {
    m_reloadTimer.start();
}

void TForm1::saveCss() {
    // Skips the write when nothing changed since the last one. m_savedCss is updated after the
    // write, so a save that throws is tried again at the next call.
    if (Css == m_savedCss)
        return;
    SauveCSS(cheminW, Css);
    m_savedCss = Css;
}

void TForm1::showError(const std::exception& e) {
    // A FileError carries a ready QString; other exceptions give bytes, read here as UTF-8 so that
    // accents survive.
    if (const auto* fe = dynamic_cast<const FileError*>(&e))
        Dialogs::information(this, fe->message());
    else
        Dialogs::information(this, QString::fromUtf8(e.what()));
}

// ------------------------------------------------------------- style controls

void TForm1::stepSize(int& field, int step, QLineEdit* edit, const NumberField& nf) {
    // Number and text change before the write. If that throws, the new number stays on screen and
    // the next press counts from it: 40 with a step of -10 shows 30, whether or not it was saved.
    field += step;
    edit->setText(QString::number(field));
    guard([&] {
        writeNumber(Css, nf, field);
        saveCss();
        showPageAgain();
    });
}

void TForm1::setLineAndSave(int line, const QString& text) {
    guard([&] {
        // The order matters: a reload asked for without the save would show the page with the old
        // style sheet.
        setCssLine(Css, line, text);
        saveCss();
        showPageAgain();
    });
}

void TForm1::CheckBox1Change() {
    setLineAndSave(kLineUpperCase, CheckBox1->isChecked() ? kUpperCaseOn : kUpperCaseOff);
}

void TForm1::CheckBox7Click() {
    if (CheckBox7->isChecked()) // was ticked before the click
        return;
    // Unticking these two runs their handlers, which return at once for an unticked box, so the
    // font is written once, below.
    Dysfont->setChecked(false);
    Arial->setChecked(false);
    setLineAndSave(kLineFontFamily, kFontHelvetica);
}

void TForm1::DysfontChange() {
    // Also reached when another font box unticks this one. Without this return the handler would
    // write its font over the one just chosen. Unticking by hand writes nothing either, and the
    // last font stays.
    if (!Dysfont->isChecked())
        return;
    CheckBox7->setChecked(false);
    Arial->setChecked(false);
    setLineAndSave(kLineFontFamily, kFontOpenDyslexic);
}

void TForm1::ArialChange() {
    if (!Arial->isChecked())
        return;
    CheckBox7->setChecked(false);
    Dysfont->setChecked(false);
    setLineAndSave(kLineFontFamily, kFontArial);
}

void TForm1::souligneChange() {
    setLineAndSave(kLineDecoration, souligne->isChecked() ? kDecorationUnderline : kDecorationNone);
}

void TForm1::SurligneChange() {
    setLineAndSave(kLineDecoration,
                   Surligne->isChecked() ? kDecorationUnderOverline : kDecorationNone);
}

// Changes the view, the label and Css in memory; the file waits for TrackBarMouseLeave, so
// dragging does not write at each movement. With dispX 1366, a bar at 50 gives 683.
void TForm1::TrackBar1Change() {
    setViewWidth(dispX * TrackBar1->exactValue() / 100.0);
    Label2->setText(integerPart(m_viewWidth));
    setCssLine(Css, kLineViewWidth, Label2->text());
}

void TForm1::TrackBar2Change() {
    double h = dispY * TrackBar2->exactValue() / 100.0;
    // On a screen 1080 high, 75 gives 810 and stays, while 80 gives 864, above 850, and becomes
    // 800. A height of exactly 850 is kept.
    if (h > 850)
        h = 800;
    setViewHeight(h);
    Label1->setText(integerPart(m_viewHeight));
    setCssLine(Css, kLineViewHeight, Label1->text());
}

void TForm1::TrackBarMouseLeave() {
    guard([&] {
        // Does nothing when the pointer merely crossed the bar, since Css is then unchanged; the
        // page is loaded again in both cases.
        saveCss();
        showPageAgain();
    });
}

// ---------------------------------------------------------- save, print, end

void TForm1::Button1Click() {
    guard([&] {
        setCssLine(Css, kLineViewWidth, Label2->text());
        setCssLine(Css, kLineViewHeight, Label1->text());
        if (CheckBox4->isChecked())
            setCssLine(Css, kLineBorderGreenRed, kMarkBorderGreenRed);
        if (CheckBox5->isChecked())
            setCssLine(Css, kLineBorderMulticolour, kMarkBorderMulticolour);
        // The marking kept for the next text: the highest ranked of those on.
        const MarkingRow* kept = nullptr;
        // The comparison is strict, so two markings of equal rank leave the earlier row of the
        // table as the one kept. With none on, the line already in the style sheet is not touched.
        // The pointer stays valid because the rows belong to the table, not to the loop.
        for (const MarkingRow& row : kMarkings)
            if (!row.keptAs.empty() && markingOn(row.marking) &&
                (!kept || row.keptRank > kept->keptRank))
                kept = &row;
        if (kept)
            setCssLine(Css, kLineRestoreMarking, formatText(kept->keptAs));
        // Both files are written before the registry opens: if a write throws, the editor stays
        // visible and nothing has been left behind.
        saveCss();
        writeMarkingModes(cheminW, markingModes());
        // A new registry form, modal over the program; the editor stays hidden for good.
        QWidget* registry = openRegistry(this);
        hide();
        if (!registry)
            return;
        // Flag and modality are set before show: changing the flag hides a widget, and modality
        // set on a visible window takes effect only once it is shown again.
        registry->setWindowFlag(Qt::Window);
        registry->setWindowModality(Qt::ApplicationModal);
        registry->show();
    });
}

void TForm1::Button10Click() {
    Dialogs::information(this, QStringLiteral("Clic droit sur la page -> Imprimer"));
}

void TForm1::Button9Click() {
    const QUrl waiting = QUrl::fromLocalFile(workspaceRoot() + QStringLiteral("/travaux.html"));
    WebBrowser2->setUrl(waiting);
    WebBrowser2->show();
    WebBrowser2->setUrl(waiting);
    Dialogs::information(
        this, QStringLiteral("Ceci permet au lecteur de récupérer les textes aménagés sur sa "
                             "tablette ou son ordi au travers l'application \"Orvane\"-lecteur"));
    Edit4->setText(m_pupil.pupilFolder);
    Edit7->setText(m_pupil.remoteFolder);
    UploadOutcome outcome;
    // Handled here rather than through guard, because the method itself has to stop after an error
    // instead of going on to use the outcome.
    try {
        outcome = publishPupilFolder(this, IdFTP1, Edit4->text(), Edit7->text());
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // Filled before the status is tested, so that a transfer stopped half-way still lists what was
    // sent and what was skipped.
    ListBox1->addItems(outcome.filesSent);
    ListBox2->addItems(outcome.entriesSkipped);
    for (const QString& path : std::as_const(outcome.remotePaths))
        Memo2->appendPlainText(path);
    // A failed connection or transfer leaves the program running, waiting page shown.
    if (outcome.status != UploadOutcome::Done)
        return;
    // With nothing sent and nothing skipped, the program ends without this message.
    if (!outcome.filesSent.isEmpty() || !outcome.entriesSkipped.isEmpty())
        Dialogs::information(this, QStringLiteral("Les fichiers sont en ligne et disponibles pour "
                                                  "Orvane_Lecteur PC ou Tablette"));
    WebBrowser2->hide();
    endProgram();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Acts on the first showing asked for by the program. Spontaneous events come from the window
    // system, for instance when a minimised window is restored, and must not load the page again.
    if (m_shownOnScreen || event->spontaneous())
        return;
    m_shownOnScreen = true;
    showPageAgain();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing this window ends the whole program. Button1Click therefore hides the form, which
    // sends no close event, and the registry can go on.
    endProgram();
    event->accept();
}

// ---------------------------------------------------- borders and highlight

void TForm1::CheckBox3Change() {
    guard([&] {
        // The page lines become the lines written, so they stay in step with the page.
        setPageLines(rewriteHighlight(cheminW, m_pupil.pagePath, CheckBox3->isChecked()));
        showPageAgain();
    });
}

void TForm1::switchBorders(int first, int second) {
    guard([&] {
        const QStringList lines = switchBorderLines(m_pageLines, first, second);
        // The file is written before the lines in memory change: if the write throws, m_pageLines
        // still matches the page on disk.
        writePageLines(m_pupil.pagePath, lines);
        setPageLines(lines);
        setCssLine(Css, kLineBorderGreenRed,
                   CheckBox4->isChecked() ? kMarkBorderGreenRed : QString());
        setCssLine(Css, kLineBorderMulticolour,
                   CheckBox5->isChecked() ? kMarkBorderMulticolour : QString());
        setCssLine(Css, kLineRestoreMarking, CheckBox6->isChecked() ? kRestoreDashes : QString());
        saveCss();
        showPageAgain();
    });
}

void TForm1::CheckBox4Change() {
    switchBorders(1, 4);
}
void TForm1::CheckBox5Change() {
    switchBorders(2, 3);
}

// ----------------------------------------------------------------- markings

void TForm1::connectMarkings() {
    // Ties the markings to their controls; markingOn and showMarkingOff look them up here, so it
    // must be filled before either is called. The sound field and the sounds button are skipped by
    // the loop below, having their own connections in createControls.
    m_markingControls = {{Marking::SyllableColours, CheckBox2},
                         {Marking::SyllableDashes, CheckBox6},
                         {Marking::SilentLetters, CheckBox8},
                         {Marking::SentenceColours, CheckBox9},
                         {Marking::Sound, Edit6},
                         {Marking::SoundColours, ButtonSons}};
    for (const auto& [m, control] : m_markingControls)
        if (auto* box = qobject_cast<ClickCheckBox*>(control))
            connect(box, &ClickCheckBox::clickedBeforeToggle, this,
                    [this, m = m] { markingClick(m); });
}

bool TForm1::markingOn(Marking m) const {
    QWidget* control = m_markingControls.at(m);
    // A ticked box or a sound field with text counts as on. The answer comes from the form, so the
    // boxes have to be kept in step with the page.
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return box->isChecked();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return !edit->text().isEmpty();
    // « Sons en couleurs » has a panel, not a box: the style sheet tells.
    return markingRecorded(Css, m);
}

// Shows a marking taken away by another one; runs no handler.
void TForm1::showMarkingOff(Marking m) {
    QWidget* control = m_markingControls.at(m);
    // « Sons en couleurs » shows nothing in the form: its panel opens on the pupil's choice.
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(false);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Without the blocker, clear would run Edit6ChangeTraccking, which applies the sound
        // marking with an empty text on top of the marking just made.
        const QSignalBlocker blocker(edit);
        edit->clear();
    }
}

void TForm1::applyUndoing(Marking m, const MarkingArgument& argument) {
    // Worked out before marking, while the controls still show the old state. They are switched
    // off after applyMarking returns, so an exception leaves them as they were.
    bool otherOn = false;
    for (const MarkingRow& row : kMarkings)
        otherOn = otherOn || (undoes(m, row.marking) && markingOn(row.marking));
    applyMarking(cheminW, m_pupil.pagePath, m_pageLines, m, Css, otherOn, argument);
    for (const MarkingRow& row : kMarkings)
        if (undoes(m, row.marking))
            showMarkingOff(row.marking);
}

// The click handler of every marking box (the box's state before the click).
void TForm1::markingClick(Marking m) {
    guard([&] {
        // The box has not toggled yet: on means that the click is taking the marking away. Nothing
        // here ticks or unticks the clicked box, which does so itself afterwards.
        if (markingOn(m)) {
            removeMarking(cheminW, m_pupil.pagePath, m, Css);
            saveCss();
            // Taking a colour off also takes the sound field's letters off.
            if (markerLine(m) == pageformat::kColourLine)
                Edit6->clear(); // runs the sound handler when the field held text
        } else {
            applyUndoing(m, MarkingArgument{QString(), {}, markingModes()});
            saveCss();
        }
        enableModeBoxes();
        showPageAgain();
    });
}

unsigned TForm1::markingModes() const {
    // Oral syllables count only with pronunciation: both boxes ticked give both bits,
    // pronunciation alone gives one, and the oral box alone gives 0.
    if (!CheckBoxPrononciation->isChecked())
        return 0;
    return kByPronunciation | (CheckBoxOrales->isChecked() ? kOralSyllables : 0);
}

void TForm1::showModes(unsigned modes) {
    CheckBoxPrononciation->setChecked(modes & kByPronunciation);
    // The same rule in the other direction: a value with the oral bit but not the pronunciation
    // bit leaves both boxes empty.
    CheckBoxOrales->setChecked((modes & kByPronunciation) && (modes & kOralSyllables));
    enableModeBoxes();
}

// « Sons en couleurs » replaces the word markings: their modes wait.
void TForm1::enableModeBoxes() {
    const bool sounds = markingOn(Marking::SoundColours);
    CheckBoxPrononciation->setEnabled(!sounds);
    CheckBoxOrales->setEnabled(!sounds && CheckBoxPrononciation->isChecked());
}

// Redoes the first ticked word marking whose row uses one of the modes touched, then stops. When
// none does, the page is neither written nor loaded again.
void TForm1::markAgainIn(unsigned modesTouched) {
    for (Marking m : {Marking::SyllableColours, Marking::SyllableDashes, Marking::SilentLetters}) {
        if (!markingOn(m) || !(markingRow(m).modes & modesTouched))
            continue;
        // From the page before the marking, so that one undo gives it back.
        restoreCopy(cheminW, m_pupil.pagePath);
        applyMarking(cheminW, m_pupil.pagePath, m_pageLines, m, Css, false,
                     MarkingArgument{QString(), {}, markingModes()});
        saveCss();
        showPageAgain();
        return;
    }
}

void TForm1::CheckBoxPrononciationClick() {
    if (!CheckBoxPrononciation->isChecked())
        CheckBoxOrales->setChecked(false);
    enableModeBoxes();
    guard([&] {
        // Stored first, so the pupil's choice is kept even if marking the page again fails or no
        // marking is on.
        writeMarkingModes(cheminW, markingModes());
        markAgainIn(kByPronunciation);
    });
}

void TForm1::CheckBoxOralesClick() {
    guard([&] {
        writeMarkingModes(cheminW, markingModes());
        markAgainIn(kOralSyllables);
    });
}

void TForm1::Edit6ChangeTraccking() {
    // Runs at each change of the field, and also from the clear in markingClick, inside that
    // method's own guard. Emptying the field unticks the syllable colours box too.
    guard([&] {
        const QString motChe = Edit6->text();
        if (motChe.isEmpty())
            CheckBox2->setChecked(false);
        applyMarking(cheminW, m_pupil.pagePath, m_pageLines, Marking::Sound, Css, false, motChe);
        saveCss();
        showPageAgain();
    });
}

// ------------------------------------------------------- sounds in colour

void TForm1::applySounds(const soundcolours::Choice& choice) {
    guard([&] {
        // The choice is stored even when it marks nothing, so the panel opens on it next time.
        // Such a choice takes existing colours off, and does nothing to a page without them.
        writeSoundChoice(cheminW, choice);
        if (!choiceMarks(choice)) {
            if (markingOn(Marking::SoundColours))
                removeMarking(cheminW, m_pupil.pagePath, Marking::SoundColours, Css);
        } else {
            applyUndoing(Marking::SoundColours, MarkingArgument{QString(), choice});
        }
        saveCss();
        // Has to follow the marking: whether sound colours are on is read from Css, which the
        // steps above update.
        enableModeBoxes();
        showPageAgain();
    });
}

void TForm1::ButtonDonnerClick() {
    openHandout(this, m_pupil);
}

void TForm1::ButtonSonsClick() {
    // The panel starts from the stored choice and blocks until it is closed. Any result other than
    // Accepted leaves both the stored choice and the page as they were.
    SoundPanel panel(readSoundChoice(cheminW), this);
    if (panel.exec() == QDialog::Accepted)
        applySounds(panel.choice());
}
