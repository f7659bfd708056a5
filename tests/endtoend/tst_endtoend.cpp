// One text for one pupil, through both programs' windows: the teacher's
// registry, import form and layout editor publish to a real local web space
// (FTP), then the pupil's reader finds the text there (HTTP).
#include "common/textfile.h"
#include "lecteur/lecteur.h"
#include "lecteur/unit2.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/programend.h"
#include "maitre/import/importfiles.h"
#include "maitre/import/unit3.h"
#include "maitre/registry/unit2.h"
#include "tests/endtoend/roadsteps.h"
#include "tests/publication/publicationfixture.h"
#include "tests/support/fullhdscreen.h"
#include "tests/support/webscript.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDirIterator>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>
#include <QtTest>

using namespace orvane;
using fixture::readFile;
using namespace road;

namespace {

const QString kText = QStringLiteral("Le petit loup joue dans la forêt.\n"
                                     "\n"
                                     "Il court vite et il saute haut.\n"
                                     "\n"
                                     "Le soir, il rentre chez lui et il dort.");
const QString kIdentity = QStringLiteral("Martin_Lea_lea@exemple.fr");
const QString kClass = QStringLiteral("LYON_LES_PRES_CM1");
const QString kOnline =
    QStringLiteral("Les fichiers sont en ligne et disponibles pour Orvane_Lecteur PC ou Tablette");

struct Workspace : FirstStart {
    Workspace() : FirstStart(kClass, kIdentity) {}
};

void fillPupil(TForm2& registry) {
    typePupil(&registry,
              {QStringLiteral("Lyon"), QStringLiteral("Les Prés"), QStringLiteral("cm1"),
               QStringLiteral("Martin"), QStringLiteral("Léa"), QStringLiteral("lea@exemple.fr")});
}

QStringList listItems(TForm2& registry) {
    QStringList out;
    for (int i = 0; i < registry.ListView1->count(); ++i)
        out << registry.ListView1->item(i)->text();
    return out;
}

// The link lines of an index page that lead to this pupil.
QStringList pupilLinks(const QString& indexPath) {
    QStringList out;
    for (const QString& line : readLines(indexPath))
        if (line.contains(kIdentity + QStringLiteral("/_Tablematieres.html")))
            out << line;
    return out;
}

// The road of a text with signs: a question for a title, French punctuation,
// "<" and "&" in the text and a pasted script.
const QString kSignsText =
    QStringLiteral("Le petit chaperon rouge rencontre le loup.\n"
                   "« Où vas-tu ? » demande le loup.\n"
                   "« Chez ma grand-mère ! » Oui ! Elle court ; il la suit : vite, vite.\n"
                   "x < y & z\n"
                   "<script>document.title='X'</script>");
const QString kSignsTitle = QStringLiteral("Qui a peur du loup ?");
const QString kSignsIdentity = QStringLiteral("Le_Bris_Noe_noe@cm1");

// Words and punctuation, without what only lays them out: white space, and
// the dashes that two markings put between syllables and before silent
// letters.
// The reader's word joiners (U+2060), which keep a word whole at a line end,
// are not text.
QString wordsAndPunctuation(const QString& text) {
    QString out;
    for (QChar ch : text)
        if (!ch.isSpace() && ch != QLatin1Char('-') && ch != QChar(0x2060))
            out += ch;
    return out;
}

// HTTP status of every link of the shown page, asked by the page itself.
QVariantList linkStatuses(QWebEngineView* view) {
    return runJavaScript(view, QStringLiteral("Array.from(document.links).map(function(a){"
                                              "var x=new XMLHttpRequest();"
                                              "x.open('GET', a.href, false);x.send();"
                                              "return x.status;})"))
        .toList();
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT
    int m_ends = 0;

    // Steps 1 to 3 of the import form and the editor, run inside the form's
    // modal loop; ends with the editor's publication.
    void importLayOutAndPublish(TForm3* form, const Workspace& ws, const LocalWebSpace& space) {
        QVERIFY(form);
        QCOMPARE(form->objectName(), QStringLiteral("Form3"));
        QCOMPARE(child<QLineEdit>(form, "Edit2")->text(), QStringLiteral("Lea"));
        // Every caption whole within its button.
        for (QPushButton* b : form->findChildren<QPushButton*>())
            QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) < b->width(),
                     qPrintable(b->objectName()));

