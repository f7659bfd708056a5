// The layout editor driven offscreen on a page saved as the import form
// saves it, with its real style sheet and work files on disk.
#include "common/dialogs.h"
#include "common/textfile.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/editorwidgets.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/programend.h"
#include "maitre/registry/unit2.h"
#include "tests/support/webscript.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane;

namespace {

const QString kPageName = QStringLiteral("Le chat.html");

// A pupil style sheet: the reserve's numbered lines in their places, every
// other line a comment of its own.
QStringList styleSheet(const QMap<int, QString>& special = {}) {
    QMap<int, QString> lines = {{7, QStringLiteral("font-family: \"Arial\",\"sans-serif\";")},
                                {21, QStringLiteral(" font-size: 100%; ")},
                                {24, QStringLiteral(" line-height: 44px; ")},
                                {25, QStringLiteral(" word-spacing: 8px; ")},
                                {27, QStringLiteral("text-decoration: none;")},
                                {28, QStringLiteral("text-transform: None;")},
                                {29, QStringLiteral(" letter-spacing: 0px;}")},
                                {47, QString()},
                                {48, QString()},
                                {49, QStringLiteral("1200")},
                                {50, QStringLiteral("600")},
                                {55, QString()},
                                {56, QString()},
                                {57, QString()},
                                {58, QString()}};
    for (auto it = special.begin(); it != special.end(); ++it)
        lines[it.key()] = it.value();
    QStringList sheet;
    for (int n = 1; n <= kCssLines; ++n)
        sheet.append(lines.value(n, QStringLiteral("/* %1 */").arg(n)));
    return sheet;
}

// Tests change this list by position: index 2 is the first border cell, and the last line is the
// start marker that pageWithoutMarkersLosesNothing takes off. A line added here must keep both
// places. The tabs before the paragraph matter too: they make a trimmed page differ from the page
// as saved.
const QStringList kHead = {
    QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"),
    QStringLiteral("<table class=\"page\"><tr>"),
    QStringLiteral("<!--BORD 1--><TD width=30 BGCOLOR=\"#00FF00\">----</TD>"),
    QStringLiteral("<!--BORD 2--><TD width=30 background=\"fond.jpg\"></TD>"),
    QStringLiteral("<td class=\"texte\">"),
    QStringLiteral("\t\t\t<p> <span style=\"background-color:#ffffff;\" >"),
    QStringLiteral("<!--DEBUT-->")};
// The end marker stands after the closing paragraph, and border cells 3 and 4 mirror 2 and 1:
// picture inside, colour outside. CheckBox4 works on cells 1 and 4, CheckBox5 on 2 and 3, so each
// box touches one cell in the head and one here.
const QStringList kFoot = {
    QStringLiteral("</span></p>"),
    QStringLiteral("<br>"),
    QStringLiteral("<!--FIN-->"),
    QStringLiteral("</td>"),
    QStringLiteral("<!--BORD 3--><TD width=30 background=\"fond.jpg\"></TD>"),
    QStringLiteral("<!--BORD 4--><TD width=30 BGCOLOR=\"#FF0000\">----</TD>"),
    QStringLiteral("</tr></table></body></html>")};
// The signs the tests look for come from these words: "petit" gives pe-tit and the green syllable,
// "chat" gives cha--t, and "loup" gives the sound "ou" between l and p. Two sentences are needed
// for the sentence colours to alternate.
const QStringList kText = {QStringLiteral("Le petit chat dort."),
                           QStringLiteral("Le loup joue dehors !")};

QStringList fileLines(const QString& path) {
    return readLinesIfExists(path);
}

// A page rebuilt from the page lines without marking: every line trimmed.
QStringList trimmed(const QStringList& lines) {
    // This is the expected page after the sound field is emptied, since that rebuild goes through
    // the page lines again. Turning a marking off through its box restores the undo copy instead,
    // and there the lines come back with their blanks.
    QStringList out;
    for (const QString& l : lines)
        out.append(trimmedPageLine(l));
    return out;
}

// Counts every occurrence, several on one line included, but line by line: a sign split over two
// lines is not found.
int count(const QStringList& lines, const QString& what) {
    int n = 0;
    for (const QString& l : lines)
        n += l.count(what);
    return n;
}

// A workspace with one pupil folder holding a saved page and its style sheet,
// and the registry form whose shared state points at them.
struct Workspace {
    // Members are destroyed in reverse order, so the temporary folder goes last. oldCurrent is
    // filled in before the constructor body changes the current folder; read later, it would name
    // the temporary folder itself.
    QTemporaryDir dir;
    QString oldCurrent = QDir::currentPath();
    QString pupil;
    QString page;
    std::unique_ptr<TForm2> registry;
    std::unique_ptr<TForm1> editor;

    // Builds the files first, then the registry form, whose three fields give the pupil folder,
    // the page path and a second folder relative to the current one. The editor is not made here,
    // so a test can still change or remove files before calling open().
    explicit Workspace(const QStringList& sheet = styleSheet(), const QStringList& head = kHead) {
        // The program's relative paths then resolve inside the temporary folder;
        // missingStyleSheetStartsFromTheReserve relies on this when it puts its "reserve" folder
        // there.
        QDir::setCurrent(dir.path());
        pupil = dir.path() + QStringLiteral("/A_B_C/lecteurs/DURAND_Lea_lea@x.fr/");
        QDir().mkpath(pupil);
        page = pupil + kPageName;
        writeLines(pupil + kStyleSheetName, sheet);
        writePageLines(
            page, buildTextPage(head, QStringLiteral("Le chat.jpg"), keptTextLines(kText), kFoot));
        registry = std::make_unique<TForm2>();
        registry->Label1->setText(pupil);
        registry->Edit5->setText(page);
        registry->Edit10->setText(QStringLiteral("../Quenela_A_B_C/DURAND_Lea_lea@x.fr/"));
    }
    // The editor goes before the registry form whose context it was built from. The current folder
    // is restored before the temporary one is removed, because some systems refuse to delete a
    // folder that is in use as the current one.
    ~Workspace() {
        editor.reset();
        registry.reset();
        QDir::setCurrent(oldCurrent);
    }
    // A second call builds the new editor before the old one is destroyed, and any pointer from
    // the first call is dangling afterwards. The files on disk stay as the first editor left them,
    // which the tests of repeated openings use.
    TForm1* open() {
        editor = std::make_unique<TForm1>(registry->pupilContext());
        return editor.get();
    }
    // Reads the file again at every call, so a check through it proves that a line was saved.
    // Checks on ed->Css or ed->pageLines() tell what the editor holds in memory, which can differ
    // until the next save.
    QString css(int line) const { return lineAt(fileLines(pupil + kStyleSheetName), line); }
    QStringList pageLines() const { return fileLines(page); }
    QString copy() const { return pupil + kUndoPageName; }
};

// Tests use setChecked instead when they want a box in a given state without its click handler,
// for example to prepare CheckBox6 before a border is clicked.
void userClick(QAbstractButton* box) {
    box->click();
} // as a mouse click: nextCheckState runs

} // namespace

