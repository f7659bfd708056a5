// The reader window driven offscreen against a real HTTP server serving a
// small web space; the screen is 1920 x 1080.
#include "common/dialogs.h"
#include "common/records.h"
#include "common/textfile.h"
#include "lecteur/lecteur.h"
#include "lecteur/unit2.h"
#include "tests/support/fullhdscreen.h"
#include "tests/support/localwebspace.h"
#include "tests/support/webscript.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QWebEngineView>
#include <QtTest>
#include <functional>
#include <memory>

using orvane::reader::TForm2;

namespace {

// WebEngine is slow to start on a busy machine.
constexpr int kLoad = 90000;

// Borrowed from main, which owns the folder on its stack for the whole run. It is set before any
// test starts, so initTestCase can point the settings at it and baseUrlAskedOnce can read the file
// saved there.
QTemporaryDir* g_config = nullptr;

// Missing parent folders are made first, so one call can lay down a page several levels deep. The
// text goes through the same line writer as the record files, not through a raw write.
void writeFile(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).path());
    orvane::writeLines(path, orvane::splitLines(text));
}

// Empty when the file is not there (yet).
QStringList record(const QString& path) {
    // The empty list lets a polling comparison start before the reader has written the file: it
    // differs from the expected three lines until they are there.
    return QFileInfo::exists(path) ? orvane::readLines(path) : QStringList();
}

// Types like a keyboard, accented letters included, then confirms.
void type(QWidget* edit, const QString& text, Qt::Key confirm = Qt::Key_Return) {
    edit->setFocus();
    for (QChar ch : text) {
        // The character travels as the event's text, with no key code, so a letter such as é needs
        // no key of its own. sendEvent delivers at once, which is why events on the stack are
        // enough.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
    // Return confirms in place, while Tab confirms by leaving the field. Callers that pass Tab
    // activate the window first, because focus only moves properly inside an active window.
    QTest::keyClick(edit, confirm);
}

// The next widget that the Tab key can reach.
QWidget* nextTabStop(QWidget* w) {
    // The search starts after w and follows the ring of widgets until one accepts Tab. Only the
    // focus policy is looked at, not visibility, so the pupil fields that are hidden on an empty
    // start still count as stops. At least one widget in the ring must accept Tab, or the loop has
    // no end.
    do
        w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

// The scripts' uncaught errors that the web engine reports while it lives.
class ScriptErrors {
public:
    // A message handler is a plain function pointer, so the state has to be static. It is emptied
    // here because it outlives each object and would carry errors from one data row to the next.
    // Keep one instance alive at a time: a second would save note itself as the previous handler,
    // and note would then call itself without end.
    ScriptErrors() {
        s_caught.clear();
        s_previous = qInstallMessageHandler(&ScriptErrors::note);
    }
    ~ScriptErrors() { qInstallMessageHandler(s_previous); }
    QStringList caught() const { return s_caught; }

private:
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // The category can be null, so it is tested before the comparison. Qt WebEngine logs page
        // console output under "js", and Chromium starts the report of an exception nobody handled
        // with "Uncaught"; other console lines are not collected.
        if (context.category && QByteArray(context.category) == "js" &&
            message.contains(QLatin1String("Uncaught")))
            s_caught << message;
        // Passing the message on keeps it in the test log and lets the test library's own handler
        // see it.
        s_previous(type, context, message);
    }
    static inline QStringList s_caught;
    static inline QtMessageHandler s_previous = nullptr;
};

// Records what the desktop would have been asked to open.
class LaunchRecorder : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they were requested. QDesktopServices calls the slot by its name,
    // "open", so renaming the slot means changing the string given to setUrlHandler as well.
    QList<QUrl> asked;
public slots:
    void open(const QUrl& url) { asked << url; }
};

} // namespace

// Qt Test runs the private slots in declaration order: initTestCase once, then init and cleanup
// around every test function, and around each row where a _data function supplies rows. The web
// space is shared by the whole run, while the data folder, dialogs and stored base URL are set up
// again each time. Most tests build a form, act on it as a pupil would, wait for a page title,
// then look at the fields and the record files.
class TestLecteur : public QObject {
    Q_OBJECT

    LocalWebSpace m_space;
    // The current directory while a test runs, and so the place where the reader finds and leaves
    // ecole.txt and lecteur.txt. A fresh one per row means no record leaks from one case into
    // another.
    std::unique_ptr<QTemporaryDir> m_data;
    QString m_oldCurrent;

    QString base() const { return m_space.publicBaseUrl(); }
    QString prefix() const { return base() + "/Quenela_"; }
    QString cm1() const { return prefix() + "LYON_LES_PRES_CM1/index.html"; }
    QString cm2() const { return prefix() + "LYON_LES_PRES_CM2/index.html"; }
    // identity is the pupil's folder name, the three record values joined by underscores: "A", "B"
    // and "MAIL" give ".../Quenela_LYON_LES_PRES_CM1/A_B_MAIL/_Tablematieres.html".
    QString toc(const QString& identity) const {
        return prefix() + "LYON_LES_PRES_CM1/" + identity + "/_Tablematieres.html";
    }
    QString data(const QString& name) const { return m_data->path() + "/" + name; }
    // Only plain files are listed, by name. An empty list is how the tests state that nothing was
    // remembered.
    QStringList dataFiles() const { return QDir(m_data->path()).entryList(QDir::Files); }

