// « Sons en couleurs » in the layout editor, offscreen: the panel ticked and
// applied, the page rewritten through the marking cycle, and undone.
#include "common/dialogs.h"
#include "common/textfile.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/soundpanel.h"
#include "maitre/marking/soundmarking.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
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

} // namespace

class TestSoundPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Dialogs::setTestMode(true); }
    void panelMarksThePageAndUndoes();
    void silentLettersBySound();
};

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
    // This box marks the page directly, without the panel; a second click on it must take the
    // marking off.
    ed->CheckBoxMuettesSon->click();
    QVERIFY(ed->CheckBoxMuettesSon->isChecked());
    const QByteArray grey = bytesOf(ws.page);
    // « dorment »: e, n, t in grey; no character added.
    QVERIFY(grey.contains("dorm<FONT class=\"son\" color=\"#8C8C8C\">e</FONT>"
                          "<FONT class=\"son\" color=\"#8C8C8C\">n</FONT>"
                          "<FONT class=\"son\" color=\"#8C8C8C\">t</FONT>"));
    // Rebuilds the page without its marking, dropping the legend line whole. Splitting "a\nb\n"
    // gives "a", "b" and an empty piece, and adding a newline to each makes one too many, which
    // chop removes.
    QByteArray back;
    for (const QByteArray& line : grey.split('\n'))
        if (!soundcolours::isLegend(line.toStdString()))
            back +=
                QByteArray::fromStdString(soundcolours::withoutSoundColours(line.toStdString())) +
                '\n';
    back.chop(1);
    QCOMPARE(back, original);
    QCOMPARE(ws.css(48), QStringLiteral("/*SONS*/"));
    ed->CheckBoxMuettesSon->click();
    QCOMPARE(bytesOf(ws.page), original);
    QCOMPARE(ws.css(48), QString());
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