        // Step 1: the text pasted; step 2: a card and a title.
        QGuiApplication::clipboard()->setText(kText);
        QTest::mouseClick(child<QPushButton>(form, "Button7"), Qt::LeftButton);
        QCOMPARE(form->Memo1->toPlainText(), kText);
        const QString card = ws.root + QStringLiteral("/reserve/Cartes/chat.jpg");
        const QByteArray cardBytes = readFile(card);
        QVERIFY(!cardBytes.isEmpty());
        Dialogs::queueAnswer(card);
        Dialogs::queueAnswer(ws.pupil + QStringLiteral("Le loup"));
        QTest::mouseClick(child<QPushButton>(form, "Button1"), Qt::LeftButton);

        const QString page = ws.pupil + QStringLiteral("Le loup.html");
        QCOMPARE(child<QLineEdit>(form, "Edit5")->text(), page);
        QCOMPARE(readFile(ws.pupil + QStringLiteral("Le loup.txt")),
                 QByteArray("Le petit loup joue dans la for\xeat.\r\nIl court vite et il "
                            "saute haut.\r\nLe soir, il rentre chez lui et il dort.\r\n"));
        QCOMPARE(readFile(ws.pupil + QStringLiteral("Le loup.jpg")), cardBytes);
        QVERIFY(!QFile::exists(card)); // the card left the stock
        QCOMPARE(readLines(ws.pupil + kUsedImagesName), QStringList{card});
        const QString entry =
            tocEntryLine(QStringLiteral("Le loup.jpg"), QStringLiteral("Le loup.html"),
                         QStringLiteral("Le loup"));
        QCOMPARE(readLines(ws.pupil + kTocListName), QStringList{entry});
        QCOMPARE(readLines(ws.pupil + kTocPageName).count(entry), 1);
        const QStringList saved = readLines(page);
        QVERIFY(saved.contains(QStringLiteral("Il court vite et il saute haut.<br>")));

