// « Sons en couleurs » in the layout editor, offscreen: the panel ticked and
// applied, the page rewritten through the marking cycle, and undone.
#include "common/dialogs.h"
#include "common/textfile.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/soundpanel.h"
#include "maitre/import/importfiles.h"
#include "maitre/marking/soundmarking.h"
#include "maitre/registry/unit2.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace orvane;

namespace {

const QStringList kHead = {
    QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"),
    QStringLiteral("<table class=\"page\"><tr><td class=\"texte\">"),
    QStringLiteral("<!--DEBUT-->")};
const QStringList kFoot = {QStringLiteral("<!--FIN-->"),
                           QStringLiteral("</td></tr></table></body></html>")};
const QStringList kText = {QStringLiteral("Le vélo et l'auto dorment dans le bateau."),
                           QStringLiteral("Les amis voient l'oiseau et mangent un gâteau.")};

// A pupil's folder with one page and an editor open on it. The order of the members matters: pupil
// and page are built from dir, and the editor, declared last, is destroyed first, while the folder
// still exists.
struct Workspace {
    QTemporaryDir dir;
    QString pupil = dir.path() + QStringLiteral("/DURAND_Lea_lea@x.fr/");
    QString page = pupil + QStringLiteral("Le chat.html");
    std::unique_ptr<TForm1> editor;

    Workspace() {
        QDir().mkpath(pupil);
        QStringList sheet;
        for (int n = 1; n <= 71; ++n)
            sheet << (n == 47 || n == 48 || n == 55 ? QString()
                                                    : QStringLiteral("/* %1 */").arg(n));
        writeLines(pupil + kStyleSheetName, sheet);
        writePageLines(
            page, buildTextPage(kHead, QStringLiteral("Le chat.jpg"), keptTextLines(kText), kFoot));
        PupilContext pupilContext;
        pupilContext.pupilFolder = pupil;
        pupilContext.pagePath = page;
        // Created last, once the style sheet and the page it is given are on disk.
        editor = std::make_unique<TForm1>(pupilContext);
    }
    // Read from disk at each call, so it shows what the editor has really written.
    QString css(int line) const { return lineAt(readLines(pupil + kStyleSheetName), line); }
    QString copy() const { return pupil + kUndoPageName; }
};

QCheckBox* soundBox(QWidget* panel, const QString& api) {
    // The closing bracket and the space are part of the match, so [o] cannot find the box of a
    // sound that merely begins with o. The result is null when no label fits.
    for (QCheckBox* b : panel->findChildren<QCheckBox*>())
        if (b->text().startsWith(QLatin1Char('[') + api + QStringLiteral("] ")))
            return b;
    return nullptr;
}

// Opens the panel from the button, lets work run on it, then applies it.
void throughPanel(TForm1* ed, std::function<void(SoundPanel*)> work) {
    bool seen = false;
    // Queued before the click, because the click returns only after the panel has closed; the
    // event loop running meanwhile calls this. If no panel is found, seen stays false and the
    // check below fails.
    QTimer::singleShot(0, ed, [&] {
        auto* panel = ed->findChild<SoundPanel*>();
        if (!panel)
            return;
        seen = true;
        work(panel);
        panel->findChild<QPushButton*>(QStringLiteral("ButtonAppliquer"))->click();
    });
    ed->ButtonSons->click();
    QVERIFY(seen);
}

// « Lettres muettes en gris » ticked or unticked in the panel, then applied.
void toggleGreySilentLetters(TForm1* ed) {
    throughPanel(ed, [](SoundPanel* panel) {
        panel->findChild<QCheckBox*>(QStringLiteral("CheckBoxSonsMuettes"))->click();
    });
}

bool greyInPanel(TForm1* ed) {
    bool grey = false;
    QTimer::singleShot(0, ed, [&] {
        if (auto* panel = ed->findChild<SoundPanel*>()) {
            grey = panel->findChild<QCheckBox*>(QStringLiteral("CheckBoxSonsMuettes"))->isChecked();
            panel->reject();
        }
    });
    ed->ButtonSons->click();
    return grey;
}

} // namespace

class TestSoundPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Dialogs::setTestMode(true); }
    void panelMarksThePageAndUndoes();
    void silentLettersBySound();
    void reopenedPageKeepsItsSounds_data();
    void reopenedPageKeepsItsSounds();
    void staleMarkingLineOnAPlainPage();
    void keptSoundsAppliedAtNextOpening();
};

