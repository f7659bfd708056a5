// « Selon la prononciation » and « Syllabes orales » in the layout editor,
// offscreen, on a page saved as the import saves it: the two boxes, the page
// marked again at a click, one undo, « Sons en couleurs », the mode kept for
// the pupil and read back from a page taken up again.
#include "common/dialogs.h"
#include "common/textfile.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/editorwidgets.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/programend.h"
#include "maitre/marking/soundmarking.h"
#include "maitre/registry/unit2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane;

namespace {

QStringList styleSheet(int line = 0, const QString& value = QString()) {
    QStringList sheet;
    for (int n = 1; n <= kCssLines; ++n)
        sheet.append(QStringLiteral("/* %1 */").arg(n));
    sheet[20] = QStringLiteral(" font-size: 100%; ");
    sheet[23] = QStringLiteral(" line-height: 44px; ");
    sheet[24] = QStringLiteral(" word-spacing: 8px; ");
    for (int n : {47, 48, 55, 56, 57, 58})
        sheet[n - 1] = QString();
    sheet[48] = QStringLiteral("1200");
    sheet[49] = QStringLiteral("600");
    if (line > 0)
        sheet[line - 1] = value;
    return sheet;
}

const QStringList kText = {QStringLiteral("Le bateau de la montagne."),
                           QStringLiteral("Ils jouent avec le chat.")};

struct Workspace {
    QTemporaryDir dir;
    QString oldCurrent = QDir::currentPath();
    QString pupil, page;
    std::unique_ptr<TForm2> registry;
    std::unique_ptr<TForm1> editor;

    explicit Workspace(const QStringList& sheet = styleSheet()) {
        QDir::setCurrent(dir.path());
        pupil = dir.path() + QStringLiteral("/A_B_C/lecteurs/DURAND_Lea_lea@x.fr/");
        QDir().mkpath(pupil);
        page = pupil + QStringLiteral("Le bateau.html");
        writeLines(pupil + kStyleSheetName, sheet);
        writePageLines(page, buildTextPage({QStringLiteral("<html><body>"), kHeadEndMarker},
                                           QStringLiteral("a.jpg"), keptTextLines(kText),
                                           {QStringLiteral("<br>"), QStringLiteral("<br>"),
                                            kTextEndMarker, QStringLiteral("</body></html>")}));
        registry = std::make_unique<TForm2>();
        registry->Label1->setText(pupil);
        registry->Edit5->setText(page);
    }
    ~Workspace() {
        editor.reset();
        registry.reset();
        QDir::setCurrent(oldCurrent);
    }
    TForm1* open(TForm1::Opening opening = TForm1::Opening::NewPage) {
        editor.reset();
        editor = std::make_unique<TForm1>(registry->pupilContext(), nullptr, opening);
        return editor.get();
    }
    QString text() const { return readLinesIfExists(page).join(QLatin1Char('\n')); }
    QString css(int line) const { return lineAt(readLinesIfExists(pupil + kStyleSheetName), line); }
};

} // namespace