        // Step 3: the editor on that page.
        QTest::mouseClick(child<QPushButton>(form, "Button6"), Qt::LeftButton);
        auto* editor = qobject_cast<TForm1*>(form->Form1);
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->Label3->text(), page);
        QTRY_VERIFY_WITH_TIMEOUT(!editor->reloadPending(), kLoad);
        QCOMPARE(editor->shownUrls().constLast().toLocalFile(), page);
        QVERIFY(loaded(editor->WebBrowser1, editor->shownUrls().constLast()));

        // Font size up: line 21 of the pupil's sheet.
        QTest::mouseClick(editor->Button2, Qt::LeftButton);
        const QStringList css = readLines(ws.pupil + kStyleSheetName);
        QCOMPARE(css.size(), kCssLines);
        QCOMPARE(css.value(kLineFontSize - 1), QStringLiteral(" font-size: 110%; "));
        QCOMPARE(editor->Edit1->text(), QStringLiteral("110"));

        // Syllables in colour: the page rewritten, the old one kept for undo.
        QTest::mouseClick(editor->CheckBox2, Qt::LeftButton);
        QVERIFY(editor->CheckBox2->isChecked());
        QCOMPARE(readLines(ws.pupil + kStyleSheetName).value(kLineColourMarking - 1),
                 kMarkSyllable);
        QCOMPARE(readLines(ws.pupil + kUndoPageName), saved);
        const QStringList marked = readLines(page);
        QVERIFY2(marked.contains(QStringLiteral(
                     " <FONT color=\"red\">Le</FONT> <FONT color=\"red\">pe</FONT><FONT "
                     "color=\"green\">tit</FONT> <FONT color=\"red\">loup</FONT> <FONT "
                     "color=\"red\">joue</FONT> <FONT color=\"red\">dans</FONT> <FONT "
                     "color=\"red\">la</FONT> <FONT color=\"red\">fo</FONT><FONT "
                     "color=\"green\">rêt.</FONT><br>")),
                 qPrintable(marked.join(QLatin1Char('\n'))));
        QTRY_VERIFY_WITH_TIMEOUT(!editor->reloadPending(), kLoad);
        QVERIFY(loaded(editor->WebBrowser1, editor->shownUrls().constLast()));

        // Publication: what the reader needs goes up, the table of contents
        // opens in the browser, the program ends.
        fixture::browserCalls().clear();
        QTest::mouseClick(editor->Button9, Qt::LeftButton);
        QCOMPARE(Dialogs::lastMessage(), kOnline);
        QCOMPARE(m_ends, 1);
        const QString remote =
            space.root() + QStringLiteral("/Quenela_") + kClass + QLatin1Char('/') + kIdentity;
        QCOMPARE(fixture::browserCalls(),
                 QStringList{space.publicBaseUrl() + QStringLiteral("/Quenela_") + kClass +
                             QLatin1Char('/') + kIdentity +
                             QStringLiteral("/_Tablematieres.html")});
        QStringList sent;
        for (int i = 0; i < editor->ListBox1->count(); ++i)
            sent << editor->ListBox1->item(i)->text();
        sent.sort();
        const QStringList needed{"Le loup.html",        "Le loup.jpg", "Le loup.txt",
                                 "_Tablematieres.html", "fond.jpg",    "style.css"};
        QCOMPARE(sent, needed);
        // The remote folder holds exactly that, with the hidden list of what
        // was sent: the used-images list (the teacher's local paths), the
        // undo page and the templates stay here.
        QCOMPARE(QDir(remote).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList{".orvane_publies.txt"} + needed);
        for (const char* local : {"ListeImages.txt", "_Tablematieres.txt", "TexteAlire_copie.html",
                                  "entete.html", "FinFichier.html"})
            QVERIFY2(QFileInfo::exists(ws.pupil + QLatin1String(local)), local);
        for (const QString& name : sent)
            QVERIFY2(readFile(remote + QLatin1Char('/') + name) == readFile(ws.pupil + name),
                     qPrintable(name));
    }

    // After a failed press and a second one: the pupil registered once, in
    // the workspace and on the web space.
    void registeredOnce(const Workspace& ws, TForm2& registry, const QString& remoteClass) {
        QCOMPARE(readFile(ws.cls + QStringLiteral("lecteurs/ListeLecteurs.txt")),
                 QByteArray("Martin;Lea;CM1;lea@exemple.fr\r\n"));
        QCOMPARE(listItems(registry), QStringList{kIdentity});
        QCOMPARE(pupilLinks(remoteClass + QStringLiteral("index.html")).size(), 1);
        QCOMPARE(readFile(remoteClass + QStringLiteral("index.html")),
                 readFile(ws.cls + QStringLiteral("index.html")));
        QVERIFY(QFileInfo(remoteClass + kIdentity).isDir());
        for (const char* name : {"style.css", "entete.html", "FinFichier.html", "fond.jpg"})
            QVERIFY2(QFileInfo::exists(ws.pupil + QLatin1String(name)), name);
        QVERIFY(registry.Button2->isVisible());
    }

    // The pupil's text page, fetched again over HTTP, as the reader shows it:
    // the words and punctuation of the pasted text, the script shown and
    // not run. Every marking keeps the text's guillemets as typed.
    void readerShowsTheText(QWebEngineView* view, const QUrl& page, const QString& step) {
        static int visit = 0;
        QUrl fresh = page;
        fresh.setQuery(QStringLiteral("v=%1").arg(++visit)); // never a cached copy
        view->setUrl(fresh);
        QVERIFY2(loaded(view, fresh), qPrintable(step));
        const QString shown = runJavaScript(view, QStringLiteral("document.querySelector("
                                                                 "'td.texte').innerText"))
                                  .toString();
        const QString expected = wordsAndPunctuation(kSignsText);
        QVERIFY2(wordsAndPunctuation(shown) == expected,
                 qPrintable(step + QStringLiteral(":\n") + shown));
        QCOMPARE(runJavaScript(view, QStringLiteral("document.title")).toString(),
                 QStringLiteral("Lecture"));
        // The page's own scripts may run; the pasted one is only text.
        QCOMPARE(
            runJavaScript(view, QStringLiteral("Array.from(document.scripts).some(function(s)"
                                               "{return s.text.indexOf(\"title='X'\") >= 0;})")),
            QVariant(false));
        QCOMPARE(runJavaScript(view, QStringLiteral("document.images[0].naturalWidth > 0")),
                 QVariant(true));
    }

    // Inside the import form's loop: the text saved under its title and
    // published, the pupil's reader on it, then each marking published and
    // read again.
    void signsRoad(TForm3* form, const QString& pupil, const QString& readerFolder,
                   const LocalWebSpace& space) {
        QVERIFY(form);
        QGuiApplication::clipboard()->setText(kSignsText);
        QTest::mouseClick(child<QPushButton>(form, "Button7"), Qt::LeftButton);
        const QString card = QDir::currentPath() + QStringLiteral("/reserve/Cartes/chat.jpg");
        Dialogs::queueAnswer(card);
        Dialogs::queueAnswer(pupil + kSignsTitle);
        QTest::mouseClick(child<QPushButton>(form, "Button1"), Qt::LeftButton);
        const QString file = QStringLiteral("Qui a peur du loup _");
        const QString page = pupil + file + QStringLiteral(".html");
        QCOMPARE(child<QLineEdit>(form, "Edit5")->text(), page);
        QCOMPARE(readLines(pupil + file + QStringLiteral(".txt")), kSignsText.split('\n'));
        const QString entry =
            QStringLiteral("<img src=\" Qui%20a%20peur%20du%20loup%20_.jpg\"  width=\"70\" "
                           "height= \"70\"><a href=\"Qui%20a%20peur%20du%20loup%20_.html\"> "
                           "Qui a peur du loup ?</a><br>");
        QCOMPARE(readLines(pupil + kTocListName), QStringList{entry});
        QCOMPARE(readLines(pupil + kTocPageName).count(entry), 1);

        // Step 4: published as it is.
        QTest::mouseClick(child<QPushButton>(form, "Button5"), Qt::LeftButton);
        const QString classUrl =
            space.publicBaseUrl() + QStringLiteral("/Quenela_") + kClass + QLatin1Char('/');
        const QUrl tocUrl(classUrl + kSignsIdentity + QStringLiteral("/_Tablematieres.html"));
        QCOMPARE(fixture::browserCalls().constLast(), tocUrl.toString());

        // The reader, on its own folder, finds the class with the school typed
        // as the teacher typed it.
        const QString workspace = QDir::currentPath();
        QDir::setCurrent(readerFolder);
        orvane::reader::writeBaseUrlSetting(space.publicBaseUrl());
        orvane::reader::TForm2 reader;
        QDir::setCurrent(workspace);
        reader.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reader));
        type(&reader, "Edit5", QStringLiteral("Lyon"));
        type(&reader, "Edit6", QStringLiteral("École Les Prés"));
        type(&reader, "Edit3", QStringLiteral("cm1"));
        QCOMPARE(reader.Edit6->text(), QStringLiteral("LES_PRES"));
        QTest::mouseClick(reader.Button2, Qt::LeftButton);
        QVERIFY(loaded(reader.WebBrowser1, QUrl(classUrl + QStringLiteral("index.html"))));
        QCOMPARE(readFile(readerFolder + QStringLiteral("/ecole.txt")),
                 QByteArray("LYON\r\nLES_PRES\r\nCM1\r\n"));
        QCOMPARE(linkStatuses(reader.WebBrowser1), QVariantList{200});

        clickLink(reader.WebBrowser1, QStringLiteral("a[href*=\"%1/\"]").arg(kSignsIdentity));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(loaded(reader.WebBrowser1, tocUrl));
        QTRY_COMPARE_WITH_TIMEOUT(readFile(readerFolder + QStringLiteral("/lecteur.txt")),
                                  QByteArray("Le\r\nBris\r\nNoe_noe@cm1\r\n"), kLoad);
        QCOMPARE(runJavaScript(reader.WebBrowser1,
                               // the reader keeps « ? » off a line start with a
                               // non-breaking space shown in place of the typed one
                               QStringLiteral("document.querySelector('a').textContent"
                                              ".replace(/\\u00a0/g, ' ')"))
                     .toString(),
                 QStringLiteral(" Qui a peur du loup ?"));
        QCOMPARE(linkStatuses(reader.WebBrowser1), QVariantList{200});
        QCOMPARE(runJavaScript(reader.WebBrowser1,
                               QStringLiteral("document.images[0].naturalWidth > 0")),
                 QVariant(true));

        clickLink(reader.WebBrowser1,
                  QStringLiteral("a[href=\"Qui%20a%20peur%20du%20loup%20_.html\"]"));
        if (QTest::currentTestFailed())
            return;
        const QUrl textUrl =
            tocUrl.resolved(QUrl(QStringLiteral("Qui%20a%20peur%20du%20loup%20_.html")));
        QVERIFY(loaded(reader.WebBrowser1, textUrl));
        readerShowsTheText(reader.WebBrowser1, textUrl, QStringLiteral("sans marquage"));
        if (QTest::currentTestFailed())
            return;

        // Step 3: the editor; each marking published by step 4 and read again.
        QTest::mouseClick(child<QPushButton>(form, "Button6"), Qt::LeftButton);
        auto* editor = qobject_cast<TForm1*>(form->Form1);
        QVERIFY(editor && editor->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!editor->reloadPending(), kLoad);
        const auto publishAndRead = [&](const QString& step) {
            QTRY_VERIFY_WITH_TIMEOUT(!editor->reloadPending(), kLoad);
            QTest::mouseClick(child<QPushButton>(form, "Button5"), Qt::LeftButton);
            QCOMPARE(readFile(space.root() + QStringLiteral("/Quenela_") + kClass +
                              QLatin1Char('/') + kSignsIdentity + QLatin1Char('/') + file +
                              QStringLiteral(".html")),
                     readFile(page));
            readerShowsTheText(reader.WebBrowser1, textUrl, step);
        };
        const QByteArray plainPage = readFile(page);
        const QList<std::pair<QCheckBox*, QString>> boxes{
            {editor->CheckBox2, QStringLiteral("syllabes en couleurs")},
            {editor->CheckBox6, QStringLiteral("syllabes tirets")},
            {editor->CheckBox8, QStringLiteral("lettres muettes")},
            {editor->CheckBox9, QStringLiteral("phrases en couleurs")}};
        for (const auto& [box, step] : boxes) {
            QTest::mouseClick(box, Qt::LeftButton);
            QVERIFY2(box->isChecked(), qPrintable(step));
            QVERIFY2(readFile(page) != plainPage, qPrintable(step));
            publishAndRead(step);
            if (QTest::currentTestFailed())
                return;
            QTest::mouseClick(box, Qt::LeftButton); // the marking goes again
            QTRY_VERIFY_WITH_TIMEOUT(!editor->reloadPending(), kLoad);
        }
        editor->Edit6->setFocus();
        QTest::keyClicks(editor->Edit6, QStringLiteral("ou"));
        QVERIFY(readLines(page).join(QString()).contains(QStringLiteral("<B>ou</B>")));
        publishAndRead(QStringLiteral("son « ou »"));
    }

