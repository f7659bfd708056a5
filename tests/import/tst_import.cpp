/*
 * Drives the import form the way a teacher would and compares the resulting files, messages and
 * controls with literal expectations. Each test gets a new temporary workspace holding a stock of
 * cards, page templates and an empty pupil folder, together with a registry form that supplies the
 * pupil to the forms under test. Dialogs run in test mode: answers are queued before the click
 * that uses them, and the messages and prompts are read back afterwards. Most saves go through one
 * helper that queues card, title and, for a page already there, consent to replace it. The last
 * tests go below the form, to the staged writing of files and the matching of links in the table
 * of contents.
 */
#include "common/dialogs.h"
#include "common/textfile.h"
#include "maitre/import/importfiles.h"
#include "maitre/import/stagedfiles.h"
#include "maitre/import/unit3.h"
#include "maitre/registry/unit2.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "tests/support/smalldisk.h"
#include "tests/support/testfiles.h"
#include <memory>

using namespace orvane;

namespace {

// The fields are joined by underscores: surname, first name and e-mail. The same string also names
// the pupil folder built in init().
const QString kIdentity = QStringLiteral("Dupont_Jean_jean@x.fr");
// Shown before the title dialog, so it is expected even when that dialog is then cancelled. Tests
// that reach the title step find it in the list of messages, ahead of any error.
const QString kTitleMessage = QStringLiteral("il faut tapper un titre pour ce nouveau text");
const QStringList kShownTexts{"B.html", "A.html"};
// Shown when the chosen card's path is already in ListeImages.txt. The card dialog then comes
// back, and the title is not asked until another card is accepted.
const QString kUsedMessage = QStringLiteral("Choisis une autre image celle est déja utilisée");
// The five lines every page is expected to start with; init() writes them as entete.html. Tests
// use kHead.size() as an offset: in a text's page, index 5 is the picture line and index 6 the
// first line of the text.
const QStringList kHead{"<html>", "<head><link rel=\"stylesheet\" href=\"style.css\"></head>",
                        "<body>", "\t\t\t<p> <span style=\"background-color:#ffffff;\" >",
                        "<!--DEBUT-->"};
// The three closing lines, written as FinFichier.html in the reserve. A table of contents page
// with two entries therefore has 5 + 2 + 3 = 10 lines.
const QStringList kFoot{"</span></p>", "<!--FIN-->", "</body></html>"};

// QVERIFY returns from the function it stands in, so this helper has to return void, and a failed
// write ends the helper rather than the calling test. Different colours give the cards different
// bytes, which lets tests tell by content which card became a logo.
void makePicture(const QString& path, QColor colour) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "JPG"));
}

// An entry as the import form writes it: the title shown as typed.
QString entry(const QString& title) {
    return tocEntryLine(title + ".jpg", title + ".html", title);
}

// Every file of a folder, hidden ones included, with its bytes.
QMap<QString, QByteArray> folderFiles(const QString& folder) {
    // The folder must end with a slash, because each name is appended to it directly. Comparing
    // two of these maps shows an added, removed or altered file at once, and with hidden files
    // included a forgotten work file shows up too.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, bytesOf(folder + name));
    return files;
}

// Looks a control up by its object name and stops the whole run if there is none of that type.
// Going on with a null pointer would crash later, with nothing to say which name was wrong.
template <typename W> W* child(QWidget* form, const char* name) {
    W* w = form->findChild<W*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

} // namespace

// Every private slot is one test, and a slot whose name ends in _data supplies the rows for the
// slot of the same name. The members are rebuilt by init() before each test and each row, so no
// test depends on files or forms left by another.
class TestImport : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> ws;
    std::unique_ptr<TForm2> registry;
    // Ends with a slash, as cards does, because tests append file names directly to both.
    QString pupil;
    QString cards;

    // A fresh form, owned by the registry, shown offscreen.
    TForm3* openForm() {
        // The pupil's details are handed over when the form is built, so a test that changes the
        // registry has to do so before calling this.
        auto* form = new TForm3(registry.get(), registry->pupilContext());
        form->show();
        return form;
    }

    // Step 2 with a card of the stock and a title answered in advance; a
    // page of that title is replaced.
    void save(TForm3* form, const QString& card, const QString& title,
              const QString& text = QStringLiteral("Il était une fois.")) {
        // The text goes in first because its arrival is what makes Button1 visible for the click
        // below.
        form->Memo1->setPlainText(text);
        // Answers are used in the order they are queued: the card dialog comes first, then the
        // title dialog. A value with a slash is taken as a full path, which lets a test choose a
        // picture outside the stock; a bare name such as carte1.jpg is looked for in the stock.
        Dialogs::queueAnswer(card.contains('/') ? card : cards + card);
        Dialogs::queueAnswer(pupil + title);
        // The question is only asked when the title's page exists, so consent is queued in that
        // case alone. The path comes from titleNames() because the file name can differ from the
        // typed title: "x<y" is stored as x_y.html.
        if (QFile::exists(titleNames(pupil + title).pagePath))
            Dialogs::queueQuestionAnswer(true);
        QTest::mouseClick(child<QPushButton>(form, "Button1"), Qt::LeftButton);
    }

    QStringList tocPageEntries() {
        // Takes off the template lines at both ends and leaves the entries: a page of 10 lines
        // gives mid(5, 10 - 5 - 3), which is two entries.
        const QStringList page = readLines(pupil + "_Tablematieres.html");
        return page.mid(kHead.size(), page.size() - kHead.size() - kFoot.size());
    }