// Each test makes its own Workspace, opens the editor on it, works the widgets and compares three
// things: the files on disk, the lists the editor holds and the addresses it has shown. Nothing
// passes from one test to the next but the hooks set in initTestCase, the end counter and the
// screen size, and init() resets the last two.
class TestEditor : public QObject {
    Q_OBJECT
    int m_ends = 0;

private slots:
    void initTestCase() {
        Dialogs::setTestMode(true);
        // Closing the editor ends the program; with this hook it adds to the counter instead, so
        // the test run goes on and a test can check how often the end was asked for.
        setEndProgramHook([this] { ++m_ends; });
        // As the program sets it at start.
        setRegistryOpener([](QWidget* owner) { return new TForm2(owner); });
        // Positions, bar values and sizes are computed from the screen, so the expected numbers
        // hold just for a fixed size, not for that of the machine running the tests.
        TForm1::setScreenSizeOverride(QSize(1920, 1080));
    }
    // Qt Test calls this before each test function and again before each data row, so the 768 high
    // screen of one trackBarsAtStartUp row does not reach the next test.
    void init() {
        Dialogs::clearShownMessages();
        m_ends = 0;
        TForm1::setScreenSizeOverride(QSize(1920, 1080));
    }

    // ------------------------------------------------------------ start-up

    void startsFromFreshSheet() {
        Workspace ws;
        const QStringList saved = ws.pageLines();
        TForm1* ed = ws.open();
        QCOMPARE(Dialogs::shownMessages().value(0), QStringLiteral("Version beta 1.1  : "));
        QCOMPARE(ed->Label3->text(), ws.page);
        QCOMPARE(ed->cheminW, ws.pupil);
        QCOMPARE(ed->taille, 100);
        QCOMPARE(ed->Edit1->text(), QStringLiteral("100"));
        QCOMPARE(ed->espacel, 44);
        QCOMPARE(ed->Edit2->text(), QStringLiteral("44"));
        QCOMPARE(ed->espacem, 8);
        QCOMPARE(ed->Edit3->text(), QStringLiteral("8"));
        QCOMPARE(ed->Edit5->text(), QStringLiteral("0"));
        QCOMPARE(ed->Label2->text(), QStringLiteral("1200"));
        QCOMPARE(ed->Label1->text(), QStringLiteral("600"));
        QCOMPARE(ed->WebBrowser1->width(), 1200);
        QCOMPARE(ed->WebBrowser1->height(), 600);
        // 1200 pixels on a screen 1920 wide make 62.5. The bar keeps the fraction, so the exact
        // value is compared, not the whole number a slider would give.
        QCOMPARE(ed->TrackBar1->exactValue(), 1200 * 100.0 / 1920);
        QVERIFY(ed->CheckBox4->isChecked() && ed->CheckBox5->isChecked());
        QVERIFY(!ed->CheckBox2->isChecked() && !ed->CheckBox6->isChecked());
        QVERIFY(!ed->souligne->isChecked() && !ed->Surligne->isChecked());
        QCOMPARE(ed->pageLines(), saved);
        QCOMPARE(ws.pageLines(), saved);
        // Lines 47 and 48 empty: the page lines are backed up.
        QCOMPARE(fileLines(ws.page + QStringLiteral(".bak")), saved);
        QCOMPARE(ed->shownUrls().size(), 1);
        QCOMPARE(ed->shownUrls().constFirst().toLocalFile(), ws.page);
        QVERIFY(ed->Memo1->isHidden() && ed->Memo2->isHidden() && ed->WebBrowser2->isHidden());
        QCOMPARE(ed->windowTitle(), QStringLiteral("Form1"));
    }