// « Sauvegarder ces réglages » keeps « Sons en couleurs » on; the next new
// text opens with the pupil's choice applied, and one step gives it back.
void TestSoundPanel::keptSoundsAppliedAtNextOpening() {
    Workspace ws;
    const QByteArray original = bytesOf(ws.page);
    TForm1* ed = ws.editor.get();
    toggleGreySilentLetters(ed); // grey silent letters: the whole marking
    ed->Button1->click();
    QCOMPARE(ws.css(58), QStringLiteral("/*Sons couleurs*/"));
    writePageLines(ws.page, splitLines(decodeAnsi(original))); // a new text
    PupilContext pupil;
    pupil.pupilFolder = ws.pupil;
    pupil.pagePath = ws.page;
    ws.editor = std::make_unique<TForm1>(pupil);
    ed = ws.editor.get();
    const soundcolours::Choice kept = readSoundChoice(ws.pupil);
    QVERIFY(kept.silentLetters);
    QCOMPARE(bytesOf(ws.page), markSoundPageBytes(kept, original));
    QVERIFY(greyInPanel(ed));
    QCOMPARE(ws.css(48), QStringLiteral("/*SONS*/"));
    QCOMPARE(bytesOf(ws.copy()), original);
    toggleGreySilentLetters(ed);
    QCOMPARE(bytesOf(ws.page), original);
    QCOMPARE(ws.css(48), QString());
}

void TestSoundPanel::panelMarksThePageAndUndoes() {
    Workspace ws;
    TForm1* ed = ws.editor.get();
    QCOMPARE(ed->ButtonSons->text(), QStringLiteral("Sons en couleurs…"));
    // Taken before any box is clicked: both the undo copy and the page after the last undo must
    // equal these bytes.
    const QByteArray original = bytesOf(ws.page);
    ed->CheckBox2->click(); // syllables in colour: replaced by the sounds
    QVERIFY(ed->CheckBox2->isChecked());

    soundcolours::Choice shown;
    throughPanel(ed, [&](SoundPanel* panel) {
        for (const char* api : {"o", "ɑ̃", "wa"})
            soundBox(panel, QString::fromUtf8(api))->click();
        panel->findChild<QCheckBox*>(QStringLiteral("CheckBoxLiaisons"))->click();
        // The colour of [o] changed in the colour dialog.
        QTimer::singleShot(0, panel, [panel] {
            // The colour dialog also holds up the click that opens it, so its answer is queued
            // first in the same way.
            auto* dialog = panel->findChild<QColorDialog*>();
            if (!dialog)
                return;
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            dialog->accept();
        });
        // The colour button carries the rank of its sound's check box among the panel's check
        // boxes. A check box placed before the sounds would shift these numbers.
        const int index = panel->findChildren<QCheckBox*>().indexOf(soundBox(panel, u"o"_qs));
        panel->findChild<QPushButton*>(QStringLiteral("Couleur%1").arg(index))->click();
        // Read while the panel is still open, after the last change and before it is applied.
        shown = panel->choice();
    });
    QCOMPARE(shown.sounds.size(), std::size_t(3));
    QCOMPARE(shown.sounds[0], std::make_pair(std::string("o"), std::string("#123456")));
    QVERIFY(shown.sounds[1].second != shown.sounds[2].second); // [ɑ̃] and [wa] apart
    QVERIFY(shown.liaisons && !shown.silentLetters && !shown.bdpq);

    // The page is the one the tool writes for that choice; one undo copy, the
    // page before any marking; the marking line; the other box unticked.
    QCOMPARE(bytesOf(ws.page), markSoundPageBytes(shown, pageBytes(ed->pageLines())));
    QVERIFY(bytesOf(ws.page).contains("<FONT class=\"son\" color=\"#123456\">eau</FONT>"));
    QCOMPARE(bytesOf(ws.copy()), original);
    QVERIFY(!QFile::exists(ws.pupil + kWorkPageName));
    QCOMPARE(ws.css(48), QStringLiteral("/*SONS*/"));
    QCOMPARE(ws.css(55), QStringLiteral("/*FIN*/"));
    QVERIFY(!ed->CheckBox2->isChecked());
    QCOMPARE(readSoundChoice(ws.pupil), shown);

    // The panel opens on the pupil's choice; nothing ticked undoes the marking.
    throughPanel(ed, [&](SoundPanel* panel) {
        QCOMPARE(panel->choice(), shown);
        // The panel opens with these boxes ticked, so clicking the same ones again clears them and
        // leaves an empty choice to apply.
        for (const char* api : {"o", "ɑ̃", "wa"})
            soundBox(panel, QString::fromUtf8(api))->click();
        panel->findChild<QCheckBox*>(QStringLiteral("CheckBoxLiaisons"))->click();
    });
    QCOMPARE(bytesOf(ws.page), original);
    QVERIFY(!QFile::exists(ws.copy()));
    QCOMPARE(ws.css(48), QString());
}