private slots:
    // Builds the workspace from nothing: first the reserve with its templates and cards, then the
    // pupil folder, then the registry that points to it. The pupil folder starts empty, so a test
    // can take any file found there as the work of the code it called.
    void init() {
        ws = std::make_unique<QTemporaryDir>();
        // Relative paths, such as the one given to Edit10 below, now resolve inside the temporary
        // folder and not where the tests were started.
        QVERIFY(QDir::setCurrent(ws->path()));
        const QString reserve = ws->path() + "/reserve/";
        cards = reserve + "Cartes/";
        QVERIFY(QDir().mkpath(cards));
        QStringList css;
        // Sixty distinct lines make a shortened copy of the style sheet visible, since
        // wholeSaveWritesEveryFile counts them in the pupil folder.
        for (int n = 1; n <= 60; ++n)
            css << QStringLiteral("/* ligne %1 */").arg(n);
        writeLines(reserve + "style.css", css);
        writeLines(reserve + "entete.html", kHead);
        writeLines(reserve + "FinFichier.html", kFoot);
        makePicture(reserve + "fond.jpg", Qt::yellow);
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::gray};
        for (int i = 0; i < colours.size(); ++i)
            makePicture(cards + QStringLiteral("carte%1.jpg").arg(i + 1), colours.at(i));

        // The class folder sits in the workspace beside the reserve, and the last folder bears the
        // pupil's identity.
        pupil = ws->path() + "/LYON_ECOLE_CM1/lecteurs/" + kIdentity + "/";
        QVERIFY(QDir().mkpath(pupil));
        registry = std::make_unique<TForm2>();
        registry->Label1->setText(pupil);
        registry->showPupil(kIdentity, registry->Label1->text());
        registry->Edit3->setText("CM1");
        registry->Edit10->setText("../Quenela_LYON_ECOLE_CM1/" + kIdentity + "/");
        Dialogs::setTestMode(true);
    }
    // The order matters. The registry goes first and takes its forms with it while their folders
    // still exist; then the current directory moves out of the workspace, since some systems
    // refuse to remove a folder that is in use as the current one.
    void cleanup() {
        registry.reset();
        QDir::setCurrent(QDir::tempPath());
        ws.reset();
    }

    // Each row gives an identity and the four fields expected from it. The third is CM1 in every
    // row because the class is read from the registry's Edit3, even where the identity carries a
    // class of its own, such as CE2.
    void startUpSplitsTheIdentity_data() {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QStringList>("edits"); // Edit1 .. Edit4
        QTest::newRow("surname, first name, e-mail")
            << kIdentity << QStringList{"Dupont", "Jean", "CM1", "jean@x.fr"};
        QTest::newRow("four fields: the class comes from the registry")
            << "Dupont_Jean_CE2_jean@x.fr" << QStringList{"Dupont", "Jean", "CM1", "jean@x.fr"};
        QTest::newRow("e-mail holding a _")
            << "Dupont_Jean_jean_d@x.fr" << QStringList{"Dupont", "Jean", "CM1", "d@x.fr"};
        // A last field without @ is not accepted as an address, and Edit4 stays empty instead of
        // showing it.
        QTest::newRow("third field without @")
            << "Dupont_Jean_sansmail" << QStringList{"Dupont", "Jean", "CM1", ""};
        // 35 letters go in and 30 are expected back, which fixes the limit on the surname field.
        QTest::newRow("surname cut to 30")
            << QString(35, 'N') + "_Jean_j@x.fr"
            << QStringList{QString(30, 'N'), "Jean", "CM1", "j@x.fr"};
        // The split cannot tell a space folded into an underscore from a separator: "Le Bris"
        // gives Le as the surname and Bris as the first name, and Anne is not shown.
        QTest::newRow("folded space in the surname")
            << "Le_Bris_Anne_a@x.fr" << QStringList{"Le", "Bris", "CM1", "a@x.fr"};
    }
    void startUpSplitsTheIdentity() {
        QFETCH(QString, identity);
        QFETCH(QStringList, edits);
        // Replaces the identity set by init() before the form is opened, while the folder in
        // Label1 stays the same. That is why Label2 and Edit6 are still compared with the pupil
        // folder in every row.
        registry->showPupil(identity, registry->Label1->text());
        TForm3* form = openForm();
        const QStringList shown{
            child<QLineEdit>(form, "Edit1")->text(), child<QLineEdit>(form, "Edit2")->text(),
            child<QLineEdit>(form, "Edit3")->text(), child<QLineEdit>(form, "Edit4")->text()};
        QCOMPARE(shown, edits);
        QCOMPARE(child<QLabel>(form, "Label2")->text(), pupil);
        QCOMPARE(child<QLabel>(form, "Label3")->text(), "ELEVE ACTUEL : " + identity);
        QCOMPARE(child<QLineEdit>(form, "Edit5")->text(), QStringLiteral("TexteAlire.html"));
        QCOMPARE(child<QLineEdit>(form, "Edit6")->text(), pupil);
        QCOMPARE(child<QLineEdit>(form, "Edit7")->text(), registry->Edit10->text());
        QVERIFY(!form->MiseEnPage);
    }

    // Follows the controls through the steps: paste, then save, then what comes after a save.
    // Button2 and Button3 are checked once, at the start, as they are already available when there
    // is no text.
    void stepButtonsFollowTheText() {
        TForm3* form = openForm();
        // Gives one digit per control, in the order of the list, so a whole state fits in one
        // comparison. "10000" means that only Button7 shows, "01000" only Button1, and "00111" the
        // three controls that follow a save.
        auto visible = [form] {
            QString s;
            for (const char* name : {"Button7", "Button1", "Button6", "Button5", "Label9"})
                s += form->findChild<QWidget*>(name)->isVisible() ? '1' : '0';
            return s;
        };
        QCOMPARE(visible(), QStringLiteral("10000"));
        QVERIFY(child<QPushButton>(form, "Button2")->isVisible());
        QVERIFY(child<QPushButton>(form, "Button3")->isVisible());

        QGuiApplication::clipboard()->setText("Bonjour");
        QTest::mouseClick(child<QPushButton>(form, "Button7"), Qt::LeftButton);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("Bonjour"));
        QCOMPARE(visible(), QStringLiteral("01000"));

        form->Memo1->clear(); // clearing does not hide step 2 again
        QCOMPARE(visible(), QStringLiteral("01000"));

        save(form, "carte1.jpg", "A");
        QCOMPARE(visible(), QStringLiteral("00111"));
    }

    void typingShowsStepTwoWithoutTakingTheKeyboard() {
        TForm3* form = openForm();
        // A widget only has the keyboard focus when its window is active, so without this line the
        // hasFocus() check at the end could fail even if the form behaved well.
        QApplication::setActiveWindow(form);
        form->Memo1->setFocus();
        QTest::keyClicks(form->Memo1, "Le");
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("Le"));
        QVERIFY(form->Button1->isVisible());
        QVERIFY(!form->Button7->isVisible());
        QVERIFY(form->Memo1->hasFocus());
    }

    // Cutting, copying and pasting back must leave the text unchanged and the selection on the
    // clipboard. Positions 3 to 8 of "le petit loup" cover the five letters of "petit".
    void cutCopyPasteKeepsTheTextAndFillsTheClipboard() {
        TForm3* form = openForm();
        form->Memo1->setPlainText("le petit loup");
        QTextCursor cursor = form->Memo1->textCursor();
        cursor.setPosition(3);
        cursor.setPosition(8, QTextCursor::KeepAnchor);
        form->Memo1->setTextCursor(cursor);
        QTest::mouseClick(child<QPushButton>(form, "Button2"), Qt::LeftButton);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("le petit loup"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("petit"));
    }

    void documentIsOpenedWithItsProgramOnlyWhenChosen() {
        TForm3* form = openForm();
        // The list is read through the class and not through this form, so documents opened
        // earlier may already be in it. Comparing with the count taken here works whatever it
        // held.
        const qsizetype before = TForm3::documentsOpened().size();
        Dialogs::queueCancel();
        QTest::mouseClick(child<QPushButton>(form, "Button3"), Qt::LeftButton);
        QCOMPARE(TForm3::documentsOpened().size(), before);
        Dialogs::queueAnswer(ws->path() + "/conte.odt");
        QTest::mouseClick(child<QPushButton>(form, "Button3"), Qt::LeftButton);
        QCOMPARE(TForm3::documentsOpened().last(), ws->path() + "/conte.odt");
    }

    // The reference case for a save: one text, one card, and every file and shared field that
    // should result. Later tests check single departures from it.
    void wholeSaveWritesEveryFile() {
        TForm3* form = openForm();
        const QByteArray card = bytesOf(cards + "carte2.jpg");
        // The blank line and the lone space at the end are there to be dropped: the text file must
        // hold one line ended by CR LF, and the page one line ended by <br>.
        save(form, "carte2.jpg", "Le loup", "Une phrase.\n\n ");

        QCOMPARE(Dialogs::shownMessages(), QStringList{kTitleMessage});
        QCOMPARE(bytesOf(pupil + "Le loup.txt"), QByteArray("Une phrase.\r\n"));
        const QStringList body{"<img src=\"Le%20loup.jpg\"  width=\"70\" height= \"70\">",
                               "Une phrase.<br>"};
        QCOMPARE(readLines(pupil + "Le loup.html"), kHead + body + kFoot);
        QCOMPARE(bytesOf(pupil + "Le loup.jpg"), card);
        // A card from the stock is moved, not copied. It must be gone from the stock, must not lie
        // in the pupil folder under its old name, and must be listed in ListeImages.txt under its
        // original path so that it can be refused next time.
        QVERIFY(!QFile::exists(cards + "carte2.jpg"));
        QVERIFY(!QFile::exists(pupil + "carte2.jpg"));
        QCOMPARE(readLines(pupil + "ListeImages.txt"), QStringList{cards + "carte2.jpg"});
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"), QStringList{entry("Le loup")});
        QCOMPARE(readLines(pupil + "_Tablematieres.html"),
                 kHead + QStringList{entry("Le loup")} + kFoot);
        // Other tests build their expected entries with the same function the form relies on, so a
        // change in its output would go unnoticed there. This literal fixes the format, including
        // the space after src=", which the picture line of a text's page does not have.
        QCOMPARE(entry("Le loup"),
                 QStringLiteral("<img src=\" Le%20loup.jpg\"  width=\"70\" height= \"70\"><a "
                                "href=\"Le%20loup.html\"> Le loup</a><br>"));
        // Templates copied from the reserve, line by line and byte for byte.
        QCOMPARE(readLines(pupil + "style.css").size(), 60);
        QCOMPARE(bytesOf(pupil + "fond.jpg"), bytesOf(ws->path() + "/reserve/fond.jpg"));
        // Shared state for the layout editor.
        QCOMPARE(registry->Edit5->text(), pupil + "Le loup.html");
        QCOMPARE(registry->Edit6->text(), pupil);
        QCOMPARE(form->Edit5->text(), pupil + "Le loup.html");
        QCOMPARE(form->NomImage, QStringLiteral("Le loup.jpg"));
    }

    // "conte.html" and "conte" are the same title. The second save must find the page of the
    // first, which makes the helper queue the consent, and must leave one entry rather than two.
    void titleWithOrWithoutExtensionGivesTheSameFiles() {
        TForm3* form = openForm();
        save(form, "carte1.jpg", "conte.html");
        QVERIFY(QFile::exists(pupil + "conte.html"));
        QVERIFY(QFile::exists(pupil + "conte.txt"));
        QVERIFY(QFile::exists(pupil + "conte.jpg"));
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"), QStringList{entry("conte")});
        save(form, "carte3.jpg", "conte");
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"), QStringList{entry("conte")});
    }

    void existingTemplatesAreLeftAlone() {
        writeLines(pupil + "style.css", {"/* réglages de l'élève */"});
        save(openForm(), "carte1.jpg", "A");
        QCOMPARE(readLines(pupil + "style.css"), QStringList{"/* réglages de l'élève */"});
    }

    // The text list runs from oldest to newest and the page from newest to oldest. Saving A again
    // takes its entry out and adds it at the end: A, B, C becomes B, C, A in the list and A, C, B
    // on the page. Memo2 shows the order of the list.
    void tableOfContentsOrder() {
        TForm3* form = openForm();
        save(form, "carte1.jpg", "A");
        save(form, "carte2.jpg", "B");
        save(form, "carte3.jpg", "C");
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"),
                 (QStringList{entry("A"), entry("B"), entry("C")}));
        QCOMPARE(tocPageEntries(), (QStringList{entry("C"), entry("B"), entry("A")}));
        save(form, "carte4.jpg", "A");
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"),
                 (QStringList{entry("B"), entry("C"), entry("A")}));
        QCOMPARE(tocPageEntries(), (QStringList{entry("A"), entry("C"), entry("B")}));
        QCOMPARE(form->Memo2->toPlainText().split('\n'),
                 (QStringList{entry("B"), entry("C"), entry("A")}));
    }

    // Entries are matched on the whole page name. "loup.html" is also the end of "Le loup.html",
    // so a comparison of endings would remove the wrong entry when "loup" is saved.
    void savingATitleKeepsTitlesThatEndLikeIt() {
        TForm3* form = openForm();
        save(form, "carte1.jpg", "Le loup");
        save(form, "carte2.jpg", "loup");
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"),
                 (QStringList{entry("Le loup"), entry("loup")}));
        QCOMPARE(tocPageEntries(), (QStringList{entry("loup"), entry("Le loup")}));
        save(form, "carte3.jpg", "Le loup");
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"),
                 (QStringList{entry("loup"), entry("Le loup")}));
    }

    // Only entries linking to the saved page give way, so the heading survives and A's entry is
    // renewed after it. The blank line is expected on the page, between the two, but not in the
    // text list.
    void linesWithoutALinkStayInTheList() {
        writeLines(pupil + "_Tablematieres.txt", {"<p>Mes textes</p>", "", entry("A")});
        save(openForm(), "carte1.jpg", "A");
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"),
                 (QStringList{"<p>Mes textes</p>", entry("A")}));
        QCOMPARE(tocPageEntries(), (QStringList{entry("A"), "", "<p>Mes textes</p>"}));
    }

    void aUsedCardIsRefusedUntilAnotherIsChosen() {
        TForm3* form = openForm();
        const QByteArray first = bytesOf(cards + "carte1.jpg");
        save(form, "carte1.jpg", "A");
        // The first save moved the card away, so the file is made again at the same path but in
        // another colour. The refusal must therefore come from the path recorded in
        // ListeImages.txt, and the bytes of A.jpg show that the first logo was not overwritten.
        makePicture(cards + "carte1.jpg", Qt::black); // the same card put back in the stock
        // Turning test mode on again starts a fresh record, so the counts below leave out the
        // first save.
        Dialogs::setTestMode(true);

        form->Memo1->setPlainText("Deux.");
        Dialogs::queueAnswer(cards + "carte1.jpg");
        Dialogs::queueAnswer(cards + "carte2.jpg");
        Dialogs::queueAnswer(pupil + "B");
        form->Button1Click();
        QCOMPARE(Dialogs::shownMessages(), (QStringList{kUsedMessage, kTitleMessage}));
        // Three prompts: the refused card, the accepted card and the title.
        QCOMPARE(Dialogs::askedPrompts().size(), 3);
        QVERIFY(QFile::exists(cards + "carte1.jpg"));
        QCOMPARE(bytesOf(pupil + "A.jpg"), first);
        QCOMPARE(readLines(pupil + "ListeImages.txt"),
                 (QStringList{cards + "carte1.jpg", cards + "carte2.jpg"}));

        // Letter case counts: a path differing only by case is another picture.
        appendLines(pupil + "ListeImages.txt", {cards + "CARTE3.jpg"});
        Dialogs::clearShownMessages();
        save(form, "carte3.jpg", "C");
        QCOMPARE(Dialogs::shownMessages(), QStringList{kTitleMessage});
    }

    void cancellingAfterARefusedCardLeavesEverythingAsItWas() {
        TForm3* form = openForm();
        save(form, "carte1.jpg", "A");
        makePicture(cards + "carte1.jpg", Qt::black);
        Dialogs::setTestMode(true);
        // With no answer left in the queue, the second card dialog counts as cancelled. The title
        // step is never reached, so its notice is not among the messages.
        Dialogs::queueAnswer(cards + "carte1.jpg"); // then no answer: cancel
        form->Button1Click();
        QCOMPARE(Dialogs::shownMessages(), QStringList{kUsedMessage});
        QCOMPARE(readLines(pupil + "ListeImages.txt").size(), 1);
        QVERIFY(QFile::exists(cards + "carte1.jpg"));
    }

    void cancelledTitleWritesNoText() {
        TForm3* form = openForm();
        form->Memo1->setPlainText("Texte");
        Dialogs::queueAnswer(cards + "carte1.jpg");
        Dialogs::queueCancel();
        form->Button1Click();
        QCOMPARE(Dialogs::shownMessages(), QStringList{kTitleMessage});
        // Nothing written before the title is settled: the card stays in the stock.
        QVERIFY(QDir(pupil).entryList(QDir::Files).isEmpty());
        QVERIFY(QFile::exists(cards + "carte1.jpg"));
        QVERIFY(registry->Edit5->text().isEmpty());
        QCOMPARE(registry->Edit6->text(), pupil);
        QVERIFY(form->Button1->isVisible());
        QVERIFY(!form->Button6->isVisible());
    }

    // A title whose page exists is only replaced when the teacher says so;
    // « Non » asks for another title, and a cancel there leaves the disk as
    // it was before the save began.
    void takenTitleAsksFirst_data() {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("secondTitle"); // after « Non »; empty: cancelled
        QTest::addColumn<QString>("savedAs");     // empty: nothing saved
        QTest::newRow("Oui") << true << QString() << "Le loup";
        QTest::newRow("Non, then cancelled") << false << QString() << QString();
        QTest::newRow("Non, then another title") << false << "Le loup 2"
                                                 << "Le loup 2";
    }
    void takenTitleAsksFirst() {
        QFETCH(bool, replace);
        QFETCH(QString, secondTitle);
        QFETCH(QString, savedAs);
        // The first text is saved normally and the folder recorded, file by file, before a second
        // form tries the same title with another card.
        TForm3* form = openForm();
        save(form, "carte1.jpg", "Le loup", "Premier texte.");
        QStringList before = QDir(pupil).entryList(QDir::Files);
        before.sort();
        QVERIFY(before.contains("ListeImages.txt") && before.contains("_Tablematieres.txt"));
        QMap<QString, QByteArray> disk;
        for (const QString& name : before)
            disk[name] = bytesOf(pupil + name);
        const QByteArray card = bytesOf(cards + "carte2.jpg");
        Dialogs::clearShownMessages();

        TForm3* second = openForm();
        second->Memo1->setPlainText("Second texte.");
        Dialogs::queueAnswer(cards + "carte2.jpg");
        Dialogs::queueAnswer(pupil + "Le loup");
        // This answers the question about replacing. With « Non » the title dialog opens again and
        // takes the next queued answer, or is cancelled if there is none.
        Dialogs::queueQuestionAnswer(replace);
        if (!secondTitle.isEmpty())
            Dialogs::queueAnswer(pupil + secondTitle);
        second->Button1Click();
        QCOMPARE(Dialogs::shownMessages(),
                 (QStringList{kTitleMessage, "Un texte porte déjà ce titre. Le remplacer ?"}));
        // The prompts of the first save are still counted, since only the messages were cleared.
        // Two for that save and two for this one make 4, and the title asked a second time makes
        // 5. The question about replacing is not counted as a prompt.
        QCOMPARE(Dialogs::askedPrompts().size(),
                 replace ? 4 : 5); // the title asked again after « Non »

        if (savedAs.isEmpty()) {
            QStringList files = QDir(pupil).entryList(QDir::Files);
            files.sort();
            QCOMPARE(files, before);
            for (const QString& name : before)
                QVERIFY2(bytesOf(pupil + name) == disk[name], qPrintable(name));
            QCOMPARE(bytesOf(cards + "carte2.jpg"), card);
            QVERIFY(second->Button1->isVisible());
            return;
        }
        // The filter would also catch "Premier texte.<br>", so a single match proves that the new
        // text took the place of the old one and was not added to it.
        QCOMPARE(readLines(pupil + savedAs + ".html").filter("texte.<br>"),
                 QStringList{"Second texte.<br>"});
        QCOMPARE(bytesOf(pupil + savedAs + ".jpg"), card);
        QVERIFY(!QFile::exists(cards + "carte2.jpg"));
        QCOMPARE(readLines(pupil + "ListeImages.txt"),
                 (QStringList{cards + "carte1.jpg", cards + "carte2.jpg"}));
        if (!replace) // the first text is untouched
            QCOMPARE(bytesOf(pupil + "Le loup.html"), disk["Le loup.html"]);
        QCOMPARE(readLines(pupil + "_Tablematieres.txt").last(), entry(savedAs));
        QVERIFY(second->Button6->isVisible());
    }

    void noTextNoSave() {
        TForm3* form = openForm();
        form->Button1Click();
        QCOMPARE(Dialogs::shownMessages(),
                 QStringList{"Vous n'avez pas collé de texte dans la fenêtre"});
        QVERIFY(Dialogs::askedPrompts().isEmpty());
    }

    // Covers characters that the single-byte Windows code page cannot hold. In the page they
    // become numeric entities, the arrow giving &#8594;, while ê and the curly apostrophe are kept
    // as characters.
    void pastedCharactersOutsideTheCodePage() {
        save(openForm(), "carte1.jpg", "A",
             QStringLiteral(
                 "Le loup \u2192 la for\u00eat \ufb01ne\u202fici \u2019ok\u2019 \U0001F43A"));
        const QStringList page = readLines(pupil + "A.html");
        // Read as raw bytes to check the encoding itself: ê must be the single byte EA. The escape
        // ends there because the t that follows is not a hexadecimal digit.
        QCOMPARE(bytesOf(pupil + "A.html").contains("Le loup &#8594; la for\xeat"), true);
        // The wolf takes two UTF-16 units in the string and must still give one entity, &#128058;,
        // not one for each half. The index passes over the template head and the picture line.
        QCOMPARE(
            page.at(kHead.size() + 1),
            QStringLiteral(
                "Le loup &#8594; la for\u00eat &#64257;ne&#8239;ici \u2019ok\u2019 &#128058;<br>"));
        // Plain text has no entities, so each character is replaced by the nearest thing
        // available: the joined fi becomes two letters, the narrow space an ordinary one, and the
        // arrow and the wolf one question mark each.
        QCOMPARE(bytesOf(pupil + "A.txt"),
                 QByteArray("Le loup ? la for\xeat fine ici \x92ok\x92 ?\r\n"));
    }

    // Titles with signs: files under one safe name, the table of contents
    // showing the title as typed, link addresses percent-encoded.
    void titlesAsTyped_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file"); // without its extension
        QTest::addColumn<QString>("entry");
        // Three forms of one title: the file name has _ for the question mark, the link is that
        // file name percent-encoded, and the visible text keeps the question mark.
        QTest::newRow("question mark")
            << "Qui a peur du loup ?"
            << "Qui a peur du loup _"
            << "<img src=\" Qui%20a%20peur%20du%20loup%20_.jpg\"  width=\"70\" height= \"70\"><a "
               "href=\"Qui%20a%20peur%20du%20loup%20_.html\"> Qui a peur du loup ?</a><br>";
        // The hash is allowed in a file name but must be written %23 in the link, or a browser
        // would take the rest as a position within the page. The è is encoded from its two UTF-8
        // bytes, C3 A8.
        QTest::newRow("hash")
            << "Poème #2"
            << "Poème #2"
            << "<img src=\" Po%C3%A8me%20%232.jpg\"  width=\"70\" height= \"70\"><a "
               "href=\"Po%C3%A8me%20%232.html\"> Poème #2</a><br>";
        // The ampersand is escaped differently in each place: %26 in the addresses and &amp; in
        // the visible text. The apostrophe is encoded in the addresses only.
        QTest::newRow("quotes and ampersand")
            << "Le « loup » & l'agneau"
            << "Le « loup » & l'agneau"
            << "<img src=\" Le%20%C2%AB%20loup%20%C2%BB%20%26%20l%27agneau.jpg\"  width=\"70\" "
               "height= \"70\"><a href=\"Le%20%C2%AB%20loup%20%C2%BB%20%26%20l%27agneau.html\"> Le "
               "« loup » &amp; l'agneau</a><br>";
        QTest::newRow("less than") << "x<y"
                                   << "x_y"
                                   << "<img src=\" x_y.jpg\"  width=\"70\" height= \"70\"><a "
                                      "href=\"x_y.html\"> x&lt;y</a><br>";
    }
    void titlesAsTyped() {
        QFETCH(QString, title);
        QFETCH(QString, file);
        // This local variable hides the entry() helper for the rest of the test, so expectations
        // come from the literals in the table and not from the function that builds entries.
        QFETCH(QString, entry);
        TForm3* form = openForm();
        save(form, "carte1.jpg", title);
        QCOMPARE(Dialogs::shownMessages(), QStringList{kTitleMessage});
        for (const char* extension : {".html", ".txt", ".jpg"})
            QVERIFY2(QFile::exists(pupil + file + extension), extension);
        QCOMPARE(form->Edit5->text(), pupil + file + ".html");
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"), QStringList{entry});
        QCOMPARE(tocPageEntries(), QStringList{entry});
        // The picture line comes directly after the template head. Its address is encoded like
        // those in the table of contents but has no space before the file name.
        const QString logo = readLines(pupil + file + ".html").at(kHead.size());
        QCOMPARE(logo, "<img src=\"" + QUrl::toPercentEncoding(file + ".jpg", "@") +
                           "\"  width=\"70\" height= \"70\">");
        // Saved again: the entry is replaced, not doubled.
        save(form, "carte2.jpg", title);
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"), QStringList{entry});
        QCOMPARE(tocPageEntries(), QStringList{entry});
    }

    // What is pasted is shown, never taken as markup.
    void pastedMarkupIsShownAsText() {
        // The last line already holds entities. Their ampersands must be escaped once more, giving
        // &amp;amp;, so that the reader sees exactly what was pasted.
        const QString text = QStringLiteral("x < y et a<b & c > d\n"
                                            "<script>document.title='X'</script>\n"
                                            "&amp; reste &amp;");
        save(openForm(), "carte1.jpg", "A", text);
        const QStringList page = readLines(pupil + "A.html");
        QCOMPARE(page.mid(kHead.size() + 1, 3),
                 (QStringList{"x &lt; y et a&lt;b &amp; c &gt; d<br>",
                              "&lt;script&gt;document.title='X'&lt;/script&gt;<br>",
                              "&amp;amp; reste &amp;amp;<br>"}));
        // The plain-text copy keeps the text as pasted.
        QCOMPARE(readLines(pupil + "A.txt"), text.split('\n'));
    }

    // The texts of the table of contents, as « Reprendre un texte » offers
    // them: an entry written before, showing its page's file name, gives
    // the same title as one showing the title.
    void savedTextsReadBothForms() {
        for (const char* name : {"Le loup.html", "Qui a peur _.html", "conte.html.html"})
            writeLines(pupil + name, {"<html>"});
        // Four entries for three pages. The second shows a file name, so its .html is taken off,
        // giving "Qui a peur ?". The third shows "conte.html" for the page conte.html.html, so
        // there .html belongs to the title and must stay.
        writeLines(pupil + "_Tablematieres.txt",
                   {tocEntryLine("Le loup.jpg", "Le loup.html"),
                    tocEntryLine("x.jpg", "Qui a peur _.html", "Qui a peur ?.html"),
                    tocEntryLine("x.jpg", "conte.html.html", "conte.html"),
                    tocEntryLine("Le loup.jpg", "Le loup.html", "Le loup")});
        QStringList titles;
        for (const SavedText& text : savedTexts(pupil))
            titles << text.title;
        // The newest entry comes first, the reverse of the file's order, and the two entries for
        // the same page are both returned.
        QCOMPARE(titles, (QStringList{"Le loup", "conte.html", "Qui a peur ?", "Le loup"}));
    }

    // An entry written before link addresses were encoded still gives way.
    void olderEntryOfTheSameTitleIsReplaced() {
        // Here the address has plain spaces where a new entry has %20. It must be recognised as
        // the same page all the same; the new entry then goes to the end, after A.
        const QString older = "<img src=\" Le loup.jpg\"  width=\"70\" height= \"70\"><a "
                              "href=\"Le loup.html\"> Le loup.html</a><br>";
        writeLines(pupil + "_Tablematieres.txt", {older, entry("A")});
        save(openForm(), "carte1.jpg", "Le loup");
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"),
                 (QStringList{entry("A"), entry("Le loup")}));
    }

    void emptyTitleWritesNoText() {
        TForm3* form = openForm();
        // Once the extension is taken off nothing is left of this title, so the save must stop
        // before it creates a file called .html or a table of contents.
        save(form, "carte1.jpg", ".html");
        QCOMPARE(Dialogs::lastMessage(),
                 QStringLiteral("Le titre est vide : le texte n'est pas enregistré. Recommence "
                                "l'étape 2."));
        QVERIFY(!QFile::exists(pupil + ".html"));
        QVERIFY(!QFile::exists(pupil + "_Tablematieres.txt"));
    }

    // Moving is only for cards of the stock. A photo from another folder is copied, so the
    // original must still exist and have the same bytes as the logo.
    void picturesFromElsewhereStayWhereTheyAre() {
        const QString photo = ws->path() + "/photos/vacances.jpg";
        QVERIFY(QDir().mkpath(ws->path() + "/photos"));
        makePicture(photo, Qt::darkGreen);
        save(openForm(), photo, "A");
        QVERIFY(QFile::exists(photo));
        QCOMPARE(bytesOf(pupil + "A.jpg"), bytesOf(photo));
    }

    void cardNamedLikeTheTitleOrAnOldLogo() {
        makePicture(cards + "loup.jpg", Qt::darkBlue);
        const QByteArray loup = bytesOf(cards + "loup.jpg");
        TForm3* form = openForm();
        // The card and the logo have the same file name here, in two different folders. The logo
        // must still receive the card's bytes.
        save(form, "loup.jpg", "loup");
        QCOMPARE(bytesOf(pupil + "loup.jpg"), loup);
        // A card named like an earlier text's logo does not overwrite it.
        makePicture(cards + "A.jpg", Qt::darkRed);
        save(form, "carte1.jpg", "A");
        const QByteArray logoA = bytesOf(pupil + "A.jpg");
        // The card's own name is that of the logo belonging to text A. It has to reach B.jpg
        // without passing through A.jpg in the pupil folder, or the earlier text would lose its
        // picture.
        save(form, "A.jpg", "B");
        QCOMPARE(bytesOf(pupil + "A.jpg"), logoA);
        QVERIFY(bytesOf(pupil + "B.jpg") != logoA);
    }

    void missingReserveTemplateIsReported() {
        // The pupil folder is still empty, so the save needs this template from the reserve and
        // has to fail. The notice about the title and the error naming the file make the two
        // messages.
        QFile::remove(ws->path() + "/reserve/FinFichier.html");
        TForm3* form = openForm();
        save(form, "carte1.jpg", "A");
        QCOMPARE(Dialogs::shownMessages().size(), 2);
        QVERIFY(Dialogs::lastMessage().contains("FinFichier.html"));
        QVERIFY(!QFile::exists(pupil + "A.html"));
        QVERIFY(!form->Button6->isVisible());
    }

    void publishingStepMessages() {
        TForm3* form = openForm();
        form->Button5Click();
        const QStringList shown = Dialogs::shownMessages();
        QVERIFY(shown.size() >= 2);
        QCOMPARE(
            shown.at(0),
            QStringLiteral("Vous avez choisi de réutiliser une mise en page d'un texte prcédent"));
        QVERIFY(shown.at(1).startsWith("Ceci permet au lecteur"));
        Dialogs::clearShownMessages();
        // With the layout marked as done, the remark about reusing an earlier layout is left out
        // and the explanation becomes the first message.
        form->MiseEnPage = true;
        form->Button5Click();
        QVERIFY(Dialogs::shownMessages().first().startsWith("Ceci permet au lecteur"));
    }

    // Titles that would leave the pupil folder or take a name of the system
    // are refused before anything is written; the dialog comes back.
    void refusedTitlesKeepTheCardTheListAndTheFolder_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString separator = QStringLiteral(
            "Un titre ne peut contenir ni « / » ni « \\ » : choisissez-en un autre.");
        const QString reserved =
            QStringLiteral("Ce titre est réservé par Orvane : choisissez-en un autre.");
        QTest::newRow("slash") << "Le loup/2" << separator;
        QTest::newRow("backslash") << "Le loup\\2" << separator;
        // Names the program uses in the pupil folder, together with variants that must be refused
        // as well: other letter case, an added extension, a suffix after TexteAlire, a leading dot
        // and the ending .bak. Each title also serves as the name of its row.
        for (const char* title :
             {"_Tablematieres", "entete", "FinFichier", "ListeImages", "fond", "TexteAlire2",
              "TexteAlire_copie", "_TABLEMATIERES", "Entete.html", "FOND", ".cache", "TexteAlire",
              "textealire3", "vieux.bak", "Vieux.BAK.html"})
            QTest::newRow(title) << title << reserved;
    }
    void refusedTitlesKeepTheCardTheListAndTheFolder() {
        QFETCH(QString, title);
        QFETCH(QString, message);
        TForm3* form = openForm();
        save(form, "carte1.jpg", "A");
        const QMap<QString, QByteArray> before = folderFiles(pupil);
        Dialogs::setTestMode(true);

        form->Memo1->setPlainText("Deux.");
        Dialogs::queueAnswer(cards + "carte2.jpg");
        Dialogs::queueAnswer(pupil + title); // then cancelled
        Dialogs::queueQuestionAnswer(true);  // never asked: nothing is replaced
        form->Button1Click();
        QCOMPARE(Dialogs::shownMessages(), (QStringList{kTitleMessage, message}));
        // The card, the refused title, and the title asked again, which is cancelled because no
        // answer is left.
        QCOMPARE(Dialogs::askedPrompts().size(), 3);
        QCOMPARE(folderFiles(pupil), before);
        QVERIFY(QFile::exists(cards + "carte2.jpg"));
        // Aimed at the title "Le loup/2": taken as a path, it would have meant a subfolder called
        // "Le loup".
        QVERIFY(!QDir(pupil + "Le loup").exists());

        // Another title after the refusal is saved with the same card.
        Dialogs::setTestMode(true);
        Dialogs::queueAnswer(cards + "carte2.jpg");
        Dialogs::queueAnswer(pupil + title);
        Dialogs::queueAnswer(pupil + "B");
        form->Button1Click();
        QCOMPARE(Dialogs::shownMessages(), (QStringList{kTitleMessage, message}));
        QVERIFY(QFile::exists(pupil + "B.html"));
        QVERIFY(!QFile::exists(cards + "carte2.jpg"));
        QCOMPARE(readLines(pupil + "ListeImages.txt"),
                 (QStringList{cards + "carte1.jpg", cards + "carte2.jpg"}));
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"), (QStringList{entry("A"), entry("B")}));
    }

    // The title dialog shows the pupil's texts only, as the table of
    // contents names them, whatever else the folder holds or the list says.
    void titleDialogShowsThePupilsTexts() {
        TForm3* form = openForm();
        save(form, "carte1.jpg", "A");
        save(form, "carte2.jpg", "B");
        // These pages exist in the folder but have no entry in the table of contents. The entries
        // added next are the opposite case: names reserved by the program and a page that does not
        // exist. Neither kind may be offered as a title.
        for (const char* work : {"TexteAlire2.html", "TexteAlire_copie.html", "notes.html"})
            writeLines(pupil + work, {"<html>"});
        appendLines(pupil + "_Tablematieres.txt",
                    {tocEntryLine("x.jpg", "entete.html"), tocEntryLine("x.jpg", "absent.html"),
                     tocEntryLine("x.jpg", "_Tablematieres.html")});
        Dialogs::setTestMode(true);
        form->Memo1->setPlainText("Trois.");
        Dialogs::queueAnswer(cards + "carte3.jpg"); // then the title is cancelled
        form->Button1Click();
        QCOMPARE(Dialogs::askedPrompts().last(), QStringLiteral("Titre du texte"));
        // Newest first, as on the table of contents page, and each shown by its page's file name.
        QCOMPARE(Dialogs::lastOfferedItems(), (QStringList{"B.html", "A.html"}));
    }

    // The real dialog, out of test mode: the folder shows the texts named,
    // nothing else of the pupil folder.
    void titleDialogWindowShowsOnlyTheFilesNamed() {
        save(openForm(), "carte1.jpg", "A");
        save(openForm(), "carte2.jpg", "B");
        writeLines(pupil + "TexteAlire2.html", {"<html>"});
        QVERIFY(QDir().mkpath(pupil + "dossier"));
        Dialogs::setTestMode(false);
        QStringList shown;
        // The call that opens the dialog below does not return until the dialog closes, so the
        // checks are scheduled beforehand and run inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Closes the dialog however this function is left. A failed QVERIFY returns early, and
            // without the guard the modal call would go on waiting and hang the run.
            const auto reject = qScopeGuard([dialog] { dialog->reject(); });
            // The view is looked up by the object name it has in Qt's own file dialog, so this
            // depends on that dialog being used and not the one of the system.
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            QVERIFY(view);
            // The folder is read in the background: its two texts come in as events.
            QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
            for (int row = 0; row < 2; ++row)
                shown << view->model()->index(row, 0, view->rootIndex()).data().toString();
        });
        const QString answer =
            Dialogs::getSaveFileNameAmong(nullptr, QStringLiteral("Titre du texte"), pupil,
                                          QStringLiteral("Html files (*.html)"), kShownTexts);
        Dialogs::setTestMode(true);
        QVERIFY(answer.isEmpty());
        // The view sorts files in its own way, while kShownTexts lists B before A, so the names
        // are sorted to compare the set and not the order.
        shown.sort();
        QCOMPARE(shown, (QStringList{"A.html", "B.html"}));
    }

    // A save that fails half-way, whatever file the disk fills up at, keeps
    // the card in the stock and the pupil folder as it was; with room
    // enough it goes through.
    void fullDiskDuringTheSaveKeepsEverything() {
        SmallDisk disk(512 * 1024);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.skipReason()));
        // The pupil folder moves to the small disk while the stock stays in the workspace, so only
        // the pupil's files run out of room. Label1 has to be changed before the form is opened.
        pupil = disk.path() + "lecteurs/" + kIdentity + "/";
        QVERIFY(QDir().mkpath(pupil));
        registry->Label1->setText(pupil);
        TForm3* form = openForm();
        save(form, "carte1.jpg", "A");
        QVERIFY(QFile::exists(pupil + "A.html"));
        // Each line has 38 characters and a two-byte line end in the text file: 700 x 40 = 28000
        // bytes, or seven blocks of 4096. The page needs more still, so the disk can fill up at
        // many different points of the save.
        const QString longText = QString("Le loup court dans les bois très loin.\n").repeated(700);

        int failures = 0;
        // Gives the same save one more free block each time. The card leaves the stock when a save
        // goes through, which ends the loop; 64 is a limit in case that never happens.
        for (int blocks = 0; blocks < 64 && QFile::exists(cards + "carte2.jpg"); ++blocks) {
            const QMap<QString, QByteArray> before = folderFiles(pupil);
            // Exactly `blocks` free blocks: a spare file made before the filling goes.
            QVERIFY(putBytes(disk.path() + "reserve", QByteArray(blocks * 4096, 'r')));
            disk.fill();
            QVERIFY(QFile::remove(disk.path() + "reserve"));
            // Clears the record and any answer left over from the failed attempt, so that the
            // messages counted below belong to this one.
            Dialogs::setTestMode(true);
            save(form, "carte2.jpg", "B", longText);
            // The filling is taken away before the folder is examined, so that the checks do not
            // run on a full disk.
            disk.release();
            if (QFile::exists(cards + "carte2.jpg")) {
                ++failures;
                QCOMPARE(Dialogs::shownMessages().size(), 2); // the title notice, the error
                // The error names a file of the text, not a work file.
                QVERIFY2(Dialogs::lastMessage().contains(pupil) &&
                             !Dialogs::lastMessage().contains(".enregistrement"),
                         qPrintable(Dialogs::lastMessage()));
                QCOMPARE(folderFiles(pupil), before);
            }
        }
        // Guards against a test that proves nothing: had the disk never really been full, the
        // first attempt would have succeeded and no failure would have been examined.
        QVERIFY(failures > 3);
        QVERIFY(!QFile::exists(cards + "carte2.jpg"));
        QCOMPARE(readLines(pupil + "ListeImages.txt"),
                 (QStringList{cards + "carte1.jpg", cards + "carte2.jpg"}));
        QCOMPARE(readLines(pupil + "_Tablematieres.txt"), (QStringList{entry("A"), entry("B")}));
        QCOMPARE(readLines(pupil + "B.txt").size(), 700);
        // Work files have names starting with a dot, so an empty list shows that the successful
        // save left none behind.
        QCOMPARE(folderFiles(pupil).keys().filter(QRegularExpression("^\\.")), QStringList());
    }

    // A commit that fails half-way (a work file gone before its rename)
    // puts back every file it had replaced and removes the new ones; work
    // files left by a save killed earlier go at the next one.
    void stagedFilesAreAllInPlaceOrNone() {
        writeLines(pupil + "ancien.txt", {"avant"});
        writeLines(pupil + ".enregistrement-7.tmp", {"reste d'un enregistrement tué"});
        {
            // Creating the object clears work files left by an earlier run. Each stage() call then
            // has its writer fill a work file, and commit() gives these the names of their
            // targets. The inner block ends the object's life before the folder is listed.
            StagedFiles staged(pupil);
            QVERIFY(!QFile::exists(pupil + ".enregistrement-7.tmp"));
            staged.stage(pupil + "nouveau.txt",
                         [](const QString& path) { writeLines(path, {"nouveau"}); });
            staged.stage(pupil + "ancien.txt",
                         [](const QString& path) { writeLines(path, {"après"}); });
            // This writer deletes its own work file, so staging succeeds and the failure comes in
            // commit(). One new file and one replacement are staged before it, which gives both
            // ways of undoing something to do.
            staged.stage(pupil + "trois.txt", [](const QString& path) {
                writeLines(path, {"trois"});
                QFile::remove(path);
            });
            QVERIFY_THROWS_EXCEPTION(FileError, staged.commit());
        }
        QCOMPARE(readLines(pupil + "ancien.txt"), QStringList{"avant"});
        QVERIFY(!QFile::exists(pupil + "nouveau.txt"));
        // Hidden files are listed too, so this also proves that the work files and the copy kept
        // for putting ancien.txt back are gone.
        QCOMPARE(QDir(pupil).entryList(QDir::Files | QDir::Hidden), QStringList{"ancien.txt"});

        // A writer's error names the target, not the work file (here a
        // folder in the work file's place).
        QVERIFY(QDir().mkpath(pupil + ".enregistrement-1.tmp"));
        StagedFiles staged(pupil);
        try {
            staged.stage(pupil + "page.html", [](const QString& path) { writeLines(path, {}); });
            QFAIL("no error");
        } catch (const FileError& error) {
            QVERIFY2(error.message().contains(pupil + "page.html") &&
                         !error.message().contains(".enregistrement"),
                     qPrintable(error.message()));
        }
    }

    void tocLinks_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("dropped"); // when saving "loup.html"
        // With "loup.html" as the page saved, the link has to match from its first to its last
        // character: "Le loup.html" and "loup2.html" stay. A line that only mentions the name,
        // without a link, stays as well.
        QTest::newRow("same page") << entry("loup") << true;
        QTest::newRow("page ending like it") << entry("Le loup") << false;
        QTest::newRow("page starting like it") << entry("loup2") << false;
        QTest::newRow("no link") << "loup.html" << false;
        // An address with no closing quote is read to the end of the line, so this damaged entry
        // still counts as a link to the page.
        QTest::newRow("unclosed link") << "<a href=\"loup.html" << true;
    }
    void tocLinks() {
        QFETCH(QString, line);
        QFETCH(bool, dropped);
        // The list passed in has one line, so an empty result means that the line was dropped.
        QCOMPARE(tocWithout({line}, "loup.html").isEmpty(), dropped);
    }
};

QTEST_MAIN(TestImport)
#include "tst_import.moc"