    // Each page gets a title of its own, because waitForTitle recognises a loaded page by nothing
    // else. Title and body are inserted as they stand, so they must already be valid HTML.
    void page(const QString& relative, const QString& title, const QString& body = QString()) {
        writeFile(m_space.root() + "/" + relative, "<html><head><title>" + title +
                                                       "</title></head><body>" + body +
                                                       "</body></html>");
    }

    // A real mouse click on the link, as a pupil does (the web view's history
    // only keeps pages reached by a user's gesture).
    static void clickLink(TForm2& form, const QString& id, std::function<bool()> done = nullptr) {
        // The script answers later, through the callback, so the position starts invalid and the
        // wait below keeps the event loop turning until it arrives. An unknown id makes the script
        // throw, the result stays invalid and the wait runs out.
        QVariant centre;
        form.WebBrowser1->page()->runJavaScript(
            "(function(){var r=document.getElementById('" + id +
                "').getBoundingClientRect();return [r.left+r.width/2, r.top+r.height/2];})()",
            [&](const QVariant& v) { centre = v; });
        QTRY_VERIFY_WITH_TIMEOUT(centre.isValid(), kLoad);
        const QVariantList xy = centre.toList();
        // The page gives fractions of a pixel and the click needs whole ones: a link with left 8
        // and width 101 has its centre at 58.5, which becomes 59. The values are used directly as
        // widget coordinates, which holds while the page is neither zoomed nor scrolled sideways
        // from the view.
        const QPoint point(qRound(xy.value(0).toDouble()), qRound(xy.value(1).toDouble()));
        // QWebEngineView hands input to an inner widget that draws the page, and it is reachable
        // as the focus proxy. A click sent to the view itself would not reach the link.
        QWidget* surface = form.WebBrowser1->focusProxy();
        QVERIFY(surface);
        // A page painted late may miss the first click on a busy machine.
        const QUrl before = form.WebBrowser1->url();
        // By default a changed address means that the click worked. A caller whose link must not
        // lead anywhere has to pass its own condition, or the loop would click through all its
        // attempts.
        if (!done)
            done = [&] { return form.WebBrowser1->url() != before; };
        // Up to 20 clicks, each followed by at most 3 seconds of waiting, so about a minute in
        // all. The condition is tested again before each click so that a late page change does not
        // bring a second click onto the new page. Running out of attempts raises no failure here;
        // the caller's next check shows it.
        for (int attempt = 0; attempt < 20 && !done(); ++attempt) {
            QTest::mouseClick(surface, Qt::LeftButton, {}, point);
            if (QTest::qWaitFor(done, 3000))
                break;
        }
    }

    static void waitForTitle(TForm2& form, const QString& title) {
        QTRY_COMPARE_WITH_TIMEOUT(form.WebBrowser1->title(), title, kLoad);
    }

    static QString pageAddress(TForm2& form) {
        // Asked of the page itself and not of the view, so an answer also shows that the page is
        // still alive and has handled what came before.
        return runScript(form.WebBrowser1->page(), "location.href").toString();
    }