void TestSoundPanel::silentLettersBySound() {
    Workspace ws;
    TForm1* ed = ws.editor.get();
    const QByteArray original = bytesOf(ws.page);
    toggleGreySilentLetters(ed);
    QVERIFY(greyInPanel(ed));
    const QByteArray grey = bytesOf(ws.page);
    // « dorment »: e, n, t in grey; no character added.
    QVERIFY(grey.contains("dorm<FONT class=\"son\" color=\"#8C8C8C\">e</FONT>"
                          "<FONT class=\"son\" color=\"#8C8C8C\">n</FONT>"
                          "<FONT class=\"son\" color=\"#8C8C8C\">t</FONT>"));
    QByteArray back;
    for (const QByteArray& line : grey.split('\n'))
        if (!soundcolours::isLegend(line.toStdString()))
            back +=
                QByteArray::fromStdString(soundcolours::withoutSoundColours(line.toStdString())) +
                '\n';
    back.chop(1);
    QCOMPARE(back, original);
    QCOMPARE(ws.css(48), QStringLiteral("/*SONS*/"));
    toggleGreySilentLetters(ed);
    QCOMPARE(bytesOf(ws.page), original);
    QCOMPARE(ws.css(48), QString());
}

// How a page already in « Sons en couleurs » is opened again.
enum class Reopening { TakeUp, SavedPage, NewPage };

TForm1* reopen(Workspace& ws, Reopening how, TForm2& registry) {
    ws.editor.reset();
    qDeleteAll(registry.findChildren<TForm1*>());
    if (how != Reopening::TakeUp) {
        PupilContext pupil;
        pupil.pupilFolder = ws.pupil;
        pupil.pagePath = ws.page;
        ws.editor = std::make_unique<TForm1>(
            pupil, nullptr,
            how == Reopening::SavedPage ? TForm1::Opening::SavedPage : TForm1::Opening::NewPage);
        return ws.editor.get();
    }
    // « Reprendre un texte » in the registry, the pupil chosen.
    writeLines(ws.pupil + kTocListName,
               {tocEntryLine(QStringLiteral("Le chat.jpg"), QStringLiteral("Le chat.html"))});
    registry.Label1->setText(ws.pupil);
    registry.showPupil(QStringLiteral("DURAND_Lea_lea@x.fr"), registry.Label1->text());
    Dialogs::queueAnswer(QStringLiteral("Le chat"));
    registry.ButtonReprendre->click();
    const QList<TForm1*> editors = registry.findChildren<TForm1*>();
    return editors.isEmpty() ? nullptr : editors.last();
}

void TestSoundPanel::reopenedPageKeepsItsSounds_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Reprendre un texte") << int(Reopening::TakeUp);
    QTest::newRow("saved page") << int(Reopening::SavedPage);
    QTest::newRow("new page") << int(Reopening::NewPage);
}

