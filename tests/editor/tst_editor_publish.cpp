// The import form's step 3 opening the editor on the page it saved, and the
// editor's publishing button against the real local web space.
#include "common/dialogs.h"
#include "common/textfile.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/programend.h"
#include "maitre/import/importfiles.h"
#include "maitre/import/unit3.h"
#include "maitre/registry/unit2.h"
#include "tests/publication/publicationfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane;

namespace {

const QString kIdentity = QStringLiteral("Dupont_Jean_jean@x.fr");
const QString kRemote = QStringLiteral("../Quenela_LYON_ECOLE_CM1/") + kIdentity + QLatin1Char('/');
const QString kPublish = QStringLiteral(
    "Ceci permet au lecteur de récupérer les textes aménagés sur sa tablette ou son ordi au "
    "travers l'application \"Orvane\"-lecteur");
// Compared as a whole string, spelling included, and expected to be absent.
const QString kReuse =
    QStringLiteral("Vous avez choisi de réutiliser une mise en page d'un texte prcédent");
const QString kOnline =
    QStringLiteral("Les fichiers sont en ligne et disponibles pour Orvane_Lecteur PC ou Tablette");

// Port 0 makes the system pick a free port. The probe stops listening when it is destroyed on
// return, so a connection to that number is refused.
int closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// Each test gets a fresh temporary workspace from init(), with a small reserve, a pupil folder and
// a registry form showing that pupil. importAndSave() plays the import form up to a saved page;
// the tests then open the editor through Button6 and look at files, messages and `ends`. The
// program's end is replaced by a counter, so a publication that would close it can be observed
// from inside the test.
class TestEditorPublish : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> ws;
    std::unique_ptr<TForm2> registry;
    // Local pupil folder, ending with a slash: file names are appended to it directly.
    QString pupil;
    int ends = 0;

    // Step 2 of a new import form: the text saved as "Le loup.html".
    TForm3* importAndSave() {
        auto* form = new TForm3(registry.get(), registry->pupilContext());
        form->show();
        form->Memo1->setPlainText(QStringLiteral("Le loup joue.\nIl dort."));
        // Both answers must be queued before the click, in the order they are asked for: first the
        // picture, then the name to save under. The name carries no extension, yet the page
        // becomes "Le loup.html".
        Dialogs::queueAnswer(ws->path() + QStringLiteral("/reserve/Cartes/carte1.jpg"));
        Dialogs::queueAnswer(pupil + QStringLiteral("Le loup"));
        form->Button1->click();
        return form;
    }

private slots:
    void init() {
        fixture::prepareRun();
        Dialogs::clearShownMessages();
        // Counts the ends of the program instead of letting the test process quit.
        setEndProgramHook([this] { ++ends; });
        TForm1::setScreenSizeOverride(QSize(1920, 1080));
        ends = 0;
        ws = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(ws->path()));
        const QString reserve = ws->path() + QStringLiteral("/reserve/");
        QVERIFY(QDir().mkpath(reserve + QStringLiteral("Cartes")));
        QStringList css;
        for (int n = 1; n <= 60; ++n)
            css << QStringLiteral("/* %1 */").arg(n);
        css[20] = QStringLiteral(" font-size: 100%; ");
        css[23] = QStringLiteral(" line-height: 40px; ");
        css[24] = QStringLiteral(" word-spacing: 5px; ");
        css[26] = QStringLiteral("text-decoration: none;");
        css[46] = css[47] = css[48] = QString();
        css[49] = QStringLiteral("600");
        writeLines(reserve + QStringLiteral("style.css"), css);
        // The head stops at its end marker inside an open text cell; the tail below closes the
        // paragraph and that cell, then adds the other two borders.
        writeLines(reserve + QStringLiteral("entete.html"),
                   {QStringLiteral("<html><body><table><tr>"), borderFull(1), borderFull(2),
                    QStringLiteral("<td>"), highlightLine(false), kHeadEndMarker});
        writeLines(reserve + QStringLiteral("FinFichier.html"),
                   {QStringLiteral("</span></p>"), kTextEndMarker, QStringLiteral("</td>"),
                    borderFull(3), borderFull(4), QStringLiteral("</tr></table></body></html>")});
        QImage card(40, 30, QImage::Format_RGB32);
        card.fill(Qt::red);
        QVERIFY(card.save(reserve + QStringLiteral("Cartes/carte1.jpg"), "JPG"));
        QVERIFY(card.save(reserve + QStringLiteral("fond.jpg"), "JPG"));
        writeLines(ws->path() + QStringLiteral("/travaux.html"),
                   {QStringLiteral("<p>Patience</p>")});