    static QString pageText(TForm2& form) {
        // A document still being parsed may have no body yet; the empty string then stands in for
        // its text.
        return runScript(form.WebBrowser1->page(), "document.body ? document.body.innerText : ''")
            .toString();
    }

private slots:
    void initTestCase() {
        // The server must run before any page is written, because the links inside the pages carry
        // its full address, taken from base().
        QVERIFY(m_space.start());
        // Both formats are redirected, so that no test reads or changes the settings of the person
        // running it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_config->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, g_config->path());
        const QString c1 = prefix() + "LYON_LES_PRES_CM1/";
        // The ids are what clickLink looks for. Two links are percent-encoded: %C5%9B and %C5%81
        // are the UTF-8 bytes of ś and Ł, and %0D%0A is a carriage return and line feed. The
        // server has to match them with the decoded folder names created below.
        page("Quenela_LYON_LES_PRES_CM1/index.html", "CM1",
             "<a id=\"martin\" href=\"" + c1 +
                 "Martin_Lea_MAIL/_Tablematieres.html\">Martin_Lea_MAIL</a><br>"
                 "<a id=\"durand\" href=\"" +
                 c1 +
                 "Durand_Paul_paul.durand@ecole.fr/_Tablematieres.html\">"
                 "Durand_Paul_paul.durand@ecole.fr</a><br>"
                 "<a id=\"cm2\" href=\"" +
                 cm2() +
                 "\">CM2</a><br>"
                 "<a id=\"polonais\" href=\"" +
                 c1 +
                 "Wi%C5%9Bniewski_%C5%81ukasz_MAIL/_Tablematieres.html\">Lukasz</a><br>"
                 "<a id=\"deuxlignes\" href=\"" +
                 c1 + "Dupont%0D%0AX_Zoe_MAIL/_Tablematieres.html\">Zoe</a>");
        page("Quenela_LYON_LES_PRES_CM1/Wiśniewski_Łukasz_MAIL/_Tablematieres.html",
             "Table de Lukasz");
        // A record holds one value per line, so this surname would spread over two lines and shift
        // the values after it.
        page("Quenela_LYON_LES_PRES_CM1/Dupont\r\nX_Zoe_MAIL/_Tablematieres.html", "Table de Zoe");
        page("Quenela_LYON_LES_PRES_CM1/Martin_Lea_MAIL/_Tablematieres.html", "Table de Lea");
        // The e-mail address holds dots and an @ but no underscore, so the folder name still
        // splits into exactly three parts.
        page("Quenela_LYON_LES_PRES_CM1/Durand_Paul_paul.durand@ecole.fr/_Tablematieres.html",
             "Table de Paul");
        page("Quenela_LYON_LES_PRES_CM2/index.html", "CM2");
        page("ailleurs.html", "Ailleurs");
        {
            // Past the reader's size cap (20 MB): a page, and a script of a page.
            QFile big(m_space.root() + "/gros.html");
            // Written in blocks straight to disk: 21 blocks of 1,048,576 bytes make 22,020,096
            // bytes, beyond 20 MB whether a megabyte is counted as 1,000,000 or 1,048,576. The
            // enclosing braces close both files, and so flush them, before any test asks for them.
            QVERIFY(big.open(QIODevice::WriteOnly));
            big.write("<html><head><title>Gros</title></head><body>");
            const QByteArray block(1024 * 1024, 'x');
            for (int i = 0; i < 21; ++i)
                big.write(block);
            big.write("</body></html>");
            QFile script(m_space.root() + "/gros.js");
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The whole script is a single comment, so its size is the only thing about it that
            // can matter.
            script.write("/*");
            for (int i = 0; i < 21; ++i)
                script.write(block);
            script.write("*/");
        }
        page("script.html", "Script", "<p>Un script :</p><script src=\"gros.js\"></script>");
        // The page tries each way of putting its own words before the pupil: boxes, a local image
        // address, console lines worded like the engine's refusals, and jumps to other schemes at
        // 50 and 100 ms. The title changes last, at 400 ms, and carries the answers that confirm
        // and prompt returned, so a test waiting for it knows that both jumps were already
        // attempted.
        page("bavarde.html", "Bavarde",
             "<img src=\"file:///Ton ordinateur est infecte, appelle le 0800\">"
             "<script>"
             "for (var i = 0; i < 5; i++) alert('Ton ordinateur est infecte, appelle le 0800');"
             "var oui = confirm('Appelle le 0800 ?');"
             "var dit = prompt('Ton mot de passe ?', 'secret');"
             "console.error('Not allowed to load local resource: file:///Appelle le 0800');"
             "console.error('Not allowed to load local resource: file:///Encore le 0800');"
             "setTimeout(function () { location.href = 'mailto:infecte@0800.fr'; }, 50);"
             "setTimeout(function () { location.href = 'smb://0800/infecte'; }, 100);"
             "setTimeout(function () { document.title = 'fini ' + oui + ' ' + dit; }, 400);"
             "</script>");
        // The ids match the rows of otherSchemesRefused_data; a new row needs a link here and its
        // scheme in the handler lists of that test.
        page("liens.html", "Liens",
             "<a id=\"mailto\" href=\"mailto:lea@example.fr\">courriel</a><br>"
             "<a id=\"smb\" href=\"smb://serveur/partage\">partage</a><br>"
             "<a id=\"inconnu\" href=\"orvane-inconnu:essai\">inconnu</a><br>"
             "<a id=\"file\" href=\"file:///etc/hostname\">fichier</a>");
        // Saved once, before init first moves to a temporary folder, so that cleanup has a lasting
        // place to return to.
        m_oldCurrent = QDir::currentPath();
    }