    void startsFromSavedSheet_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("ticked"); // boxes ticked after start-up
        QTest::addColumn<bool>("backup");
        QTest::newRow("dashes") << 47 << "/*TIRET*/"
                                << "CheckBox4 CheckBox5 CheckBox6" << false;
        QTest::newRow("syllables cleared") << 48 << "/*SYLLABE*/"
                                           << "CheckBox4 CheckBox5" << true;
        QTest::newRow("sentences kept") << 48 << "/*PHRASE*/"
                                        << "CheckBox4 CheckBox5" << false;
        QTest::newRow("restore syllables") << 58 << "/*Syllabes couleurs*/"
                                           << "CheckBox2 CheckBox4 CheckBox5" << true;
        QTest::newRow("restore sentences") << 58 << "/*Phrases couleurs*/"
                                           << "CheckBox4 CheckBox5 CheckBox9" << true;
        QTest::newRow("restore dashes") << 58 << "/*Syllabes tirets*/"
                                        << "CheckBox4 CheckBox5 CheckBox6" << true;
        QTest::newRow("no border mark keeps the boxes ticked") << 56 << ""
                                                               << "CheckBox4 CheckBox5" << true;
    }
    void startsFromSavedSheet() {
        QFETCH(int, line);
        QFETCH(QString, value);
        QFETCH(QString, ticked);
        QFETCH(bool, backup);
        Workspace ws(styleSheet({{line, value}}));
        TForm1* ed = ws.open();
        QStringList on;
        // The search takes in the form's check boxes of all kinds, so a font or style box ticked
        // by mistake fails the row as well. Sorting makes the result independent of the order in
        // which the boxes were created.
        for (auto* box : ed->findChildren<QCheckBox*>())
            if (box->isChecked())
                on.append(box->objectName());
        on.sort();
        QCOMPARE(on.join(QLatin1Char(' ')), ticked);
        QCOMPARE(QFile::exists(ws.page + QStringLiteral(".bak")), backup);
        // "/*SYLLABE*/" is cleared in memory; the next save takes it to the file.
        if (value == QStringLiteral("/*SYLLABE*/")) {
            QCOMPARE(ws.css(48), value);
            ed->Button2->click();
            QCOMPARE(ws.css(48), QString());
        }
    }

    void decorationAtStartUp_data() {
        QTest::addColumn<QString>("line27");
        QTest::addColumn<bool>("souligne");
        QTest::addColumn<bool>("surligne");
        QTest::addColumn<QString>("saved");
        QTest::newRow("none") << "text-decoration: none;" << false << false
                              << "text-decoration: none;";
        QTest::newRow("underline")
            << "text-decoration: underline;" << true << false << "text-decoration: underline;";
        // Surligne's handler writes the same line, then souligne's writes underline only.
        QTest::newRow("underline overline") << "text-decoration: underline overline;" << true
                                            << true << "text-decoration: underline;";
    }
    // The last check reads the file right after opening, with no click in between: ticking the
    // boxes at start-up runs their handlers, and those save. A sheet with both decorations
    // therefore loses the overline on disk while the Surligne box stays ticked.
    void decorationAtStartUp() {
        QFETCH(QString, line27);
        QFETCH(bool, souligne);
        QFETCH(bool, surligne);
        QFETCH(QString, saved);
        Workspace ws(styleSheet({{27, line27}}));
        TForm1* ed = ws.open();
        QCOMPARE(ed->souligne->isChecked(), souligne);
        QCOMPARE(ed->Surligne->isChecked(), surligne);
        QCOMPARE(ws.css(27), saved);
    }

    void trackBarsAtStartUp_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("line49");
        QTest::addColumn<QString>("line50");
        QTest::addColumn<double>("track1");
        QTest::addColumn<double>("track2");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("1080 high caps 900 at 800") << QSize(1920, 1080) << "1200"
                                                   << "900" << 62.5 << 800 * 100.0 / 1080 << "1200"
                                                   << "800";
        QTest::newRow("768 high limits the bar to 100")
            << QSize(1366, 768) << "1200"
            << "900" << 1200 * 100.0 / 1366 << 100.0 << "1200"
            << "768";
        QTest::newRow("empty 49 keeps the form width")
            << QSize(1920, 1080) << ""
            << "600" << 1366 * 100.0 / 1920 << 600 * 100.0 / 1080 << "1366"
            << "600";
    }
    void trackBarsAtStartUp() {
        QFETCH(QSize, screen);
        QFETCH(QString, line49);
        QFETCH(QString, line50);
        QFETCH(double, track1);
        QFETCH(double, track2);
        QFETCH(QString, width);
        QFETCH(QString, height);
        TForm1::setScreenSizeOverride(screen);
        Workspace ws(styleSheet({{49, line49}, {50, line50}}));
        TForm1* ed = ws.open();
        QCOMPARE(ed->dispX, screen.width());
        QCOMPARE(ed->TrackBar1->exactValue(), track1);
        QCOMPARE(ed->TrackBar2->exactValue(), track2);
        QCOMPARE(ed->Label2->text(), width);
        QCOMPARE(ed->Label1->text(), height);
        QCOMPARE(ed->WebBrowser1->height(), height.toInt());
        // Kept in memory until the pointer leaves a bar.
        QCOMPARE(ws.css(50), line50);
        // Sent straight to the bar, the event is handled before sendEvent returns, so the file can
        // be read at once. One bar left is enough to save both lines, whichever of the two had
        // changed.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(ed->TrackBar2, &leave);
        QCOMPARE(ws.css(49), width);
        QCOMPARE(ws.css(50), height);
    }

    void trackBarRunsOnEveryChange() {
        Workspace ws;
        TForm1* ed = ws.open();
        // Half of 1920 is 960; at 51 the product is 979.2 and the label shows 979. Label and sheet
        // in memory follow each step, while the file keeps 1200 to the end of the test, so
        // dragging does not write the sheet at every move.
        ed->TrackBar1->setValue(50); // as a drag step
        QCOMPARE(ed->Label2->text(), QStringLiteral("960"));
        QCOMPARE(ed->Css.at(48), QStringLiteral("960"));
        ed->TrackBar1->setValue(51);
        QCOMPARE(ed->Label2->text(), QStringLiteral("979"));
        // The bar stops at 100, which on this screen would be 1080 pixels, and the height is then
        // held at 800. The bar itself is not moved back to match, unlike at start-up, where 900
        // puts it at about 74.07.
        ed->TrackBar2->setExactValue(150); // limited to 100, then capped
        QCOMPARE(ed->TrackBar2->exactValue(), 100.0);
        QCOMPARE(ed->Label1->text(), QStringLiteral("800"));
        QCOMPARE(ws.css(49), QStringLiteral("1200")); // not saved yet
    }

    // Left positions scale with the screen width over 1366, top positions with its height over
    // 1100. The width of the button follows the vertical factor as well: 161 x 0.9818 is about
    // 158, where the horizontal factor would give about 226.
    void layoutFollowsTheScreen() {
        Workspace ws;
        TForm1* ed = ws.open();
        QCOMPARE(ed->coefAffHoriz, 1920.0f / 1366.0f);
        QCOMPARE(ed->coefAffVertic, 1080.0f / 1100.0f);
        // (88, 800) 161 x 33 becomes about (123.7, 785.5) 158.1 x 32.4.
        QCOMPARE(ed->Button1->geometry(), QRect(124, 785, 158, 32));
        QCOMPARE(ed->WebBrowser1->pos(), QPoint(0, 0));
        QCOMPARE(ed->Memo1->geometry().topLeft(), QPoint(-8, 480)); // not scaled
        // Widgets are found by object name here and in the data-driven tests below, so a control
        // renamed in the form must be renamed in these tables too.
        for (const char* name : {"Button1", "Button9", "CheckBox2", "Dysfont", "Edit6", "TrackBar2",
                                 "Label4", "Image1", "WebBrowser1", "Memo1", "ListBox2"})
            QVERIFY2(ed->findChild<QWidget*>(QString::fromLatin1(name)), name);
        QCOMPARE(ed->Button9->text(), QStringLiteral("4->Suite->Diffusion tablette ou PC"));
        QCOMPARE(ed->CheckBox4->text(), QStringLiteral("Bord  vert/rouge"));
    }

    // ------------------------------------------------------- style controls

    void styleControls_data() {
        // Steps are 10 for the size, 5 for line height and word spacing, 1 for the letter gap. No
        // lower limit applies: twelve presses from 100 give 100 - 120 = -20, which is written as
        // it is. Rows with an empty edit name have no field to compare.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("size up") << "Button2" << 1 << 21 << " font-size: 110%; "
                                 << "Edit1"
                                 << "110";
        QTest::newRow("size down to negative") << "Button3" << 12 << 21 << " font-size: -20%; "
                                               << "Edit1"
                                               << "-20";
        QTest::newRow("line height up") << "Button4" << 1 << 24 << " line-height: 49px; "
                                        << "Edit2"
                                        << "49";
        QTest::newRow("line height down") << "Button5" << 2 << 24 << " line-height: 34px; "
                                          << "Edit2"
                                          << "34";
        QTest::newRow("word spacing up") << "Button6" << 1 << 25 << " word-spacing: 13px; "
                                         << "Edit3"
                                         << "13";
        QTest::newRow("word spacing down") << "Button7" << 1 << 25 << " word-spacing: 3px; "
                                           << "Edit3"
                                           << "3";
        // The letter gap restarts from 0 whatever line 29 held.
        QTest::newRow("letter gap up") << "Button11" << 1 << 29 << " letter-spacing: 1px;}"
                                       << "Edit5"
                                       << "1";
        QTest::newRow("letter gap down") << "Button12" << 1 << 29 << " letter-spacing: -1px;}"
                                         << "Edit5"
                                         << "-1";
        QTest::newRow("upper case") << "CheckBox1" << 1 << 28 << "text-transform: Uppercase;"
                                    << ""
                                    << "";
        QTest::newRow("upper case off") << "CheckBox1" << 2 << 28 << "text-transform: None;"
                                        << ""
                                        << "";
        QTest::newRow("underline") << "souligne" << 1 << 27 << "text-decoration: underline;"
                                   << ""
                                   << "";
        QTest::newRow("overline") << "Surligne" << 1 << 27 << "text-decoration: underline overline;"
                                  << ""
                                  << "";
        QTest::newRow("overline off") << "Surligne" << 2 << 27 << "text-decoration: none;"
                                      << ""
                                      << "";
    }
    void styleControls() {
        QFETCH(QString, control);
        QFETCH(int, presses);
        QFETCH(int, line);
        QFETCH(QString, expected);
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        Workspace ws(styleSheet({{29, QStringLiteral(" letter-spacing: 7px;}")}}));
        TForm1* ed = ws.open();
        // Start-up has already shown the page, so the test waits for the count to grow past this
        // number instead of looking for a first showing.
        const int shows = ed->shownUrls().size();
        auto* button = ed->findChild<QAbstractButton*>(control);
        QVERIFY(button);
        for (int i = 0; i < presses; ++i)
            userClick(button);
        QCOMPARE(ws.css(line), expected);
        // Every setting is found by its line number, so a save that added or dropped a line would
        // make the editor read the wrong lines from there on.
        QCOMPARE(fileLines(ws.pupil + kStyleSheetName).size(), kCssLines);
        if (!edit.isEmpty())
            QCOMPARE(ed->findChild<QLineEdit*>(edit)->text(), shown);
        // Written first, then the page is shown again.
        QTRY_VERIFY_WITH_TIMEOUT(ed->shownUrls().size() > shows, 20000);
        QCOMPARE(ed->shownUrls().constLast().toLocalFile(), ws.page);
    }

    void fontBoxesExcludeOneAnother() {
        Workspace ws;
        TForm1* ed = ws.open();
        userClick(ed->Arial);
        QCOMPARE(ws.css(7), kFontArial);
        userClick(ed->Dysfont);
        QVERIFY(!ed->Arial->isChecked() && ed->Dysfont->isChecked());
        QCOMPARE(ws.css(7), kFontOpenDyslexic);
        userClick(ed->CheckBox7);
        QVERIFY(ed->CheckBox7->isChecked());
        QVERIFY(!ed->Arial->isChecked() && !ed->Dysfont->isChecked());
        QCOMPARE(ws.css(7), kFontHelvetica);
        // A click on the ticked box does nothing but untick it.
        userClick(ed->CheckBox7);
        QVERIFY(!ed->CheckBox7->isChecked());
        QCOMPARE(ws.css(7), kFontHelvetica);
        // Unticking a change box leaves line 7 alone.
        userClick(ed->Arial);
        userClick(ed->Arial);
        QCOMPARE(ws.css(7), kFontArial);
        // Code ticking the click box runs nothing; code ticking a change box runs its handler.
        ed->CheckBox7->setChecked(true);
        QCOMPARE(ws.css(7), kFontArial);
        ed->Dysfont->setChecked(true);
        QCOMPARE(ws.css(7), kFontOpenDyslexic);
        QVERIFY(!ed->CheckBox7->isChecked());
    }

    void clickBoxSeesTheStateBeforeTheClick_data() {
        QTest::addColumn<bool>("before");
        QTest::newRow("unticked") << false;
        QTest::newRow("ticked") << true;
    }
    // The handler has to see the old state, because the click handlers of the form decide from it
    // whether a marking is being turned on or off. Setting the box from code must not reach that
    // handler, so the list holds one entry, the state before the mouse click.
    void clickBoxSeesTheStateBeforeTheClick() {
        QFETCH(bool, before);
        ClickCheckBox box;
        box.setChecked(before);
        QList<bool> seen;
        int toggles = 0;
        connect(&box, &ClickCheckBox::clickedBeforeToggle, [&] { seen.append(box.isChecked()); });
        connect(&box, &QCheckBox::toggled, [&] { ++toggles; });
        box.setChecked(!before); // from code: no click handler
        box.setChecked(!before); // same state: no change event
        QCOMPARE(toggles, 1);
        box.setChecked(before);
        // The point lies near the left edge, on the box's indicator. The default point of
        // mouseClick is the centre of the widget, which in a box without text can fall outside the
        // part that reacts to clicks.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
        QCOMPARE(seen, QList<bool>{before});
        QCOMPARE(box.isChecked(), !before);
    }

    // ------------------------------------------------- save, print, close

    void saveSettings_data() {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("line58");
        QTest::newRow("syllables") << QStringList{"CheckBox2"} << "/*Syllabes couleurs*/";
        QTest::newRow("sentences") << QStringList{"CheckBox9"} << "/*Phrases couleurs*/";
        QTest::newRow("syllables and dashes: dashes win")
            << QStringList{"CheckBox2", "CheckBox6"} << "/*Syllabes tirets*/";
        QTest::newRow("none keeps the line") << QStringList{} << "/*Phrases couleurs*/";
        QTest::newRow("silent letters") << QStringList{"CheckBox8"} << "/*Lettres muettes*/";
        QTest::newRow("sentences and silent letters: sentences win")
            << QStringList{"CheckBox9", "CheckBox8"} << "/*Phrases couleurs*/";
    }
    void saveSettings() {
        QFETCH(QStringList, ticked);
        QFETCH(QString, line58);
        Workspace ws(styleSheet({{58, QStringLiteral("/*Phrases couleurs*/")}}));
        TForm1* ed = ws.open();
        ed->CheckBox9->setChecked(false); // code: no handler
        for (const QString& name : ticked)
            ed->findChild<QCheckBox*>(name)->setChecked(true);
        ed->TrackBar1->setValue(50);
        ed->show();
        ed->Button1->click();
        QCOMPARE(ws.css(58), line58);
        QCOMPARE(ws.css(49), QStringLiteral("960"));
        QCOMPARE(ws.css(50), QStringLiteral("600"));
        QCOMPARE(ws.css(56), kMarkBorderGreenRed);
        QCOMPARE(ws.css(57), kMarkBorderMulticolour);
        QVERIFY(ed->isHidden());
        // The registry opens as a child of the hidden editor, through the opener set in
        // initTestCase. It is modal but does not hold up the click: had it run its own loop, the
        // lines below would not be reached before it closed. Closing it must not end the program
        // either, hence the zero at the end.
        auto* registry = ed->findChild<TForm2*>();
        QVERIFY(registry && registry->isVisible() && registry->isWindow());
        QCOMPARE(registry->windowModality(), Qt::ApplicationModal);
        registry->close();
        QCOMPARE(m_ends, 0);
    }

    void printing() {
        Workspace ws;
        TForm1* ed = ws.open();
        ed->Button10->click();
        QCOMPARE(Dialogs::lastMessage(), QStringLiteral("Clic droit sur la page -> Imprimer"));
        std::unique_ptr<QMenu> menu(ed->WebBrowser1->buildContextMenu());
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("imprimer")));
        QCOMPARE(menu->actions().constLast()->text(), QStringLiteral("Imprimer…"));

        // What the dialog hands over when "print to file" is chosen.
        QSignalSpy loaded(ed->WebBrowser1, &QWebEngineView::loadFinished);
        // The view has to finish loading first, or the document printed could be empty.
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 60000);
        QSignalSpy finished(ed->WebBrowser1, &QWebEngineView::printFinished);
        auto printer = std::make_unique<QPrinter>();
        const QString pdf = ws.dir.path() + QStringLiteral("/page.pdf");
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        // Printing runs on after this call returns, and the printer must live until printFinished,
        // so ownership passes to the view. The path is kept in a separate string because the
        // printer can no longer be asked for it.
        ed->WebBrowser1->printOn(std::move(printer));
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 60000);
        QVERIFY(finished.constFirst().constFirst().toBool());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
    }

    void closingEndsTheProgram() {
        Workspace ws;
        TForm1* ed = ws.open();
        ed->show();
        ed->close();
        QCOMPARE(m_ends, 1);
    }

    void closingLeavesTheEventLoop() {
        Workspace ws;
        TForm1* ed = ws.open();
        ed->show();
        // Without the hook the editor's real way of ending the program runs, and that is what this
        // test is about.
        setEndProgramHook({});
        // The close waits for the loop to start: a zero timer fires once exec() handles events.
        // Closing before exec() would ask a loop that is not yet running to stop.
        QTimer::singleShot(0, ed, [ed] { ed->close(); });
        QTimer guard; // only when the close did not end the loop
        guard.setSingleShot(true);
        // Code 5 tells this way out from the normal one, so a close that leaves the loop running
        // fails the comparison after a minute instead of hanging the run.
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(5); });
        guard.start(60000);
        const int code = QApplication::exec();
        // Put back before the checks, because a failing QCOMPARE returns from the function at once
        // and the tests after it would then close editors without the hook.
        setEndProgramHook([this] { ++m_ends; });
        QCOMPARE(code, 0);
        QVERIFY(!ed->isVisible());
    }

    // ------------------------------------------------ borders and highlight

    void borders_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("cssLine");
        QTest::addColumn<QString>("mark");
        QTest::newRow("green and red") << "CheckBox4" << 1 << 4 << 56 << kMarkBorderGreenRed;
        QTest::newRow("multicolour") << "CheckBox5" << 2 << 3 << 57 << kMarkBorderMulticolour;
    }
    void borders() {
        QFETCH(QString, box);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, cssLine);
        QFETCH(QString, mark);
        Workspace ws(styleSheet({{58, QStringLiteral("/*Syllabes couleurs*/")}}));
        TForm1* ed = ws.open();
        auto* check = ed->findChild<QCheckBox*>(box);
        userClick(check);
        QStringList page = ws.pageLines();
        QVERIFY(page.contains(borderBare(first)) && page.contains(borderBare(second)));
        QCOMPARE(ws.css(cssLine), QString());
        QCOMPARE(ws.css(58), QString()); // dashes are not ticked
        QCOMPARE(ed->pageLines(), page);
        userClick(check);
        page = ws.pageLines();
        QVERIFY(page.contains(borderFull(first)) && page.contains(borderFull(second)));
        QCOMPARE(ws.css(cssLine), mark);
        QCOMPARE(page.size(), ed->pageLines().size());
    }

    void bordersFollowThePageNotTheBox() {
        // A page saved with the border cells off and line 56 empty: the box
        // starts ticked, and unticking it puts the cells back.
        QStringList head = kHead;
        head[2] = QStringLiteral("   <!--BORD 1-->  ");
        Workspace ws(styleSheet(), head);
        TForm1* ed = ws.open();
        ed->CheckBox6->setChecked(true);
        QVERIFY(ed->CheckBox4->isChecked());
        userClick(ed->CheckBox4);
        QVERIFY(ws.pageLines().contains(borderFull(1))); // written without the blanks
        QVERIFY(ws.pageLines().contains(borderBare(4)));
        QCOMPARE(ws.css(56), QString());
        QCOMPARE(ws.css(58), kRestoreDashes);
    }

    void highlight() {
        Workspace ws;
        TForm1* ed = ws.open();
        userClick(ed->CheckBox3);
        QVERIFY(ws.pageLines().contains(kHighlightOn));
        QVERIFY(!ws.pageLines().contains(kHighlightOff));
        QCOMPARE(fileLines(ws.copy()), ws.pageLines());
        QCOMPARE(ed->pageLines(), ws.pageLines());
        QCOMPARE(ws.css(27), QStringLiteral("text-decoration: none;"));
        userClick(ed->CheckBox3);
        QVERIFY(ws.pageLines().contains(kHighlightOff));
        QCOMPARE(fileLines(ws.copy()), ws.pageLines());
    }

    void highlightKeepsPageLinesInStepWithAShorterPage() {
        // Sentences in colour join the text lines: the page gets shorter than
        // the page lines; after the highlight both are the page written.
        Workspace ws;
        TForm1* ed = ws.open();
        userClick(ed->CheckBox9);
        // The sentence marking leaves the editor's own lines as they were, so the two lists differ
        // in length here. Anything that matched them line by line after this would hit the wrong
        // lines.
        QVERIFY(ws.pageLines().size() < ed->pageLines().size());
        userClick(ed->CheckBox3);
        QCOMPARE(ed->pageLines(), ws.pageLines());
        userClick(ed->CheckBox4);
        QCOMPARE(ed->pageLines(), ws.pageLines());
    }

    // ------------------------------------------------------------ markings

    void markingOnAndOff_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("sign"); // in the marked page only
        QTest::newRow("syllables") << "CheckBox2" << 48 << "/*SYLLABE*/"
                                   << "<FONT color=\"green\">tit</FONT>";
        QTest::newRow("dashes") << "CheckBox6" << 47 << "/*TIRET*/"
                                << "pe-tit";
        QTest::newRow("silent letters") << "CheckBox8" << 47 << "/*MUET*/"
                                        << "cha--t";
        QTest::newRow("sentences") << "CheckBox9" << 48 << "/*PHRASE*/"
                                   << "</FONT><FONT color=\"green\">";
    }
    void markingOnAndOff() {
        QFETCH(QString, box);
        QFETCH(int, line);
        QFETCH(QString, mark);
        QFETCH(QString, sign);
        Workspace ws;
        TForm1* ed = ws.open();
        const QStringList original = ws.pageLines();
        auto* check = ed->findChild<ClickCheckBox*>(box);
        userClick(check);
        QVERIFY(check->isChecked());
        QVERIFY2(count(ws.pageLines(), sign) > 0, qPrintable(ws.pageLines().join('\n')));
        QCOMPARE(fileLines(ws.copy()), original);
        QVERIFY(!QFile::exists(ws.pupil + kWorkPageName));
        QCOMPARE(ws.css(line), mark);
        QCOMPARE(ws.css(55), kMarkEnd);
        QCOMPARE(ed->pageLines(), original); // markings never change the page lines
        const int shows = ed->shownUrls().size();
        QTRY_VERIFY_WITH_TIMEOUT(ed->shownUrls().size() > shows - 1 && !ed->reloadPending(), 20000);

        userClick(check);
        QVERIFY(!check->isChecked());
        QCOMPARE(ws.pageLines(), original);
        QVERIFY(!QFile::exists(ws.copy()));
        QCOMPARE(ws.css(line), QString());
        QCOMPARE(ws.css(55), kMarkEnd);
    }

    // The second marking is built from the unmarked page lines, so no dash remains and the undo
    // copy is the plain text again. With a copy holding the dashes, turning off the syllables
    // would bring them back.
    void markingReplacesAnother() {
        Workspace ws;
        TForm1* ed = ws.open();
        const QStringList original = ws.pageLines();
        userClick(ed->CheckBox6);
        userClick(ed->CheckBox2);
        QVERIFY(ed->CheckBox2->isChecked() && !ed->CheckBox6->isChecked());
        QCOMPARE(count(ws.pageLines(), QStringLiteral("pe-tit")), 0);
        QVERIFY(count(ws.pageLines(), QStringLiteral("<FONT color=\"green\">tit</FONT>")) > 0);
        QCOMPARE(fileLines(ws.copy()), original); // the undo copy holds no marking
        QCOMPARE(ws.css(47), QString());
        QCOMPARE(ws.css(48), QStringLiteral("/*SYLLABE*/"));
        // Sentences stand together with syllables in colour.
        userClick(ed->CheckBox9);
        QVERIFY(ed->CheckBox2->isChecked() && ed->CheckBox9->isChecked());
        QCOMPARE(ws.css(48), QStringLiteral("/*PHRASE*/"));
        // Sentences go on top of the syllables already in force, so this time the copy is the page
        // with syllables: taking the sentences off must return to it, not to the plain text.
        QVERIFY(count(fileLines(ws.copy()), QStringLiteral("<FONT color=\"green\">tit</FONT>")) >
                0);
    }

    // Each pair of markings, one then the other, as the teacher turns them
    // on: what is in force after (boxes, sound field, lines 47 and 48).
    void markingPairs_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("after");
        // 2 9 6 8: the boxes; son: the sound field; then lines 47 and 48.
        // sons: « Sons en couleurs » (grey silent letters), from its panel:
        // the form shows it in no box.
        const char* table[][3] = {{"2", "6", "6 | /*TIRET*/ |"},
                                  {"2", "8", "8 | /*MUET*/ |"},
                                  {"2", "9", "2 9 | | /*PHRASE*/"},
                                  {"2", "son", "2 son | | /*PHONEME*/"},
                                  {"2", "sons", "| | /*SONS*/"},
                                  {"6", "2", "2 | | /*SYLLABE*/"},
                                  {"6", "8", "8 | /*MUET*/ |"},
                                  {"6", "9", "9 | | /*PHRASE*/"},
                                  {"6", "son", "6 son | /*TIRET*/ | /*PHONEME*/"},
                                  {"6", "sons", "| | /*SONS*/"},
                                  {"8", "2", "2 | | /*SYLLABE*/"},
                                  {"8", "6", "6 | /*TIRET*/ |"},
                                  {"8", "9", "9 | | /*PHRASE*/"},
                                  {"8", "son", "8 son | /*MUET*/ | /*PHONEME*/"},
                                  {"8", "sons", "| | /*SONS*/"},
                                  {"9", "2", "2 9 | | /*SYLLABE*/"},
                                  {"9", "6", "9 6 | /*TIRET*/ | /*PHRASE*/"},
                                  {"9", "8", "9 8 | /*MUET*/ | /*PHRASE*/"},
                                  {"9", "son", "9 son | | /*PHONEME*/"},
                                  {"9", "sons", "| | /*SONS*/"},
                                  {"son", "2", "2 son | | /*SYLLABE*/"},
                                  {"son", "6", "6 son | /*TIRET*/ | /*PHONEME*/"},
                                  {"son", "8", "8 son | /*MUET*/ | /*PHONEME*/"},
                                  {"son", "9", "9 son | | /*PHRASE*/"},
                                  {"son", "sons", "| | /*SONS*/"},
                                  {"sons", "2", "2 | | /*SYLLABE*/"},
                                  {"sons", "6", "6 | /*TIRET*/ |"},
                                  {"sons", "8", "8 | /*MUET*/ |"},
                                  {"sons", "9", "9 | | /*PHRASE*/"},
                                  {"sons", "son", "son | | /*PHONEME*/"}};
        for (const auto& row : table)
            QTest::addRow("%s then %s", row[0], row[1]) << row[0] << row[1] << row[2];
    }
    void markingPairs() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, after);
        Workspace ws;
        TForm1* ed = ws.open();
        const QMap<QString, QAbstractButton*> boxes = {
            {"2", ed->CheckBox2}, {"9", ed->CheckBox9}, {"6", ed->CheckBox6}, {"8", ed->CheckBox8}};
        // A sound is turned on by its text field and the panel's choice by applySounds, as neither
        // has a box. The sound "ch" occurs in "chat", so the page does change.
        auto turnOn = [&](const QString& marking) {
            if (marking == "son") {
                ed->Edit6->setText(QStringLiteral("ch"));
            } else if (marking == "sons") { // grey silent letters, as the panel applies them
                soundcolours::Choice choice;
                choice.silentLetters = true;
                ed->applySounds(choice);
            } else {
                userClick(boxes.value(marking));
            }
        };
        turnOn(first);
        turnOn(second);
        QStringList inForce;
        for (const char* name : {"2", "9", "6", "8", "son"})
            if (QLatin1String(name) == "son" ? !ed->Edit6->text().isEmpty()
                                             : boxes.value(name)->isChecked())
                inForce << name;
        const QString state = QString(inForce.join(' ') + " | " + ws.css(47) + " | " + ws.css(48))
                                  .replace(QStringLiteral("  "), QStringLiteral(" "))
                                  .trimmed();
        QCOMPARE(state, after);
    }

    // The marking kept by « Sauvegarder ces réglages » is on the next new
    // text: applied, its box ticked, and one click gives the text back.
    void keptMarkingAppliedAtNextOpening_data() {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("sign");
        QTest::newRow("syllables") << "/*Syllabes couleurs*/"
                                   << "CheckBox2" << 48 << "<FONT color=\"green\">tit</FONT>";
        QTest::newRow("sentences") << "/*Phrases couleurs*/"
                                   << "CheckBox9" << 48 << "</FONT><FONT color=\"green\">";
        QTest::newRow("dashes") << "/*Syllabes tirets*/"
                                << "CheckBox6" << 47 << "pe-tit";
        QTest::newRow("silent letters") << "/*Lettres muettes*/"
                                        << "CheckBox8" << 47 << "cha--t";
    }
    void keptMarkingAppliedAtNextOpening() {
        QFETCH(QString, kept);
        QFETCH(QString, box);
        QFETCH(int, line);
        QFETCH(QString, sign);
        Workspace ws(styleSheet({{58, kept}}));
        // Read before open(), because opening is what marks the page here; read after, it would
        // already hold the marking.
        const QStringList original = ws.pageLines();
        TForm1* ed = ws.open();
        auto* check = ed->findChild<ClickCheckBox*>(box);
        QVERIFY(check->isChecked());
        QVERIFY2(count(ws.pageLines(), sign) > 0, qPrintable(ws.pageLines().join('\n')));
        QVERIFY(!ws.css(line).isEmpty());
        QCOMPARE(fileLines(ws.copy()), original);
        QCOMPARE(ed->pageLines(), original);
        // No box was clicked before this, so the undo copy that the click restores is the one made
        // at opening.
        userClick(check);
        QVERIFY(!check->isChecked());
        QCOMPARE(ws.pageLines(), original);
        QCOMPARE(ws.css(line), QString());
    }

    // Opened again from the import, a text already marked is not marked twice.
    void keptMarkingNotAppliedTwice() {
        Workspace ws(styleSheet({{58, QStringLiteral("/*Syllabes couleurs*/")}}));
        const QStringList original = ws.pageLines();
        // The first editor is not kept, since the second open() destroys it. Its effects stay on
        // disk: the marked page and the sheet that records the marking. The check that the page
        // changed makes the comparison below mean something.
        ws.open();
        const QStringList marked = ws.pageLines();
        QVERIFY(marked != original);
        TForm1* again = ws.open();
        QCOMPARE(ws.pageLines(), marked);
        QVERIFY(again->CheckBox2->isChecked());
    }

    // Taken up again, a text shows what it carries, not the kept marking.
    void keptMarkingNotOnATextTakenUp() {
        Workspace ws(styleSheet({{58, QStringLiteral("/*Lettres muettes*/")}}));
        const QStringList original = ws.pageLines();
        ws.editor = std::make_unique<TForm1>(ws.registry->pupilContext(), nullptr,
                                             TForm1::Opening::SavedPage);
        QCOMPARE(ws.pageLines(), original);
        QVERIFY(!ws.editor->CheckBox8->isChecked());
    }

    // Each keystroke rebuilds from the unmarked page lines. After "o" the page shows <B>o</B>;
    // after "ou" it shows <B>ou</B> once between l and p, not one marking inside another.
    void soundFieldRebuildsAtEveryKeystroke() {
        Workspace ws;
        TForm1* ed = ws.open();
        const QStringList original = ws.pageLines();
        // The showing asked for at start-up has to be over before the count is taken, or it would
        // be counted with the one that follows the keystrokes.
        QTRY_VERIFY_WITH_TIMEOUT(!ed->reloadPending(), 20000);
        const int shows = ed->shownUrls().size();
        QTest::keyClicks(ed->Edit6, QStringLiteral("ou"));
        const QString ou = QStringLiteral("l<FONT color=\"red\"><B>ou</B></FONT>p");
        QVERIFY2(count(ws.pageLines(), ou) == 1, qPrintable(ws.pageLines().join('\n')));
        // The undo copy is the page of the first keystroke.
        QVERIFY(count(fileLines(ws.copy()), QStringLiteral("<B>o</B>")) > 0);
        QCOMPARE(ws.css(48), kMarkPhoneme);
        QCOMPARE(ws.css(55), kMarkEnd);
        // Both keystrokes were written; the view loads only the newest page.
        QTRY_VERIFY_WITH_TIMEOUT(!ed->reloadPending(), 20000);
        QCOMPARE(ed->shownUrls().size(), shows + 1);

        // Syllables in colour, then off: the sound field is emptied, which
        // rebuilds the page without any marking and unticks the box.
        userClick(ed->CheckBox2);
        QVERIFY(ed->CheckBox2->isChecked());
        userClick(ed->CheckBox2);
        QCOMPARE(ed->Edit6->text(), QString());
        QVERIFY(!ed->CheckBox2->isChecked());
        // The page comes from a rebuild and not from the undo copy, so its lines are trimmed;
        // comparing with the original as saved would fail on the tabs in the head.
        QCOMPARE(ws.pageLines(), trimmed(original));
        QCOMPARE(ws.css(48), kMarkPhoneme);
    }

    void soundFieldEmptiedByTheUser() {
        Workspace ws;
        TForm1* ed = ws.open();
        const QStringList original = ws.pageLines();
        // Set from code, the box changes no page. It shows when the field's handler unticks it: a
        // backspace from "ch" to "c" leaves a sound to mark and the box stays, the next one
        // empties the field and the box is cleared.
        ed->CheckBox2->setChecked(true);
        QTest::keyClicks(ed->Edit6, QStringLiteral("ch"));
        QTest::keyClick(ed->Edit6, Qt::Key_Backspace);
        QVERIFY(count(ws.pageLines(), QStringLiteral("<B>c</B>")) > 0);
        QVERIFY(ed->CheckBox2->isChecked());
        QTest::keyClick(ed->Edit6, Qt::Key_Backspace);
        QVERIFY(!ed->CheckBox2->isChecked());
        QCOMPARE(ws.pageLines(), trimmed(original));
    }

    void missingStyleSheetStartsFromTheReserve() {
        Workspace ws;
        QDir().mkpath(ws.dir.path() + QStringLiteral("/reserve"));
        writeLines(ws.dir.path() + QStringLiteral("/reserve/style.css"),
                   styleSheet({{21, QStringLiteral(" font-size: 130%; ")}}));
        QFile::remove(ws.pupil + kStyleSheetName);
        TForm1* ed = ws.open();
        QVERIFY(Dialogs::shownMessages().size() >= 2); // the error, then the version
        QCOMPARE(ed->taille, 130);
        ed->Button2->click();
        QCOMPARE(ws.css(21), QStringLiteral(" font-size: 140%; "));
        QCOMPARE(ws.css(24), QStringLiteral(" line-height: 44px; "));
    }

    void pageWithoutMarkersLosesNothing() {
        QStringList head = kHead;
        head.removeLast(); // no "<!--DEBUT-->"
        Workspace ws(styleSheet(), head);
        TForm1* ed = ws.open();
        const QStringList before = ws.pageLines();
        Dialogs::clearShownMessages();
        userClick(ed->CheckBox2);
        QVERIFY(!Dialogs::lastMessage().isEmpty());
        QCOMPARE(ws.pageLines(), before);
        QVERIFY(!QFile::exists(ws.copy()));
        QCOMPARE(ws.css(48), QString());
    }

    // The page is shown by the editor itself at every opening in one run
    // (after the settings were saved and the editor hidden, as the teacher
    // goes on to the next text), and again after each setting.
    void pageShownAtEveryOpening() {
        // Font sizes are read from the page as the browser computes them, so this test needs a
        // sheet that is real CSS; the numbered comments of styleSheet() would give it no rules.
        Workspace ws(readLines(QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/style.css")));
        // Gives an empty string while the document has no body yet, so the checks can ask again
        // and again until the text appears.
        auto shownText = [](TForm1* ed) {
            return runScript(ed->WebBrowser1->page(),
                             QStringLiteral("document.body ? document.body.innerText : ''"),
                             QWebEngineScript::MainWorld, 5000)
                .toString();
        };
        // Earlier editors stay alive, hidden, while the next one opens, as in one run of the
        // program. The list is declared after the workspace, so the editors are destroyed while
        // the registry form still exists.
        std::vector<std::unique_ptr<TForm1>> editors;
        for (int opening = 1; opening <= 3; ++opening) {
            editors.push_back(std::make_unique<TForm1>(ws.registry->pupilContext()));
            TForm1* ed = editors.back().get();
            QSignalSpy loaded(ed->WebBrowser1, &QWebEngineView::loadFinished);
            QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 90000); // loaded before it is shown
            ed->show();
            // Loaded again by itself once on screen, no box ticked.
            QTRY_VERIFY_WITH_TIMEOUT(loaded.size() >= 2, 90000);
            QVERIFY(loaded.last().first().toBool());
            QTRY_VERIFY2_WITH_TIMEOUT(shownText(ed).contains(QStringLiteral("Le petit chat dort")),
                                      qPrintable(QStringLiteral("opening %1").arg(opening)), 90000);
            const QString size =
                QStringLiteral("getComputedStyle(document.querySelector('td.texte')).fontSize");
            // The address of the page is the same before and after the click, so the computed font
            // size is what proves that the new sheet was loaded.
            const QString before = runScript(ed->WebBrowser1->page(), size).toString();
            ed->Button2->click(); // +Taille: the page is shown again with the new size
            QTRY_VERIFY_WITH_TIMEOUT(runScript(ed->WebBrowser1->page(), size).toString() != before,
                                     90000);
            QVERIFY(shownText(ed).contains(QStringLiteral("Le petit chat dort")));
            ed->Button1->click(); // settings saved: hidden for good, a registry opens
            QVERIFY(ed->isHidden());
            // Each saved editor leaves an application modal registry open, which would keep the
            // next editor from taking input.
            for (TForm2* registry : ed->findChildren<TForm2*>())
                registry->close();
        }
    }

    // A saved text opened again shows the markings its page carries, read
    // from the page: not from the pupil's style sheet, which every text shares.
    void savedPageShowsItsOwnMarkings_data() {
        QTest::addColumn<QString>("control"); // marked through it before; empty: nothing
        QTest::addColumn<QString>("boxes");   // CheckBox2, CheckBox9, CheckBox6, CheckBox8
        QTest::addColumn<QString>("line47");
        QTest::addColumn<QString>("line48");
        QTest::newRow("nothing") << ""
                                 << "0000"
                                 << ""
                                 << "";
        QTest::newRow("syllables in colour") << "CheckBox2"
                                             << "1000"
                                             << "" << kMarkSyllable;
        QTest::newRow("sentences in colour") << "CheckBox9"
                                             << "0100"
                                             << "" << kMarkPhrase;
        QTest::newRow("syllable dashes") << "CheckBox6"
                                         << "0010" << kMarkDash << "";
        QTest::newRow("silent letters") << "CheckBox8"
                                        << "0001" << kMarkSilent << "";
        QTest::newRow("sound only") << "Edit6"
                                    << "0000"
                                    << ""
                                    << "";
    }
    void savedPageShowsItsOwnMarkings() {
        QFETCH(QString, control);
        QFETCH(QString, boxes);
        QFETCH(QString, line47);
        QFETCH(QString, line48);
        Workspace ws;
        // A hyphenated word of the text itself is no dash marking.
        const QStringList typed = kText + QStringList{QStringLiteral("Peut-être qu'il viendra.")};
        // The page is saved again before the first opening, now with the hyphenated sentence, and
        // the text as typed is put beside it under the page's base name.
        writePageLines(ws.page, buildTextPage(kHead, QStringLiteral("Le chat.jpg"),
                                              keptTextLines(typed), kFoot));
        writeLines(ws.pupil + QStringLiteral("Le chat.txt"), typed);
        TForm1* ed = ws.open();
        if (control == QLatin1String("Edit6"))
            ed->Edit6->setText(QStringLiteral("ou"));
        else if (!control.isEmpty())
            userClick(ed->findChild<QAbstractButton*>(control));
        // The style sheet, shared by every text, says something else.
        QStringList css = loadCss(ws.pupil);
        setCssLine(css, kLineRestoreMarking, kRestoreDashes);
        setCssLine(css, kLineDashMarking, kMarkDash);
        SauveCSS(ws.pupil, css);

        ws.editor = std::make_unique<TForm1>(ws.registry->pupilContext(), nullptr,
                                             TForm1::Opening::SavedPage);
        // The assignment above destroyed the first editor, so the old pointer must not be used any
        // more.
        ed = ws.editor.get();
        QString shown;
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
                 ed->CheckBox2, ed->CheckBox9, ed->CheckBox6, ed->CheckBox8})
            shown += b->isChecked() ? '1' : '0';
        QCOMPARE(shown, boxes);
        // Compared in memory, since the file still carries the dash marks written above: the
        // opening has to replace them with what it read from the page.
        QCOMPARE(cssLine(ed->Css, kLineDashMarking), line47);
        QCOMPARE(cssLine(ed->Css, kLineColourMarking), line48);
    }
};

// Written out instead of QTEST_MAIN because Qt WebEngine needs shared OpenGL contexts, and that
// attribute has to be set before the application object exists. The exit code comes from qExec, so
// a failed test gives a value other than zero.
int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editor.moc"