        // The class folder has the same name as the remote one in kRemote, without the "Quenela_"
        // prefix.
        pupil =
            ws->path() + QStringLiteral("/LYON_ECOLE_CM1/lecteurs/") + kIdentity + QLatin1Char('/');
        QVERIFY(QDir().mkpath(pupil));
        registry = std::make_unique<TForm2>();
        // Set first, since the next line passes this label's text on as the pupil's folder.
        registry->Label1->setText(pupil);
        registry->showPupil(kIdentity, registry->Label1->text());
        registry->Edit3->setText(QStringLiteral("CM1"));
        registry->Edit10->setText(kRemote);
    }
    void cleanup() {
        // The form goes before its folder, and the current directory is moved out before the
        // folder is deleted: some systems refuse to remove a directory in use.
        registry.reset();
        QDir::setCurrent(QDir::tempPath());
        ws.reset();
    }

    void stepThreeChecks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The leading and trailing spaces belong to the expected message, which is compared
        // exactly.
        QTest::newRow("text not saved") << "Le loup."
                                        << " 1->Choisir une image et 2->Sauvegarder le texte ";
        QTest::newRow("no text") << ""
                                 << "Il n'a pas de texte";
    }
    void stepThreeChecks() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto* form = new TForm3(registry.get(), registry->pupilContext());
        form->Memo1->setPlainText(text);
        form->Button6Click();
        QCOMPARE(Dialogs::lastMessage(), message);
        // A refused step must leave no trace: the flag stays false and no editor is created.
        QVERIFY(!form->MiseEnPage);
        QVERIFY(!form->Form1);
    }

    void stepThreeOpensTheEditorOnTheSavedPage() {
        TForm3* form = importAndSave();
        const QString page = pupil + QStringLiteral("Le loup.html");
        QCOMPARE(form->Edit5->text(), page);
        form->Button6Click();
        QVERIFY(form->MiseEnPage);
        auto* editor = qobject_cast<TForm1*>(form->Form1);
        QVERIFY(editor && editor->isVisible() && editor->parent() == form);
        QCOMPARE(editor->Label3->text(), page);
        QCOMPARE(editor->cheminW, pupil);
        QVERIFY(form->WebBrowser2->isVisible());
        QCOMPARE(form->WebBrowser2->url().toLocalFile(),
                 ws->path() + QStringLiteral("/travaux.html"));
        // The saved page with its reserve sheet: a marking works on it.
        editor->CheckBox6->click();
        // On failure the whole page is printed, to show what the marking wrote instead.
        QVERIFY2(readLines(page).contains(QStringLiteral(" Il dort.<br>")),
                 qPrintable(readLines(page).join(QLatin1Char('\n'))));
        // init() writes the sheet to the reserve alone, so this also shows that the pupil's folder
        // received its own copy.
        QCOMPARE(lineAt(readLines(pupil + QStringLiteral("style.css")), 47), kMarkDash);
        // A marking replaces a line and must not add one, or every later position would shift.
        QCOMPARE(readLines(pupil + QStringLiteral("style.css")).size(), kCssLines);
        // A second click opens a second editor on the same page.
        form->Button6Click();
        // Form1 now points to the newer editor, while the first one remains a child of the form.
        QVERIFY(form->Form1 != editor);
        QCOMPARE(form->findChildren<TForm1*>().size(), 2);
        // Step 4 after step 3: only the second message (then the connection's).
        Dialogs::clearShownMessages();
        form->Button5Click();
        // value(0) gives an empty string when no message was shown, so the comparison fails
        // cleanly instead of reading out of range.
        QCOMPARE(Dialogs::shownMessages().value(0), kPublish);
        QVERIFY(!Dialogs::shownMessages().contains(kReuse));
    }

    void publishingEndsTheProgram() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        // The pupil's remote folder is made by hand, as this test skips the registration that
        // would create it.
        QVERIFY(
            QDir().mkpath(space.root() + QStringLiteral("/Quenela_LYON_ECOLE_CM1/") + kIdentity));
        TForm3* form = importAndSave();
        form->Button6Click();
        auto* editor = qobject_cast<TForm1*>(form->Form1);
        QVERIFY(editor);
        // Drops the messages of the import steps, so that index 0 is the first one from
        // publishing.
        Dialogs::clearShownMessages();
        editor->Button9->click();
        QCOMPARE(Dialogs::shownMessages().value(0), kPublish);
        QCOMPARE(Dialogs::lastMessage(), kOnline);
        QCOMPARE(ends, 1);
        QVERIFY(editor->WebBrowser2->isHidden());
        QCOMPARE(editor->Edit4->text(), pupil);
        QCOMPARE(editor->Edit7->text(), kRemote);
        // The place kRemote leads to, seen from the web space's root on disk.
        const QString sent = space.root() + QStringLiteral("/Quenela_LYON_ECOLE_CM1/") + kIdentity +
                             QStringLiteral("/Le loup.html");
        QCOMPARE(readLines(sent), readLines(pupil + QStringLiteral("Le loup.html")));
        QVERIFY(!editor->findChild<QListWidget*>(QStringLiteral("ListBox1"))
                     ->findItems(QStringLiteral("style.css"), Qt::MatchExactly)
                     .isEmpty());
        QVERIFY(editor->Memo2->toPlainText().contains(kRemote + QStringLiteral("Le loup.html")));
    }

    void failedConnectionKeepsTheProgramRunning() {
        PublicationSettings s;
        // A port with no listener makes the connection fail at once, without any outside network.
        s.setHostSetting(QStringLiteral("127.0.0.1:%1").arg(closedPort()));
        s.user = QStringLiteral("orvane");
        s.publicUrl = QStringLiteral("http://127.0.0.1");
        s.save();
        // Stored under the same user and host setting as above, so it must follow both
        // assignments.
        ftppassword::remember(s.user, s.hostSetting(), QStringLiteral("orvane"));
        TForm3* form = importAndSave();
        form->Button6Click();
        auto* editor = qobject_cast<TForm1*>(form->Form1);
        Dialogs::clearShownMessages();
        editor->Button9->click();
        QCOMPARE(ends, 0);
        // After a successful publication this view is hidden; here it must stay.
        QVERIFY(editor->WebBrowser2->isVisible());
        QVERIFY(!Dialogs::shownMessages().contains(kOnline));
        QCOMPARE(Dialogs::shownMessages().size(), 2); // the hint, then the connection error
    }
};

// The shared OpenGL attribute has to be set before the application object exists, as Qt WebEngine
// requires. qExec returns the number of failed tests, so the exit code is 0 when all pass.
int main(int argc, char** argv) {
    fixture::configHome();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestEditorPublish test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editor_publish.moc"