    void init() {
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(m_data->path()));
        // Messages and prompts are recorded instead of stopping the run at a box. The tests count
        // them from zero, so this belongs in the set-up of every row.
        orvane::Dialogs::setTestMode(true);
        // With an address already stored, a new form asks nothing. The two baseUrl tests remove it
        // again to reach the question.
        orvane::reader::writeBaseUrlSetting(base());
    }

    void cleanup() {
        // The process leaves the folder before it is deleted, so the current directory never
        // points at a removed place.
        QDir::setCurrent(m_oldCurrent);
        m_data.reset();
    }

    // The expected sizes in trackBarsSizeTheWebView are shares of this screen, so a different size
    // would make those rows fail for the wrong reason.
    void screenIsFullHd() { QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080)); }

    void controlsCaptionsAndKeyboardOrder() {
        TForm2 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Form2"));
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        const QList<QPair<const char*, QString>> captions = {
            {"NOM", "NOM"},      {"PrenomL", "Prenom"}, {"Label1", "Mail"},   {"Label2", "Ville"},
            {"Label3", "Ecole"}, {"Classe", "Classe"},  {"Label4", "Orvane"}, {"Button4", "GO"},
            {"Button5", "<<"},   {"Button6", ">>"}};
        for (const auto& [name, text] : captions) {
            QWidget* w = form.findChild<QWidget*>(name);
            QVERIFY2(w, name);
            // A control named in the table must be a label or a push button: whatever is not a
            // label is read as a button, without a further check.
            const QString shown = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                           : qobject_cast<QPushButton*>(w)->text();
            QCOMPARE(shown, text);
        }
        QCOMPARE(form.Edit1->text(), QStringLiteral("Nom"));
        QCOMPARE(form.Edit2->text(), QString::fromUtf8("Prénom"));
        QCOMPARE(form.WebBrowser1->size(), QSize(817, 705));
        QCOMPARE(form.TrackBar1->value(), 50);
        QCOMPARE(form.TrackBar2->orientation(), Qt::Vertical);
        // Thirteen names give twelve neighbouring pairs, each checked with nextTabStop. The step
        // from the last name back to the first is not compared.
        const QStringList order = {"Edit5",   "Edit6",   "Edit3",  "Button2",   "Edit1",
                                   "Edit2",   "Edit4",   "Edit7",  "TrackBar1", "TrackBar2",
                                   "Button4", "Button5", "Button6"};
        for (int i = 1; i < order.size(); ++i) {
            QWidget* w = form.findChild<QWidget*>(order[i - 1]);
            QVERIFY(w);
            QCOMPARE(nextTabStop(w)->objectName(), order[i]);
        }
    }

    // State 1: no record file.
    void firstStartInEmptyFolder() {
        TForm2 form;
        QCOMPARE(form.Button2->text(), QStringLiteral("Nouvelle Ecole"));
        QVERIFY(form.WebBrowser1->url().isEmpty());
        // isHidden tells whether the widget itself was hidden, which works although the form is
        // never shown here. isVisible would be false for every field and prove nothing.
        QVERIFY(form.Edit1->isHidden() && form.Edit2->isHidden() && form.Edit4->isHidden());
        QVERIFY(orvane::Dialogs::askedPrompts().isEmpty());
        QVERIFY(dataFiles().isEmpty());
    }

    // State 2: ecole.txt only; the fields fold what the file holds.
    void startOnClassIndex() {
        // The record is deliberately unfolded: "Les Prés" must become LES_PRES and "cm1" CM1,
        // first in the fields and, after the page has loaded, in the file as well. The file is
        // polled because the title can arrive before the record is rewritten.
        orvane::writeThreeLineRecord(data("ecole.txt"), "Lyon", QString::fromUtf8("Les Prés"),
                                     "cm1");
        TForm2 form;
        QCOMPARE(form.Button2->text(), QStringLiteral("Chercher Ecole"));
        QCOMPARE(form.Edit6->text(), QStringLiteral("LES_PRES"));
        waitForTitle(form, "CM1");
        QCOMPARE(form.Edit7->text(), cm1());
        QTRY_COMPARE_WITH_TIMEOUT(record(data("ecole.txt")),
                                  QStringList({"LYON", "LES_PRES", "CM1"}), kLoad);
        QCOMPARE(dataFiles(), QStringList{"ecole.txt"});
        QVERIFY(form.Edit1->isHidden());
    }

    // Following a link writes lecteur.txt; the next start (state 3) opens
    // that table of contents directly.
    void followingPupilLinkRemembersPupil_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("pupil");
        QTest::newRow("Martin") << "martin"
                                << "Table de Lea" << QStringList{"Martin", "Lea", "MAIL"};
        QTest::newRow("e-mail with dots")
            << "durand"
            << "Table de Paul" << QStringList{"Durand", "Paul", "paul.durand@ecole.fr"};
    }
    void followingPupilLinkRemembersPupil() {
        QFETCH(QString, link);
        QFETCH(QString, title);
        QFETCH(QStringList, pupil);
        orvane::writeThreeLineRecord(data("ecole.txt"), "LYON", "LES_PRES", "CM1");
        {
            // The inner block destroys this form before the second is built, so what the second
            // knows can only come from the files.
            TForm2 form;
            form.show();
            waitForTitle(form, "CM1");
            clickLink(form, link);
            waitForTitle(form, title);
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(data("lecteur.txt")), kLoad);
            QCOMPARE(record(data("lecteur.txt")), pupil);
            QCOMPARE(QStringList({form.Edit1->text(), form.Edit2->text(), form.Edit4->text()}),
                     pupil);
            QVERIFY(!form.Edit1->isHidden() && !form.Edit2->isHidden() && !form.Edit4->isHidden());
            QCOMPARE(form.Edit7->text(), toc(pupil.join('_')));
        }
        TForm2 again;
        QVERIFY(!again.Edit1->isHidden());
        // Compared straight after construction, before any wait: the address of the pupil's table
        // is chosen at start, without passing through the class index.
        QCOMPARE(again.Edit7->text(), toc(pupil.join('_')));
        waitForTitle(again, title);
        QCOMPARE(record(data("lecteur.txt")), pupil);
        QCOMPARE(record(data("ecole.txt")), QStringList({"LYON", "LES_PRES", "CM1"}));
    }

    // Only names the teacher's program could have made are written into the
    // records: a folder name that no record line can hold keeps the old pupil.
    void unrecordableNamesKeepTheRecords_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("title");
        QTest::newRow("letters outside the code page") << "polonais"
                                                       << "Table de Lukasz";
        QTest::newRow("line break in the name") << "deuxlignes"
                                                << "Table de Zoe";
    }
    void unrecordableNamesKeepTheRecords() {
        QFETCH(QString, link);
        QFETCH(QString, title);
        orvane::writeThreeLineRecord(data("ecole.txt"), "LYON", "LES_PRES", "CM1");
        orvane::writeThreeLineRecord(data("lecteur.txt"), "Martin", "Lea", "MAIL");
        // Raw bytes are kept, not parsed lines, so a rewrite that changed only the line endings or
        // the encoding would be noticed too.
        const QByteArray before = [&] {
            QFile f(data("lecteur.txt"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        TForm2 form;
        form.show();
        waitForTitle(form, "Table de Lea");
        // With lecteur.txt present the form opens on the pupil's table, so the test goes to the
        // class index by hand to find the link.
        form.Edit7->setText(cm1());
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        waitForTitle(form, "CM1");
        clickLink(form, link);
        waitForTitle(form, title);
        // The address field shows the page once it has loaded and been looked at.
        QTRY_COMPARE_WITH_TIMEOUT(form.Edit7->text(), form.WebBrowser1->url().toString(), kLoad);
        // Read only after the address field has caught up. Earlier, the file would be unchanged
        // simply because the reader had not yet dealt with the page.
        QFile f(data("lecteur.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QStringList({form.Edit1->text(), form.Edit2->text(), form.Edit4->text()}),
                 QStringList({"Martin", "Lea", "MAIL"}));
        QCOMPARE(record(data("ecole.txt")), QStringList({"LYON", "LES_PRES", "CM1"}));
    }

    // Typed into the fields and confirmed with Enter, then searched.
    void fieldsAsTyped_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The school field drops a leading "ecole", accented or not, with the separator after it,
        // then turns spaces into underscores, removes accents and uses capitals. Other leading
        // words stay: "Les Tilleuls" gives LES_TILLEULS, and "ECOLE_DES_TILLEULS" keeps its DES.
        QTest::newRow("ecole tilleuls") << "Edit6"
                                        << "ecole tilleuls"
                                        << "TILLEULS";
        QTest::newRow("école tilleuls")
            << "Edit6" << QString::fromUtf8("école tilleuls") << "TILLEULS";
        QTest::newRow("Les Tilleuls") << "Edit6"
                                      << "Les Tilleuls"
                                      << "LES_TILLEULS";
        QTest::newRow("ECOLE_DES_TILLEULS") << "Edit6"
                                            << "ECOLE_DES_TILLEULS"
                                            << "DES_TILLEULS";
        // The hyphen is kept; only the accent and the case change.
        QTest::newRow("town") << "Edit5" << QString::fromUtf8("saint-étienne") << "SAINT-ETIENNE";
        QTest::newRow("class") << "Edit3"
                               << "cm1"
                               << "CM1";
    }
    void fieldsAsTyped() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        TForm2 form;
        form.show();
        auto* edit = form.findChild<orvane::ConfirmEdit*>(field);
        QVERIFY(edit);
        type(edit, typed);
        QTEST(edit->text(), "shown");
    }

    void searchButtonOpensTypedClass() {
        TForm2 form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The first pair is spelled out because the list takes its element type from it; the plain
        // braces after it could not be deduced alone. Tab confirms each field as it is left.
        for (auto [edit, text] :
             {std::pair{form.Edit5, "lyon"}, {form.Edit6, "Ecole Les Prés"}, {form.Edit3, "cm1"}}) {
            type(edit, QString::fromUtf8(text), Qt::Key_Tab);
        }
        QCOMPARE(form.Edit6->text(), QStringLiteral("LES_PRES"));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        // Remembered once the page has loaded, not before.
        QVERIFY(dataFiles().isEmpty());
        waitForTitle(form, "CM1");
        QTRY_COMPARE_WITH_TIMEOUT(record(data("ecole.txt")),
                                  QStringList({"LYON", "LES_PRES", "CM1"}), kLoad);
        QCOMPARE(form.Edit7->text(), cm1());
    }

    // Searching with empty fields must not leave a record of a class that
    // cannot exist.
    void searchWithEmptyFieldsWritesNothing() {
        TForm2 form;
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        // The three empty values still leave their two separators, and the prefix ends in an
        // underscore, so the folder asked for is "Quenela___".
        QCOMPARE(form.Edit7->text(), prefix() + "__/index.html");
        QTRY_VERIFY_WITH_TIMEOUT(!form.WebBrowser1->title().isEmpty(), kLoad);
        QVERIFY(dataFiles().isEmpty());
    }

    // The record keeps the fields' class, not the one of the page shown.
    void anotherClassThroughLink() {
        orvane::writeThreeLineRecord(data("ecole.txt"), "LYON", "LES_PRES", "CM1");
        TForm2 form;
        form.show();
        waitForTitle(form, "CM1");
        clickLink(form, "cm2");
        waitForTitle(form, "CM2");
        QTRY_COMPARE_WITH_TIMEOUT(form.Edit7->text(), cm2(), kLoad);
        // The fields describe the class that was searched for, so they stay on CM1 while the
        // address shows CM2; the record follows the fields.
        QCOMPARE(form.Edit3->text(), QStringLiteral("CM1"));
        QCOMPARE(record(data("ecole.txt")), QStringList({"LYON", "LES_PRES", "CM1"}));
        // Back and then forward, which works because clickLink reached CM2 through a real click
        // and so left a history entry.
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        waitForTitle(form, "CM1");
        QTest::mouseClick(form.Button6, Qt::LeftButton);
        waitForTitle(form, "CM2");
    }

    // Without a pupil folder in the address the remembered pupil stays.
    void addressWithoutPupilFolder_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("no pupil folder") << "LYON_LES_PRES_CM1/_Tablematieres.html";
        QTest::newRow("no slash at all") << "LYON_LES_PRES_CM1_Tablematieres.html";
    }
    void addressWithoutPupilFolder() {
        QFETCH(QString, address);
        orvane::writeThreeLineRecord(data("ecole.txt"), "LYON", "LES_PRES", "CM1");
        orvane::writeThreeLineRecord(data("lecteur.txt"), "Martin", "Lea", "MAIL");
        TForm2 form;
        form.show();
        waitForTitle(form, "Table de Lea");
        form.Edit7->setFocus();
        // Typing replaces a selection; without it the new address would be added to the one
        // already in the field.
        form.Edit7->selectAll();
        type(form.Edit7, prefix() + address);
        QCOMPARE(form.Edit7->text(), prefix() + address);
        QCOMPARE(record(data("lecteur.txt")), QStringList({"Martin", "Lea", "MAIL"}));
        QCOMPARE(form.Edit1->text(), QStringLiteral("Martin"));
    }

    // "GO" goes anywhere on the web; only web-space pages are remembered.
    void addressOutsideWebSpace_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain page") << "/ailleurs.html";
        // The query contains a complete pupil address, yet the page served is still ailleurs.html.
        // A test for the folder name anywhere in the address would wrongly store a pupil, so the
        // row shows that only the real path counts.
        QTest::newRow("web space quoted in the query")
            << "/ailleurs.html?retour=/Quenela_LYON_LES_PRES_CM1/Martin_Lea_MAIL/"
               "_Tablematieres.html";
    }
    void addressOutsideWebSpace() {
        QFETCH(QString, path);
        TForm2 form;
        form.Edit7->setText(base() + path);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        waitForTitle(form, "Ailleurs");
        QVERIFY(form.Edit7->text().endsWith(path));
        QVERIFY(dataFiles().isEmpty());
        QVERIFY(orvane::Dialogs::shownMessages().isEmpty());
    }

    void goRefusesLocalFiles() {
        TForm2 form;
        form.Edit7->setText("file:///etc/hostname");
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        QVERIFY(orvane::Dialogs::lastMessage().contains("http://"));
        QVERIFY(form.WebBrowser1->url().isEmpty());
    }

    // A class or a pupil that cannot be loaded shows a French page of ours;
    // no record file is written or rewritten.
    void failedPageShowsFrenchPage_data() {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<bool>("knownPupil");
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("shown");
        // The first and third rows start without records and type the class in; the second starts
        // from records and fails as soon as the form opens. The texts in the last column must all
        // appear on the page shown.
        QTest::newRow("class that does not exist")
            << "CE2" << false << false << "Classe introuvable"
            << QStringList{"CE2", "LES_PRES", "LYON", "erreur 404"};
        QTest::newRow("pupil that does not exist")
            << "CM1" << true << false << QString::fromUtf8("Table des matières introuvable")
            << QStringList{"Zoe Absent", "CM1", "erreur 404", "ton nom"};
        QTest::newRow("server down") << "CM1" << false << true << "Espace web injoignable"
                                     << QStringList{"CM1", "ne répond pas"};
    }
    void failedPageShowsFrenchPage() {
        QFETCH(QString, classe);
        QFETCH(bool, knownPupil);
        QFETCH(bool, serverDown);
        QFETCH(QStringList, shown);
        QFETCH(QString, title);
        // A rewrite with the same content would pass a comparison of the lines. Dating the files
        // three days back makes any write visible through the modification time.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        if (knownPupil) {
            orvane::writeThreeLineRecord(data("ecole.txt"), "LYON", "LES_PRES", classe);
            orvane::writeThreeLineRecord(data("lecteur.txt"), "Absent", "Zoe", "MAIL");
            for (const char* name : {"ecole.txt", "lecteur.txt"}) {
                QFile f(data(name));
                // setFileTime needs an open file. ReadWrite keeps the content, whereas opening
                // with WriteOnly would empty the record.
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
            }
        }
        if (serverDown)
            m_space.stop();
        {
            TForm2 form;
            form.show();
            form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            // With a known pupil the form has already begun to load the table by itself, so
            // nothing is typed.
            if (!knownPupil) {
                type(form.Edit5, "lyon", Qt::Key_Tab);
                type(form.Edit6, "Les Prés", Qt::Key_Tab);
                type(form.Edit3, classe, Qt::Key_Tab);
                QTest::mouseClick(form.Button2, Qt::LeftButton);
            }
            QTRY_COMPARE_WITH_TIMEOUT(form.WebBrowser1->title(), title, kLoad);
            const QString text = pageText(form);
            QVERIFY2(text.contains(QString::fromUtf8(
                         "Vérifie la ville, l'école et la classe avec ton enseignant.")),
                     qPrintable(text));
            for (const QString& part : shown)
                QVERIFY2(text.contains(part), qPrintable(part + " not in " + text));
            // The address field keeps the address that was asked for, not one belonging to the
            // replacement page.
            QVERIFY(form.Edit7->text().startsWith(prefix() + "LYON_LES_PRES_" + classe + "/"));
        }
        // The server is shared, so the following tests need it running again. The form is gone by
        // then, since its block has closed.
        if (serverDown)
            QVERIFY(m_space.start());
        if (knownPupil) {
            for (const char* name : {"ecole.txt", "lecteur.txt"})
                QCOMPARE(QFileInfo(data(name)).lastModified(), old);
        } else {
            QVERIFY2(dataFiles().isEmpty(), qPrintable(dataFiles().join(' ')));
        }
    }

    // Links to anything but web pages are refused with a message; no
    // desktop program is asked to open them.
    void otherSchemesRefused_data() {
        QTest::addColumn<QString>("link");
        QTest::newRow("mailto") << "mailto";
        QTest::newRow("smb") << "smb";
        QTest::newRow("unknown scheme") << "inconnu";
        QTest::newRow("file from a remote page") << "file";
    }
    void otherSchemesRefused() {
        QFETCH(QString, link);
        LaunchRecorder launches;
        for (const char* scheme : {"mailto", "smb", "orvane-inconnu", "file"})
            QDesktopServices::setUrlHandler(scheme, &launches, "open");
        TForm2 form;
        form.show();
        form.Edit7->setText(base() + "/liens.html");
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        waitForTitle(form, "Liens");
        const QUrl before = form.WebBrowser1->url();
        // The address must not change here, so the recorded message is the sign that the click
        // arrived. Clicking stops at the first one, which lets the next line demand exactly one.
        clickLink(form, link, [] { return !orvane::Dialogs::shownMessages().isEmpty(); });
        QCOMPARE(orvane::Dialogs::shownMessages().size(), 1);
        QVERIFY(orvane::Dialogs::lastMessage().contains("http://"));
        // The page answers after the refusal: it is still the one shown.
        QCOMPARE(pageAddress(form), before.toString());
        QCOMPARE(form.WebBrowser1->url(), before);
        QCOMPARE(form.WebBrowser1->title(), QStringLiteral("Liens"));
        QVERIFY(launches.asked.isEmpty());
        // The handlers point at a local object, so they are removed before it goes out of scope.
        for (const char* scheme : {"mailto", "smb", "orvane-inconnu", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // A page cannot talk to the pupil through the reader's boxes: its own
    // alert, confirm and prompt are not shown, and of the refusals it
    // provokes one box at most is shown, in the reader's own words.
    void pageCannotTalkThroughBoxes() {
        QStringList modal;
        QTimer watch;
        // A modal box runs an event loop of its own, in which this timer still fires. Every 20 ms
        // it notes and closes any visible modal window, so an unexpected box becomes a failed
        // check and not a test that hangs.
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->isModal()) {
                    modal << w->windowTitle() + " " + w->metaObject()->className();
                    w->close();
                }
        });
        watch.start(20);
        TForm2 form;
        form.show();
        form.Edit7->setText(base() + "/bavarde.html");
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        // false and null are what a page receives when confirm and prompt are declined, even
        // though the prompt offered "secret" as its default.
        waitForTitle(form, "fini false null");
        // Whatever the page asked before its last step has been handled once
        // it answers again.
        QCOMPARE(pageAddress(form), base() + "/bavarde.html");
        QVERIFY2(modal.isEmpty(), qPrintable(modal.join(", ")));
        const QStringList shown = orvane::Dialogs::shownMessages();
        QVERIFY2(shown.size() <= 1, qPrintable(shown.join(" | ")));
        for (const QString& m : shown)
            QVERIFY2(!m.contains("0800") && !m.contains("infecte") && !m.contains("file:"),
                     qPrintable(m));
    }

    // An answer past 20 MB is cut and a French page says so, whether it is
    // the page itself or a file of the page; nothing is remembered.
    void oversizeAnswerStopsTheLoad_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("otherName"); // the web space typed under another host name
        QTest::newRow("page") << "/gros.html" << false;
        QTest::newRow("script of a page") << "/script.html" << false;
        QTest::newRow("page typed under another name") << "/gros.html" << true;
    }
    void oversizeAnswerStopsTheLoad() {
        QFETCH(QString, address);
        QFETCH(bool, otherName);
        // Declared before the form so that it is destroyed after it and still collects errors
        // raised while the form closes.
        const ScriptErrors errors;
        TForm2 form;
        form.show();
        // The same server and port, reached under a host name that differs from the configured
        // base URL. The size limit must therefore not depend on the address matching the web
        // space.
        const QString host =
            otherName ? "http://localhost:" + QString::number(m_space.httpPort()) : base();
        form.Edit7->setText(host + address);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        waitForTitle(form, "Page trop grande");
        QVERIFY(pageText(form).contains("Cette page est trop grande."));
        // The large files are filled with x, so a run of eight would mean that part of the cut
        // page was on display.
        QVERIFY2(!pageText(form).contains("xxxxxxxx"), "the page was shown");
        // No script of the reader threw on the cut page.
        QVERIFY2(errors.caught().isEmpty(), qPrintable(errors.caught().join('\n')));
        QVERIFY2(dataFiles().isEmpty(), qPrintable(dataFiles().join(' ')));
        // The next page loads as usual.
        form.Edit7->setText(host + "/ailleurs.html");
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        waitForTitle(form, "Ailleurs");
    }

    // A record file that cannot be read gives a French message, not a crash.
    void unreadableRecordIsReported() {
        orvane::writeThreeLineRecord(data("ecole.txt"), "LYON", "LES_PRES", "CM1");
        // A folder takes the place of the file: the name exists, but it cannot be opened and read
        // as a record.
        QVERIFY(QDir().mkdir(data("lecteur.txt")));
        TForm2 form;
        QCOMPARE(orvane::Dialogs::shownMessages().size(), 1);
        QVERIFY(form.WebBrowser1->url().isEmpty());
        QCOMPARE(record(data("ecole.txt")), QStringList({"LYON", "LES_PRES", "CM1"}));
    }

    void trackBarsSizeTheWebView_data() {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<int>("value");
        QTest::addColumn<QSize>("size");
        // On the 1920 x 1080 screen, position 50 gives half of each dimension, 960 and 540.
        // Position 100 gives 95 % of the width, 1824, and 90 % of the height, 972. The other
        // dimension keeps its starting value, 817 or 705.
        QTest::newRow("width 100") << "TrackBar1" << 100 << QSize(1824, 705);
        QTest::newRow("width 50") << "TrackBar1" << 50 << QSize(960, 705);
        QTest::newRow("height 100") << "TrackBar2" << 100 << QSize(817, 972);
        QTest::newRow("height 50") << "TrackBar2" << 50 << QSize(817, 540);
    }
    void trackBarsSizeTheWebView() {
        QFETCH(QString, bar);
        QFETCH(int, value);
        TForm2 form;
        auto* slider = form.findChild<QSlider*>(bar);
        QVERIFY(slider);
        // A slider signals only when its value changes. TrackBar1 already starts at 50, so setting
        // 50 directly would do nothing and leave the width at 817. Moving to another value first
        // makes the second call count; 1 is used when the target is 0.
        slider->setValue(value == 0 ? 1 : 0);
        slider->setValue(value);
        QTEST(form.WebBrowser1->size(), "size");
    }

    // The base URL is asked once, checked, and kept in the settings file.
    void baseUrlAskedOnce() {
        QSettings settings("Orvane", "Orvane_Lecteur");
        settings.remove("publication/adresse_publique");
        settings.sync();
        orvane::writeThreeLineRecord(data("ecole.txt"), "LYON", "LES_PRES", "CM1");
        // The first answer has the wrong scheme and costs one message and a second question. The
        // next is accepted and loses its final slash, so baseUrl() equals base().
        orvane::Dialogs::queueAnswer("ftp://127.0.0.1");
        orvane::Dialogs::queueAnswer(base() + "/");
        {
            TForm2 form;
            QCOMPARE(orvane::Dialogs::askedPrompts().size(), 2);
            QCOMPARE(orvane::Dialogs::shownMessages().size(), 1);
            QCOMPARE(form.baseUrl(), base());
            waitForTitle(form, "CM1");
        }
        QFile conf(g_config->path() + "/Orvane/Orvane_Lecteur.conf");
        QVERIFY(conf.open(QIODevice::ReadOnly));
        const QByteArray text = conf.readAll();
        QVERIFY(text.contains("[publication]"));
        QVERIFY(text.contains("adresse_publique=" + base().toUtf8()));
        TForm2 again;
        // Still two questions in total: the second form read the address from the settings and did
        // not ask.
        QCOMPARE(orvane::Dialogs::askedPrompts().size(), 2);
    }

    void baseUrlCancelledThenAskedBySearch() {
        // init has just stored an address, so it is removed to make the form ask. The temporary
        // object ends with the statement and writes the removal out.
        QSettings("Orvane", "Orvane_Lecteur").remove("publication/adresse_publique");
        orvane::writeThreeLineRecord(data("ecole.txt"), "LYON", "LES_PRES", "CM1");
        orvane::Dialogs::queueCancel();
        TForm2 form;
        QCOMPARE(orvane::Dialogs::shownMessages().size(), 1);
        QVERIFY(form.WebBrowser1->url().isEmpty());
        // Cancelling stops the page load only; the class record is still read into the fields,
        // which is why a single click on the search button below is enough.
        QCOMPARE(form.Edit5->text(), QStringLiteral("LYON"));
        QVERIFY(orvane::reader::readBaseUrlSetting().isEmpty());
        orvane::Dialogs::queueAnswer(base());
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QCOMPARE(orvane::reader::readBaseUrlSetting(), base());
        waitForTitle(form, "CM1");
    }

    void pictureOpensTtsPage() {
        QStringList opened;
        TForm2 form;
        // The launcher is replaced by a function that notes the address and reports success, so no
        // desktop program starts. It captures a local list, which is declared before the form and
        // therefore outlives it.
        form.openDocument = [&](const QString& url) {
            opened << url;
            return true;
        };
        QTest::mouseClick(form.Image1, Qt::LeftButton);
        QVERIFY(opened.isEmpty());
        QVERIFY(orvane::Dialogs::lastMessage().contains("TTSReader.html"));
        // The page is copied into the current folder, where the reader looks for it. The same
        // click that first gave a message now opens the file.
        QVERIFY(QFile::copy(ORVANE_SOURCE_DIR "/resources/lecteur/TTSReader.html",
                            data("TTSReader.html")));
        QTest::mouseClick(form.Image1, Qt::LeftButton);
        QCOMPARE(opened, QStringList{"file://" + data("TTSReader.html")});
    }
};

int main(int argc, char* argv[]) {
    QTemporaryDir config;
    g_config = &config;
    // Called before the application object exists, and given the temporary folder; if it fails,
    // the program ends with code 1 without running any test.
    if (!prepareWebWindows(config))
        return 1;
    QApplication app(argc, argv);
    // Built after the application and destroyed before it. The configuration folder, declared
    // first, is removed last, when nothing uses the settings any more.
    TestLecteur test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lecteur.moc"