// The page marked, the editor closed, the page opened again: what the
// editor shows and does is what it would have done without closing.
void TestSoundPanel::reopenedPageKeepsItsSounds() {
    QFETCH(int, how);
    Workspace ws;
    const QByteArray original = bytesOf(ws.page);
    ws.editor->CheckBox6->click(); // syllable dashes first: replaced by the sounds
    throughPanel(ws.editor.get(), [&](SoundPanel* panel) {
        for (const char* api : {"o", "ɑ̃", "wa"})
            soundBox(panel, QString::fromUtf8(api))->click();
        for (const char* option : {"CheckBoxSonsMuettes", "CheckBoxLiaisons"})
            panel->findChild<QCheckBox*>(QLatin1String(option))->click();
    });
    const soundcolours::Choice chosen = readSoundChoice(ws.pupil);
    const QByteArray marked = bytesOf(ws.page);
    QVERIFY(marked.contains("class=\"liaison\"") && marked.contains("#8C8C8C"));

    TForm2 registry;
    TForm1* ed = reopen(ws, Reopening(how), registry);
    QVERIFY(ed);
    // The page as it was; its text under the colours is the editor's.
    QCOMPARE(bytesOf(ws.page), marked);
    QCOMPARE(pageBytes(ed->pageLines()), original);
    QCOMPARE(cssLine(ed->Css, kLineColourMarking), kSoundColoursMarker);
    QCOMPARE(cssLine(ed->Css, kLineDashMarking), QString());
    QVERIFY(greyInPanel(ed));
    for (QCheckBox* box :
         {static_cast<QCheckBox*>(ed->CheckBox2), static_cast<QCheckBox*>(ed->CheckBox6),
          static_cast<QCheckBox*>(ed->CheckBox8), static_cast<QCheckBox*>(ed->CheckBox9)})
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));

    // The panel opens on the pupil's choice; [o] taken out marks the text
    // itself again (one legend, no colour inside a colour).
    soundcolours::Choice fewer;
    throughPanel(ed, [&](SoundPanel* panel) {
        QCOMPARE(panel->choice(), chosen);
        soundBox(panel, u"o"_qs)->click();
        fewer = panel->choice();
    });
    QCOMPARE(fewer.sounds.size(), std::size_t(2));
    QCOMPARE(bytesOf(ws.page), markSoundPageBytes(fewer, original));
    QCOMPARE(ws.css(48), kSoundColoursMarker);
    // Without grey, then no marking at all: the page as typed, and no undo left.
    toggleGreySilentLetters(ed);
    QVERIFY(!bytesOf(ws.page).contains("#8C8C8C"));
    QVERIFY(bytesOf(ws.page).contains("class=\"liaison\""));
    throughPanel(ed, [&](SoundPanel* panel) {
        for (const char* api : {"ɑ̃", "wa"})
            soundBox(panel, QString::fromUtf8(api))->click();
        panel->findChild<QCheckBox*>(QStringLiteral("CheckBoxLiaisons"))->click();
    });
    QCOMPARE(bytesOf(ws.page), original);
    QVERIFY(!QFile::exists(ws.copy()));
    QCOMPARE(ws.css(48), QString());

    // Opened again and taken off with the box of another marking: one undo
    // gives the text back too.
    ed = reopen(ws, Reopening::SavedPage, registry);
    QVERIFY(ed);
    toggleGreySilentLetters(ed);
    QVERIFY(bytesOf(ws.page).contains("#8C8C8C"));
    ed = reopen(ws, Reopening::SavedPage, registry);
    QCOMPARE(cssLine(ed->Css, kLineColourMarking), kSoundColoursMarker);
    ed->CheckBox2->click();
    QVERIFY(bytesOf(ws.page).contains("<FONT color="));
    QVERIFY(!bytesOf(ws.page).contains("class=\"son\""));
    QCOMPARE(cssLine(ed->Css, kLineColourMarking), kMarkSyllable);
    ed->CheckBox2->click();
    QCOMPARE(bytesOf(ws.page), original);
}

// The pupil's style sheet, shared by every text, still says « Sons en
// colours » from another text: a page without them does not.
void TestSoundPanel::staleMarkingLineOnAPlainPage() {
    Workspace ws;
    QStringList css = readLines(ws.pupil + kStyleSheetName);
    css[47] = kSoundColoursMarker;
    writeLines(ws.pupil + kStyleSheetName, css);
    TForm2 registry;
    for (Reopening how : {Reopening::SavedPage, Reopening::NewPage}) {
        TForm1* ed = reopen(ws, how, registry);
        QCOMPARE(cssLine(ed->Css, kLineColourMarking), QString());
        QVERIFY(!greyInPanel(ed));
    }
}

int main(int argc, char** argv) {
    // Has to be set before the application object exists, since Qt reads it while creating that
    // object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSoundPanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundpanel.moc"