private slots:
    void initTestCase() {
        setEndProgramHook([this] { ++m_ends; });
    }
    void init() {
        fixture::prepareRun();
        Dialogs::clearShownMessages();
        m_ends = 0;
    }
    void cleanup() { QDir::setCurrent(QDir::tempPath()); }

    void typicalRoad() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        const QString remoteClass =
            space.root() + QStringLiteral("/Quenela_") + kClass + QLatin1Char('/');
        const QString tocUrl = space.publicBaseUrl() + QStringLiteral("/Quenela_") + kClass +
                               QLatin1Char('/') + kIdentity +
                               QStringLiteral("/_Tablematieres.html");

        // --- The teacher's program on an empty workspace.
        Workspace ws;
        TForm2 registry;
        registry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registry));
        QCOMPARE(registry.Edit8->text(), QStringLiteral("Ville"));
        QVERIFY(listItems(registry).isEmpty());

        // Registration of a new pupil in a new class.
        fillPupil(registry);
        QTest::mouseClick(registry.Button1, Qt::LeftButton);
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        const QByteArray record("LYON\r\nLES_PRES\r\nCM1\r\n");
        QCOMPARE(readFile(ws.root + QStringLiteral("/ecole.txt")), record);
        QCOMPARE(readFile(ws.cls + QStringLiteral("lecteurs/ecole.txt")), record);
        QCOMPARE(readFile(ws.cls + QStringLiteral("lecteurs/ListeLecteurs.txt")),
                 QByteArray("Martin;Lea;CM1;lea@exemple.fr\r\n"));
        for (const char* name : {"style.css", "entete.html", "FinFichier.html", "fond.jpg"})
            QVERIFY2(readFile(ws.pupil + QLatin1String(name)) ==
                         readFile(ws.root + QStringLiteral("/reserve/") + QLatin1String(name)),
                     name);
        QCOMPARE(listItems(registry), QStringList{kIdentity});
        QCOMPARE(registry.Label5->text(), QStringLiteral("ELEVE ACTUEL : ") + kIdentity);
        QVERIFY(QFileInfo(remoteClass + kIdentity).isDir());
        const QString link =
            QStringLiteral("\"") + tocUrl + QStringLiteral("\">Léa Martin</a><br>");
        QCOMPARE(pupilLinks(remoteClass + QStringLiteral("index.html")), QStringList{link});
        QCOMPARE(readFile(remoteClass + QStringLiteral("index.html")),
                 readFile(ws.cls + QStringLiteral("index.html")));
        QVERIFY(registry.Button2->isVisible());

        // The import form, modal: driven from inside its own loop.
        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<TForm3*>(QApplication::activeModalWidget());
            importLayOutAndPublish(form, ws, space);
            if (form)
                form->reject();
        });
        QTest::mouseClick(registry.Button2, Qt::LeftButton);
        if (QTest::currentTestFailed())
            return;

        // --- The reader on an empty folder.
        QTemporaryDir readerDir;
        QDir::setCurrent(readerDir.path());
        orvane::reader::writeBaseUrlSetting(space.publicBaseUrl());
        const auto readerFile = [&](const char* name) {
            return readFile(readerDir.path() + QLatin1Char('/') + QLatin1String(name));
        };
        {
            orvane::reader::TForm2 reader;
            reader.show();
            QVERIFY(QTest::qWaitForWindowExposed(&reader));
            type(&reader, "Edit5", QStringLiteral("lyon"));
            type(&reader, "Edit6", QStringLiteral("Ecole Les Prés"));
            type(&reader, "Edit3", QStringLiteral("cm1"));
            QTest::mouseClick(reader.Button2, Qt::LeftButton);
            QVERIFY(loaded(reader.WebBrowser1,
                           QUrl(space.publicBaseUrl() + QStringLiteral("/Quenela_") + kClass +
                                QStringLiteral("/index.html"))));
            // Remembered once the class page has loaded.
            QTRY_COMPARE_WITH_TIMEOUT(readerFile("ecole.txt"), record, kLoad);

            // The pupil follows their link; the reader remembers them.
            clickLink(reader.WebBrowser1, QStringLiteral("a[href*=\"%1/\"]").arg(kIdentity));
            if (QTest::currentTestFailed())
                return;
            QVERIFY(loaded(reader.WebBrowser1, QUrl(tocUrl)));
            QTRY_COMPARE_WITH_TIMEOUT(readerFile("lecteur.txt"),
                                      QByteArray("Martin\r\nLea\r\nlea@exemple.fr\r\n"), kLoad);
            QCOMPARE(reader.Edit7->text(), tocUrl);
            QCOMPARE(runJavaScript(reader.WebBrowser1,
                                   QStringLiteral("document.querySelectorAll('a').length")),
                     QVariant(1));

            // The text page, over HTTP, as the editor left it.
            clickLink(reader.WebBrowser1, QStringLiteral("a[href=\"Le%20loup.html\"]"));
            if (QTest::currentTestFailed())
                return;
            QVERIFY(loaded(reader.WebBrowser1,
                           QUrl(tocUrl).resolved(QUrl(QStringLiteral("Le%20loup.html")))));
            QVERIFY(runJavaScript(reader.WebBrowser1,
                                  QStringLiteral("document.querySelectorAll('font').length"))
                        .toInt() > 20);
            QCOMPARE(runJavaScript(reader.WebBrowser1,
                                   QStringLiteral("document.body.innerText.indexOf('forêt')"))
                             .toInt() >= 0,
                     true);
            // The raised size came with the pupil's sheet: 110 % of the body's 22 px.
            QCOMPARE(runJavaScript(reader.WebBrowser1,
                                   QStringLiteral("getComputedStyle(document.querySelector("
                                                  "'td.texte')).fontSize"))
                         .toString(),
                     QStringLiteral("24.2px"));
        }
        QCOMPARE(QDir(readerDir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("ecole.txt"), QStringLiteral("lecteur.txt")}));

        // The next start opens the pupil's table of contents directly.
        orvane::reader::TForm2 again;
        again.show();
        QCOMPARE(again.Edit7->text(), tocUrl);
        QVERIFY(loaded(again.WebBrowser1, QUrl(tocUrl)));
        QCOMPARE(again.Edit1->text(), QStringLiteral("Martin"));
        QCOMPARE(readerFile("lecteur.txt"), QByteArray("Martin\r\nLea\r\nlea@exemple.fr\r\n"));
        QCOMPARE(readerFile("ecole.txt"), record);
    }

    // School "École Les Prés", pupil "Le Bris Noé", a title with a question
    // mark and a text with French punctuation, "<", "&" and a script: the
    // reader finds the class and shows the text whole, before and after each
    // marking.
    void signsRoadThroughBothPrograms() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        Workspace ws;
        TForm2 registry;
        registry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registry));
        typePupil(&registry,
                  {QStringLiteral("Lyon"), QStringLiteral("École Les Prés"), QStringLiteral("cm1"),
                   QStringLiteral("Le Bris"), QStringLiteral("Noé"), QStringLiteral("noe@cm1")});
        QTest::mouseClick(registry.Button1, Qt::LeftButton);
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        QCOMPARE(registry.Edit9->text(), QStringLiteral("LES_PRES"));
        const QByteArray record("LYON\r\nLES_PRES\r\nCM1\r\n");
        QCOMPARE(readFile(ws.root + QStringLiteral("/ecole.txt")), record);
        QCOMPARE(readFile(ws.cls + QStringLiteral("lecteurs/ecole.txt")), record);
        const QString pupil =
            ws.cls + QStringLiteral("lecteurs/") + kSignsIdentity + QLatin1Char('/');
        QVERIFY(QFileInfo(pupil).isDir());
        QVERIFY(QFileInfo(space.root() + QStringLiteral("/Quenela_") + kClass + QLatin1Char('/') +
                          kSignsIdentity)
                    .isDir());

        QTemporaryDir readerDir;
        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<TForm3*>(QApplication::activeModalWidget());
            signsRoad(form, pupil, readerDir.path(), space);
            if (form)
                form->reject();
        });
        QTest::mouseClick(registry.Button2, Qt::LeftButton);
    }

    // The web space is down at the first press and up again at the second:
    // the pupil is registered once, locally and on the web space.
    void webSpaceDownAtRegistration() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        space.stop();
        const QString remoteClass =
            space.root() + QStringLiteral("/Quenela_") + kClass + QLatin1Char('/');

        Workspace ws;
        TForm2 registry;
        registry.show();
        fillPupil(registry);
        QTest::mouseClick(registry.Button1, Qt::LeftButton);
        QCOMPARE(Dialogs::shownMessages().size(), 2);
        QVERIFY(Dialogs::shownMessages().constFirst().startsWith(
            QStringLiteral("Connexion au serveur FTP 127.0.0.1:")));
        QVERIFY(!QFileInfo::exists(ws.cls + QStringLiteral("lecteurs/ListeLecteurs.txt")));
        QVERIFY(listItems(registry).isEmpty());
        QVERIFY(registry.Button1->isVisible() && !registry.Button2->isVisible());

        QVERIFY(space.start());
        Dialogs::clearShownMessages();
        QTest::mouseClick(registry.Button1, Qt::LeftButton);
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        registeredOnce(ws, registry, remoteClass);
        if (QTest::currentTestFailed())
            return;

        // The next start finds the pupil once.
        TForm2 next;
        QCOMPARE(listItems(next), QStringList{kIdentity});
    }

    // The link drops while the class index goes up; the next press, with the
    // web space working, must not register the pupil a second time.
    void uploadCutAtRegistration() {
        LocalWebSpace::Options cut;
        cut.cutUploadAfterBytes = 200;
        LocalWebSpace failing(cut);
        QVERIFY(failing.start());
        fixture::useWebSpace(failing);

        Workspace ws;
        TForm2 registry;
        registry.show();
        fillPupil(registry);
        QTest::mouseClick(registry.Button1, Qt::LeftButton);
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        QVERIFY(!registry.Button2->isVisible());

        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        Dialogs::clearShownMessages();
        QTest::mouseClick(registry.Button1, Qt::LeftButton);
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        registeredOnce(ws, registry,
                       space.root() + QStringLiteral("/Quenela_") + kClass + QLatin1Char('/'));
    }
};

int main(int argc, char** argv) {
    fixture::configHome();
    if (!useFullHdOffscreenScreen(fixture::configHome().path()))
        return 1;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endtoend.moc"