class TestEditorPronunciation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Dialogs::setTestMode(true);
        setEndProgramHook([] {});
        setRegistryOpener([](QWidget* owner) { return new TForm2(owner); });
        TForm1::setScreenSizeOverride(QSize(1920, 1080));
    }

    void oralSyllablesOnlyByPronunciation() {
        Workspace ws;
        TForm1* ed = ws.open();
        QCOMPARE(ed->CheckBoxPrononciation->objectName(), QStringLiteral("CheckBoxPrononciation"));
        QCOMPARE(ed->CheckBoxPrononciation->text(), QStringLiteral("Selon la prononciation"));
        QCOMPARE(ed->CheckBoxOrales->text(), QStringLiteral("Syllabes orales"));
        QVERIFY(!ed->CheckBoxPrononciation->isChecked() && ed->CheckBoxPrononciation->isEnabled());
        QVERIFY(!ed->CheckBoxOrales->isEnabled());
        ed->CheckBoxPrononciation->click();
        QVERIFY(ed->CheckBoxOrales->isEnabled());
        ed->CheckBoxOrales->click();
        QCOMPARE(readPupilChoices(ws.pupil).modes, kByPronunciation | kOralSyllables);
        ed->CheckBoxPrononciation->click();
        QVERIFY(!ed->CheckBoxOrales->isChecked() && !ed->CheckBoxOrales->isEnabled());
        QCOMPARE(readPupilChoices(ws.pupil).modes, MarkingModes(0));
    }

    // Each click marks the page shown again; unmarking gives the page
    // before any marking in one undo.
    void syllablesMarkedAgainAtOnce() {
        Workspace ws;
        const QString original = ws.text();
        TForm1* ed = ws.open();
        ed->CheckBox6->click();
        QVERIFY(ws.text().contains(QStringLiteral("ba-te-au")));
        QVERIFY(!ws.text().contains(QStringLiteral("PRONONCIATION")));
        ed->CheckBoxPrononciation->click();
        QVERIFY2(ws.text().contains(QStringLiteral(" Le ba-teau de la mon-ta-gne.")),
                 qPrintable(ws.text()));
        QVERIFY(ws.text().contains(QStringLiteral("<!--SYLLABES PRONONCIATION-->")));
        ed->CheckBoxOrales->click();
        QVERIFY(ws.text().contains(QStringLiteral(" Le ba-teau de la mon-tagne.")));
        QVERIFY(ws.text().contains(QStringLiteral("<!--SYLLABES PRONONCIATION ORALES-->")));
        QCOMPARE(ws.css(47), QStringLiteral("/*TIRET*/"));
        ed->CheckBoxPrononciation->click(); // back to the letter rules
        QVERIFY(ws.text().contains(QStringLiteral("ba-te-au")));
        QVERIFY(!ws.text().contains(QStringLiteral("PRONONCIATION")));
        ed->CheckBoxPrononciation->click();
        ed->CheckBox6->click();
        QCOMPARE(ws.text(), original);
        QCOMPARE(ws.css(47), QString());
        // Syllables in colour, ticked in the mode.
        ed->CheckBox2->click();
        QVERIFY(ws.text().contains(
            QStringLiteral("<FONT color=\"red\">ba</FONT><FONT color=\"green\">teau</FONT>")));
        QCOMPARE(ws.css(48), QStringLiteral("/*SYLLABE*/"));
    }

    void silentLettersByPronunciation() {
        Workspace ws;
        const QString original = ws.text();
        TForm1* ed = ws.open();
        ed->CheckBoxPrononciation->click();
        ed->CheckBox8->click();
        QVERIFY2(ws.text().contains(QStringLiteral(" Il-s jou-ent avec le cha-t.")),
                 qPrintable(ws.text()));
        QVERIFY(ws.text().contains(QStringLiteral("<!--MUETTES PRONONCIATION-->")));
        QCOMPARE(ws.css(47), QStringLiteral("/*MUET*/"));
        QVERIFY(!ws.text().contains(QStringLiteral("<FONT")));
        // Oral syllables are nothing to the silent letters.
        const QString marked = ws.text();
        ed->CheckBoxOrales->click();
        QCOMPARE(ws.text(), marked);
        // Back to the letter rules and to the engine, the page shown each time.
        ed->CheckBoxPrononciation->click();
        QVERIFY2(ws.text().contains(QStringLiteral(" Il-s jouent ave-c le cha--t.")),
                 qPrintable(ws.text()));
        ed->CheckBoxPrononciation->click();
        QVERIFY(ws.text().contains(QStringLiteral(" Il-s jou-ent avec le cha-t.")));
        ed->CheckBox8->click();
        QCOMPARE(ws.text(), original);
    }

    // While « Sons en couleurs » is on, both boxes wait; sentences in colour
    // and the sound field are not marked again.
    void otherMarkingsUnaffected() {
        Workspace ws;
        TForm1* ed = ws.open();
        ed->CheckBox9->click();
        const QString sentences = ws.text();
        ed->CheckBoxPrononciation->click();
        QCOMPARE(ws.text(), sentences);
        ed->Edit6->setText(QStringLiteral("ou"));
        const QString sound = ws.text();
        ed->CheckBoxOrales->click();
        QCOMPARE(ws.text(), sound);
        soundcolours::Choice choice;
        choice.silentLetters = true;
        ed->applySounds(choice);
        QVERIFY(!ed->CheckBoxPrononciation->isEnabled() && !ed->CheckBoxOrales->isEnabled());
        ed->applySounds(soundcolours::Choice{});
        QVERIFY(ed->CheckBoxPrononciation->isEnabled() && ed->CheckBoxOrales->isEnabled());
        // The sound choices and the mode share the pupil's file.
        ed->applySounds(choice);
        QCOMPARE(readPupilChoices(ws.pupil).modes, kByPronunciation | kOralSyllables);
        QVERIFY(readPupilChoices(ws.pupil).sounds.silentLetters);
    }

    // The mode is the pupil's for a new text, the page's own for a text
    // taken up again, and « Sauvegarder ces réglages » keeps it.
    void modeKeptAndReadBack() {
        Workspace ws(styleSheet(58, QStringLiteral("/*Syllabes tirets*/")));
        writeMarkingModes(ws.pupil, kByPronunciation | kOralSyllables);
        TForm1* ed = ws.open();
        QVERIFY(ed->CheckBox6->isChecked());
        QVERIFY(ed->CheckBoxPrononciation->isChecked() && ed->CheckBoxOrales->isChecked());
        QVERIFY(ws.text().contains(QStringLiteral(" Le ba-teau de la mon-tagne.")));

        // The pupil's mode changes; the page taken up keeps its own.
        writeMarkingModes(ws.pupil, 0);
        ed = ws.open(TForm1::Opening::SavedPage);
        QVERIFY(ed->CheckBox6->isChecked() && !ed->CheckBox8->isChecked());
        QVERIFY(ed->CheckBoxPrononciation->isChecked() && ed->CheckBoxOrales->isChecked());
        // Marked again by the letter rules, the page records no mode.
        ed->CheckBoxPrononciation->click();
        QVERIFY(!ws.text().contains(QStringLiteral("PRONONCIATION")));

        // Silent letters by pronunciation taken up: dashes of several letters.
        ed->CheckBoxPrononciation->click();
        ed->CheckBox8->click();
        ed = ws.open(TForm1::Opening::SavedPage);
        QVERIFY(ed->CheckBox8->isChecked() && !ed->CheckBox6->isChecked());
        QVERIFY(ed->CheckBoxPrononciation->isChecked());

        ed->CheckBoxOrales->click();
        ed->Button1->click();
        QCOMPARE(readPupilChoices(ws.pupil).modes, kByPronunciation | kOralSyllables);
        QVERIFY(readLinesIfExists(ws.pupil + kSoundChoiceFile)
                    .contains(QStringLiteral("prononciation=1")));
    }
};

QTEST_MAIN(TestEditorPronunciation)
#include "tst_editor_pronunciation.moc"
