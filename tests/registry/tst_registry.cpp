// The registry form driven offscreen by objectName, with registrations
// published to the real local web space.
#include "common/folding.h"
#include "common/pupilfolders.h"
#include "common/reservednames.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/classview/formclasse.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/import/importfiles.h"
#include "maitre/publication/publication.h"
#include "maitre/registry/takeup.h"
#include "maitre/registry/unit2.h"
#include "tests/publication/publicationfixture.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace orvane;

namespace {

using fixture::readFile;
using fixture::writeFile;

// A workspace with a small reserve, as current directory.
struct Workspace {
    // QTemporaryDir deletes its folder with everything in it when the Workspace goes, so files and
    // paths taken from root are good only while the Workspace lives. A test that needs a file to
    // survive a restart keeps the same Workspace and builds a second Form.
    QTemporaryDir dir;
    QString root;
    Workspace() {
        root = dir.path() + "/atelier";
        QDir().mkpath(root + "/reserve");
        // registration() expects the pupil's copy to read "body { }\r\n": copying a text template
        // closes its last line with CR LF even when the source has none. The empty entete.html
        // below becomes a lone "\r\n" for the same reason.
        writeFile(root + "/reserve/style.css", "body { }"); // no final line end
        writeFile(root + "/reserve/entete.html", "");
        writeFile(root + "/reserve/FinFichier.html", "</body></html>\r\n");
        // The length 8 has to be given: the literal holds a zero byte, and without a length
        // QByteArray would stop there and keep 6 bytes. registration() compares the pupil's copy
        // with this file byte for byte, so a copy that went through the text path and touched line
        // ends or the zero byte would show.
        writeFile(root + "/reserve/fond.jpg", QByteArray("\xff\xd8\xff\xe0\r\n\x00\x01", 8));
        // The start of the class page ends in an open "<a href=" with no line end. The first link
        // of a page therefore begins with its quoted address on the next line, and the links after
        // it carry their own "<a href=". The expected pages in registration() have this shape.
        writeFile(root + "/reserve/Indexdeb.txt", "<html><body>\r\n<a href=");
        writeFile(root + "/reserve/Indexfin.txt", "</body></html>\r\n");
        // The form is given no path: it finds ecole.txt, the reserve and the class folders through
        // the current directory. A Workspace must therefore exist before the Form that is to work
        // in it. The directory belongs to the whole process, so the latest Workspace built is the
        // one in force.
        QDir::setCurrent(root);
    }
};

// The settings pointing at a started web space, and a workspace.
struct Scene {
    // Members are built in the order written: the server, its start, then the workspace. They are
    // destroyed in reverse, so the server object outlives the workspace.
    LocalWebSpace space;
    // A constructor cannot make a test fail, so the result of the start is kept here and each test
    // that builds a Scene checks it with QVERIFY before going on.
    bool started = space.start();
    Workspace ws;
    // The settings are pointed at the server only once it has started, since its address is needed
    // for them. This happens before a Form is built, so the form works with these settings from
    // its first click.
    Scene() {
        if (started)
            fixture::useWebSpace(space);
    }
};

// The registry window with helpers that reach its controls by object name, as a user would through
// mouse and keyboard. Build it after the workspace and its ecole.txt, because the window reads the
// class record while it is being constructed. Building another Form on the same workspace stands
// for restarting the program.
struct Form {
    TForm2 form;
    Form() {
        form.show();
        // Qt gives the keyboard focus only inside the active window. Without this line the
        // hasFocus() checks, and the behaviour that depends on a field gaining the focus, would
        // depend on the platform's window handling.
        QApplication::setActiveWindow(&form);
    }
    // The lookup matches both name and type, so asking for a QLabel named like a line edit finds
    // nothing. A miss ends the whole program through qFatal, which is why callers use the pointer
    // unchecked. The default QWidget is enough for tests of visibility, geometry or focus.
    template <typename W = QWidget> W* get(const char* name) {
        W* w = form.findChild<W*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Reads a line edit if there is one of that name, otherwise a label; a name that is neither
    // ends the run in get(). Hidden controls are read just as well, which the tests use for Edit5,
    // Edit7 and Edit10.
    QString text(const char* name) {
        if (auto* e = form.findChild<QLineEdit*>(QString::fromLatin1(name)))
            return e->text();
        return get<QLabel>(name)->text();
    }
    // As the teacher types: a new text (QLineEdit's own setText does not
    // confirm it), then Enter.
    void type(const char* name, const QString& text) {
        auto* e = get<QLineEdit>(name);
        e->setText(text);
        // Enter is what makes the form take the text over. For town, school and class it also
        // upper-cases it: "Lyon" entered in Edit8 reads back as "LYON". Tests of an unconfirmed
        // field call setText() directly and leave this key out.
        QTest::keyClick(e, Qt::Key_Return);
    }
    // The click is delivered before this returns, and so is all the work of its handler, including
    // a modal window it opens. Answers, cancels and timers that the handler will need must be
    // prepared before the call, not after it.
    void click(const char* name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    // Chooses a pupil in the list by the full folder name. A failed QVERIFY in here leaves this
    // helper only: the test is marked as failed, but its next lines still run.
    void clickItem(const QString& text) {
        auto* list = get<QListWidget>("ListView1");
        const auto items = list->findItems(text, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        // Item views receive mouse events through their viewport, and visualItemRect() is given in
        // viewport coordinates, so both must refer to the same widget for the click to land on the
        // item.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items.first()).center());
    }
    // Gives the entries in the order shown. After registrations that order is the order of
    // registering; for a list filled from folders at start the tests sort it first or look at its
    // size or a single entry.
    QStringList items() {
        QStringList out;
        auto* list = get<QListWidget>("ListView1");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Fills the six fields in their keyboard order and confirms each one. The marker texts
    // ("Ville", "Nom", "@" and so on) may be passed too, and then count as an untouched field.
    void fillPupil(const QString& town, const QString& school, const QString& classe,
                   const QString& nom, const QString& prenom, const QString& mail) {
        type("Edit8", town);
        type("Edit9", school);
        type("Edit3", classe);
        type("Edit1", nom);
        type("Edit2", prenom);
        type("Edit4", mail);
    }
    // Another pupil of the class shown, typed after a registration.
    void registerAnother(const QString& nom, const QString& prenom, const QString& mail) {
        // Town, school and class keep what the form shows. A finished registration leaves Button2
        // in the place of Button1, so the helper swaps them back by hand before clicking. How real
        // keystrokes bring the button back is tested in secondPupilWithoutRestart().
        type("Edit1", nom);
        type("Edit2", prenom);
        type("Edit4", mail);
        get("Button2")->hide();
        get("Button1")->show();
        click("Button1");
    }
};

// An FTP server on 127.0.0.1 that logs in and then never answers a CWD: the
// registration's folder step waits until it is cancelled.
class SilentFolderServer : public QTcpServer {
public:
    // No port is named, so the system picks a free one and the test reads it with serverPort().
    SilentFolderServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes every connection that is waiting, not just one for each signal. The sockets
            // are children of the server and go with it.
            while (QTcpSocket* peer = nextPendingConnection()) {
                // In FTP the server speaks first: the client waits for this greeting before it
                // sends its user name.
                peer->write("220 ici\r\n");
                // The socket is also the context object of the connection, so the lambda, which
                // holds the bare pointer, can no longer be called once the socket is gone.
                connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                    // One readyRead may bring several commands or only part of one. Whole lines
                    // are handled in turn, and an unfinished line stays in the buffer until the
                    // rest has arrived.
                    while (peer->canReadLine()) {
                        const QByteArray line = peer->readLine().trimmed();
                        const QByteArray verb = line.left(line.indexOf(' ')).toUpper();
                        // CWD is the first request of the folder step, as nothingExists() shows,
                        // so the login goes through and the step then hangs on an open connection.
                        // A closed connection or an error reply would test a failure instead of a
                        // cancel.
                        if (verb == "CWD")
                            continue; // silence
                        // Any user name and password is accepted: 331 asks for the password and
                        // 230 completes the login. AUTH is refused with 500, so the session stays
                        // unencrypted and this small server needs no certificate.
                        if (verb == "USER")
                            peer->write("331 mot de passe\r\n");
                        else if (verb == "PASS")
                            peer->write("230 bienvenue\r\n");
                        else if (verb == "PWD")
                            peer->write("257 \"/\"\r\n");
                        else if (verb == "AUTH")
                            peer->write("500 non\r\n");
                        else if (verb == "QUIT")
                            peer->write("221 au revoir\r\n");
                        else
                            peer->write("200 ok\r\n");
                    }
                });
            }
        });
    }
};

// Clicks « Annuler » in the progress window as soon as it shows.
struct CancelWhenShown {
    // A timer is needed because the click that starts the registration does not return while the
    // progress window is open; only events handled inside that wait can reach the button. The
    // object must therefore be built before the click. Its timer stops when it is destroyed.
    QTimer timer;
    // Has two uses: it keeps later ticks from clicking again while the window closes, and it lets
    // the test prove that a progress window did appear and was cancelled.
    bool clicked = false;
    CancelWhenShown() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "ProgressionEnvoi" || !w->isVisible())
                    continue;
                auto* button = w->findChild<QPushButton*>("Annuler");
                // The button may exist before it can be used, so a tick that finds it disabled
                // does nothing and the next one, 100 ms later, looks again.
                if (button && button->isEnabled() && !clicked) {
                    clicked = true;
                    QTest::mouseClick(button, Qt::LeftButton);
                }
            }
        });
        timer.start(100);
    }
};

// The reserve supplied with the program, with two cards of its own.
void copyRealReserve(const QString& root) {
    // The source folder is compiled in as a string literal that the preprocessor joins to the
    // path, so the test finds the supplied reserve wherever it is run from.
    const QString from = QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/");
    for (const char* name : {"style.css", "entete.html", "FinFichier.html", "fond.jpg"}) {
        // QFile::copy() refuses to overwrite, and Workspace has already written small files under
        // these four names, so each one is removed first. The two index templates of Workspace are
        // left as they are.
        QFile::remove(root + "/reserve/" + name);
        QVERIFY(QFile::copy(from + name, root + "/reserve/" + name));
    }
}

// The pupil folders a class page links, in its order.
QStringList classPageLinks(const QString& indexPage) {
    // Works on the class page's habit of one link per line. From
    // "…/Quenela_LYON_X_CM1/Martin_Lea_MAIL/_Tablematieres.html\">Léa Martin" the first section()
    // keeps what stands before the file name, and the second keeps the part after the last slash,
    // Martin_Lea_MAIL. It makes no difference whether the line starts with "<a href=" or, as the
    // first link does, with the quote.
    QStringList out;
    for (const QString& line : readLines(indexPage))
        if (line.contains("/_Tablematieres.html"))
            out << line.section("/_Tablematieres.html", 0, 0).section('/', -1);
    return out;
}

// The class LYON_X_CM1 as current class, with the real reserve and one
// pupil folder holding its templates; gives that folder.
QString realPupilFolder(const QString& root) {
    // The supplied reserve has to be in place before the templates are copied from it below,
    // otherwise the pupil would get the small files of Workspace, which do not hold the style
    // sheet lines the layout editor works with.
    copyRealReserve(root);
    writeFile(root + "/ecole.txt", "LYON\r\nX\r\nCM1\r\n");
    const QString pupil = root + "/LYON_X_CM1/lecteurs/Martin_Lea_MAIL/";
    QDir().mkpath(pupil);
    for (const QString& name : {kStyleSheetName, kHeadName, kFootName, kBackgroundName})
        if (!QFile::copy(root + "/reserve/" + name, pupil + name))
            qFatal("no template %s", qPrintable(name));
    // The path ends with a slash, and callers append file names and titles to it directly.
    return pupil;
}

// A pupil folder with its templates, as a finished registration leaves it.
void makePupilFolder(const QString& folder) {
    // The folder must be passed with its final slash, because the names are appended as they are.
    // The three templates matter: classPagePupilsFromTheFolders() shows that a folder without them
    // does not count as a pupil of the class page.
    QDir().mkpath(folder);
    for (const char* name : {"style.css", "entete.html", "FinFichier.html"})
        writeFile(folder + name, "\r\n");
}

// The folder requests of a first registration, when neither the class nor the pupil is online: try
// the pupil's folder, go back up, try the class folder and make it, then try the pupil's folder
// again and make it. Both arguments end with a slash, for example "../Quenela_LYON_LES_PRES_CM1/"
// and "Martin_Lea_MAIL/". When the class is already online its MKD is missing from the list.
QStringList nothingExists(const QString& cls, const QString& pupil) {
    return {"CWD " + cls + pupil, "CWD ../",           "CWD " + cls, "MKD " + cls,
            "CWD " + cls + pupil, "MKD " + cls + pupil};
}

} // namespace

// Each test builds its own workspace, and a web space if it needs one, then a Form, and judges the
// result by the controls, the files on both sides and the server's journal. Messages are read back
// from Dialogs instead of appearing on screen. An answer must be queued before the click that asks
// for it; a yes or no question with nothing queued counts as « Non ».
class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test and again for every data row, so queued answers and
    // recorded calls do not pass from one to the next. browserCalls() hands out the shared list
    // itself, which is why it can be emptied here.
    void init() {
        fixture::prepareRun();
        fixture::browserCalls().clear();
    }

    void controlsCaptionsAndOrder() {
        Workspace ws;
        Form f;
        QCOMPARE(f.form.windowTitle(), QString("Form2"));
        QCOMPARE(f.form.size(), QSize(939, 623));
        QCOMPARE(f.text("Label3"), "Choisir un élève" + QString(18, ' ') + "ou" + QString(18, ' ') +
                                       "Enregistrer un nouvel élève");
        // Keyboard order: town, school, class, surname, first name, e-mail, then the button.
        QStringList order;
        // The walk starts at the town field and takes 7 steps. The focus chain is a ring of all
        // widgets of the window, hidden ones and labels included, so the inner loop passes over
        // whatever the Tab key would not stop at.
        QWidget* w = f.get("Edit8");
        for (int i = 0; i < 7; ++i) {
            order << w->objectName();
            do
                w = w->nextInFocusChain();
            while (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus));
        }
        QCOMPARE(order,
                 (QStringList{"Edit8", "Edit9", "Edit3", "Edit1", "Edit2", "Edit4", "Button1"}));
        // Hidden at the start, yet not without use: other tests read the pupil's identity from
        // Edit7, the remote folder from Edit10 and the page of a chosen text from Edit5.
        for (const char* hidden : {"Button2", "Edit5", "Edit6", "Edit7", "Edit10"})
            QVERIFY2(!f.get(hidden)->isVisible(), hidden);
        QCOMPARE(f.get("Edit3")->toolTip(), QString("Obligatoire la 1ere fois"));
        QCOMPARE(f.get("Edit4")->toolTip(),
                 QString("Nouveau nom ou choisir à gauche dans la liste"));
        // Button2 lies on Button1, 8 narrower, above it.
        const QRect b1 = f.get("Button1")->geometry(), b2 = f.get("Button2")->geometry();
        QCOMPARE(b2.width(), b1.width() - 8);
        // The two buttons share one place, so just one of them may be shown at a time. That is why
        // many tests hide Button2 and show Button1 before they register again.
        QVERIFY(b1.contains(b2));
        QVERIFY(!f.get("ButtonReglages")->geometry().intersects(b1));
    }

    void startUp_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("pupilFolders");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("label1");
        // The record is a null QByteArray here, which startUp() tells apart from an empty one: no
        // ecole.txt is written at all.
        QTest::newRow("first start")
            << QByteArray() << QStringList{}
            << QStringList{"Ville", "Ecole", "Classe", "Nom", "Prénom", "@"} << "";
        // The fields show the record in capitals while the path in Label1 keeps the record's own
        // letters: "lyon", "Les pres" and "cm1" give LYON, LES PRES and CM1 in the fields but
        // /lyon_Les pres_cm1/lecteurs/ in the path. A missing folder gives an empty list and no
        // message.
        QTest::newRow("pupils folder missing")
            << QByteArray("lyon\r\nLes pres\r\ncm1\r\n") << QStringList{}
            << QStringList{"LYON", "LES PRES", "CM1", "Nom", "Prénom", "@"}
            << "/lyon_Les pres_cm1/lecteurs/";
        QTest::newRow("two pupils")
            << QByteArray("LYON\r\nLES_PRES\r\nCM1\r\n") << QStringList{"A_a_m", "B_b_m"}
            << QStringList{"LYON", "LES_PRES", "CM1", "Nom", "Prénom", "@"}
            << "/LYON_LES_PRES_CM1/lecteurs/";
    }
    void startUp() {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, pupilFolders);
        QFETCH(QStringList, fields);
        QFETCH(QString, label1);
        Workspace ws;
        if (!record.isNull())
            writeFile(ws.root + "/ecole.txt", record);
        for (const QString& p : pupilFolders)
            QDir().mkpath(ws.root + "/LYON_LES_PRES_CM1/lecteurs/" + p);
        // The register lies in the same folder as the pupils and names somebody who has no folder.
        // The list must still equal pupilFolders, so it is filled from the folders and not from
        // the register or from plain files.
        writeFile(ws.root + "/LYON_LES_PRES_CM1/lecteurs/ListeLecteurs.txt", "x;y;z;w\r\n");
        Form f;
        QStringList shown;
        for (const char* e : {"Edit8", "Edit9", "Edit3", "Edit1", "Edit2", "Edit4"})
            shown << f.text(e);
        QCOMPARE(shown, fields);
        // An empty expectation means an empty label, not the workspace root, so the root is added
        // only when the row gives a path.
        QCOMPARE(f.text("Label1"), label1.isEmpty() ? QString() : ws.root + label1);
        QStringList items = f.items();
        // The order in which folders are listed at the start is not part of this test, so the
        // names are sorted before they are compared.
        items.sort();
        QCOMPARE(items, pupilFolders);
        QCOMPARE(f.text("Label5"), QString("ELEVE ACTUEL : "));
        QVERIFY(Dialogs::shownMessages().isEmpty());
    }

    void choosingAPupil_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("fields");
        // The folder name is cut at its first two underscores: "Le_Bris_Anne_MAIL" gives "Le",
        // "Bris" and "Anne_MAIL", although the surname is Le Bris. With no underscore, as in
        // "Seul", everything lands in the e-mail field. The fields alone therefore cannot give the
        // identity back.
        QTest::newRow("surname with a space")
            << "Le_Bris_Anne_MAIL" << QStringList{"Le", "Bris", "Anne_MAIL"};
        QTest::newRow("no underscore") << "Seul" << QStringList{"", "", "Seul"};
        QTest::newRow("accent in the e-mail")
            << "Martin_Lea_léa@x.fr" << QStringList{"Martin", "Lea", "léa@x.fr"};
    }
    void choosingAPupil() {
        QFETCH(QString, item);
        QFETCH(QStringList, fields);
        Workspace ws;
        writeFile(ws.root + "/ecole.txt", "LYON\r\nLES_PRES\r\nCM1\r\n");
        QDir().mkpath(ws.root + "/LYON_LES_PRES_CM1/lecteurs/" + item);
        Form f;
        f.clickItem(item);
        QCOMPARE((QStringList{f.text("Edit1"), f.text("Edit2"), f.text("Edit4")}), fields);
        // The identity is kept whole in Edit7, beside the three cut fields. Label1, Label5 and
        // Edit10 are expected to agree with it, even for a surname with a space.
        QCOMPARE(f.text("Edit7"), item);
        QCOMPARE(f.text("Label1"), ws.root + "/LYON_LES_PRES_CM1/lecteurs/" + item + "/");
        QCOMPARE(f.text("Label5"), "ELEVE ACTUEL : " + item);
        // The remote folder registration made: the identity folded once more.
        QCOMPARE(f.text("Edit10"),
                 "../Quenela_LYON_LES_PRES_CM1/" + EnleveAccentsCaseOfDoubles(item) + "/");
        QVERIFY(!f.get("Button1")->isVisible());
        QVERIFY(f.get("Button2")->isVisible());
        // With the focus on the import button, the teacher can go on from the keyboard as soon as
        // a pupil is chosen.
        QVERIFY(f.get("Button2")->hasFocus());
    }

    void unconfirmedFieldsBuildNoPath() {
        // A town typed over the stored one and never confirmed: the pupil's
        // remote folder still comes from the class record.
        Workspace ws;
        writeFile(ws.root + "/ecole.txt", "LYON\r\nLES_PRES\r\nCM1\r\n");
        QDir().mkpath(ws.root + "/LYON_LES_PRES_CM1/lecteurs/Martin_Lea_MAIL");
        Form f;
        // setText() without the Enter that type() sends, so the form has not taken the text over.
        // If the field were read when the pupil is chosen, the "/../../X" would end up in the
        // remote path and the wrong class, CM2, with it.
        f.get<QLineEdit>("Edit8")->setText("/../../X");
        f.get<QLineEdit>("Edit3")->setText("CM2");
        f.clickItem("Martin_Lea_MAIL");
        QCOMPARE(f.text("Edit10"), QString("../Quenela_LYON_LES_PRES_CM1/Martin_Lea_MAIL/"));
        QCOMPARE(f.text("Label1"), ws.root + "/LYON_LES_PRES_CM1/lecteurs/Martin_Lea_MAIL/");
    }

    void refusedClassRecordIsIgnored_data() {
        // Each row spoils one line of the record, in the order town, school, class, and gives the
        // piece of text by which the message has to name the trouble: a sign as it is, an
        // invisible one by its code.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("named");
        QTest::newRow("town climbing out") << QByteArray("../../X\r\nB\r\nC\r\n") << "« / »";
        QTest::newRow("class ..") << QByteArray("A\r\nB\r\n..\r\n") << "« .. »";
        // The file's code page holds no direction mark, but holds an invisible
        // soft hyphen.
        QTest::newRow("invisible character") << QByteArray("A\r\nB\xad\r\nC\r\n") << "U+00AD";
        QTest::newRow("register separator") << QByteArray("A\r\nB\r\nC;D\r\n") << "« ; »";
    }
    void refusedClassRecordIsIgnored() {
        QFETCH(QByteArray, record);
        QFETCH(QString, named);
        Workspace ws;
        writeFile(ws.root + "/ecole.txt", record);
        // A folder that would be found if the first row's town were trimmed to its last part
        // instead of refused: "../../X" with B and C would then give X_B_C. The list must stay
        // empty all the same.
        QDir().mkpath(ws.root + "/X_B_C/lecteurs/A_a_m");
        Form f;
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        const QString message = Dialogs::lastMessage();
        QVERIFY2(message.contains("ecole.txt") && message.contains(named), qPrintable(message));
        QVERIFY(message.contains("Le fichier ecole.txt est ignoré"));
        // A refused record leaves the form as on a first start: the marker texts, no path, no
        // pupils and no current class in NomClasse. The one message says that the file is ignored,
        // so the teacher knows why the class is gone.
        QCOMPARE((QStringList{f.text("Edit8"), f.text("Edit9"), f.text("Edit3")}),
                 (QStringList{"Ville", "Ecole", "Classe"}));
        QCOMPARE(f.text("Label1"), QString());
        QVERIFY(f.items().isEmpty());
        QCOMPARE(f.form.NomClasse, QString());
    }

    void importButtonChecks() {
        Workspace ws;
        writeFile(ws.root + "/ecole.txt", "LYON\r\nLES_PRES\r\nCM1\r\n");
        QDir().mkpath(ws.root + "/LYON_LES_PRES_CM1/lecteurs/Le_Bris_MAIL");
        Form f;
        // A typed e-mail but no pupil chosen.
        f.type("Edit4", "MAIL");
        // Button2 appears by itself only once a pupil is chosen or registered. It is shown by hand
        // here to reach the check for an e-mail without a chosen pupil.
        f.get("Button2")->show();
        f.click("Button2");
        QCOMPARE(Dialogs::shownMessages(),
                 QStringList{"Il faut choisir un élève ou en créer un nouveau"});
        // A pupil chosen, then the e-mail put back to "@".
        f.clickItem("Le_Bris_MAIL");
        // "@" is the marker of an empty e-mail field. The refusal also swaps the buttons, so the
        // teacher is back at registering, and the pupil has to be chosen again before the next
        // import.
        f.type("Edit4", "@");
        f.click("Button2");
        QCOMPARE(Dialogs::lastMessage(), QString("Il faut mettre un nom d'email valide"));
        QVERIFY(f.get("Button1")->isVisible());
        QVERIFY(!f.get("Button2")->isVisible());
        // A chosen pupil with its e-mail: no message, the import form opens
        // modally on the chosen pupil; a new instance at each press.
        Dialogs::clearShownMessages();
        f.clickItem("Le_Bris_MAIL");
        QList<QWidget*> opened;
        // The import form is modal, so the click on Button2 returns only when it closes. This
        // closer is queued just before each click and runs inside the dialog's own event loop,
        // where it notes the dialog and rejects it.
        auto closeImportForm = [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened.append(dialog);
                dialog->reject();
            }
        };
        QTimer::singleShot(0, closeImportForm);
        f.click("Button2");
        QTimer::singleShot(0, closeImportForm);
        f.click("Button2");
        QVERIFY(Dialogs::shownMessages().isEmpty());
        QCOMPARE(opened.size(), 2);
        // Both forms still exist after they are closed, as children of the registry window. Their
        // addresses can therefore be compared, and their controls are read in the loop below.
        QVERIFY(opened[0] != opened[1]);
        for (QWidget* form : opened) {
            QCOMPARE(form->objectName(), QString("Form3"));
            QCOMPARE(form->parentWidget(), static_cast<QWidget*>(&f.form));
            QCOMPARE(form->findChild<QLabel*>("Label3")->text(),
                     QString("ELEVE ACTUEL : Le_Bris_MAIL"));
        }
    }

    void helpButtonAndLabel() {
        Workspace ws;
        Form f;
        f.click("Button3");
        QTest::mouseClick(f.get("Label8"), Qt::LeftButton);
        // The button and the label lead to the same page, given by its full path. The test's
        // reserve does not hold that file, so the call is made without a check that it exists.
        const QString page = "file://" + ws.root + "/reserve/A_lire_une_Fois.htm";
        QCOMPARE(fixture::browserCalls(), (QStringList{page, page}));
    }

    void refusedBeforeAnything_data() {
        QTest::addColumn<QStringList>("fields"); // town, school, class, surname, first name, e-mail
        QTest::addColumn<QString>("message");
        // With every field untouched several checks would fail. The class is the one named, so it
        // is tested before the others, and one message is enough.
        QTest::newRow("untouched form") << QStringList{} << "Entrez une Classe valide";
        QTest::newRow("school untouched")
            << QStringList{"Lyon", "Ecole", "CM1", "Martin", "Léa", "MAIL"}
            << "Entrez une Ecole valide";
        QTest::newRow("town untouched") << QStringList{"Ville", "X", "CM1", "Martin", "Léa", "MAIL"}
                                        << "Entrez une Ville valide";
        QTest::newRow("surname untouched")
            << QStringList{"Lyon", "X", "CM1", "Nom", "Léa", "MAIL"} << "Entrez un Nom valide";
        QTest::newRow("first name untouched")
            << QStringList{"Lyon", "X", "CM1", "Martin", "Prénom", "MAIL"}
            << "Entrez un Prénom valide";
        // A name of nothing but spaces is its marker, refused before any connection.
        QTest::newRow("empty surname")
            << QStringList{"Lyon", "X", "CM1", "", "Léa", "MAIL"} << "Entrez un Nom valide";
        QTest::newRow("blank first name")
            << QStringList{"Lyon", "X", "CM1", "Martin", "   ", "MAIL"}
            << "Entrez un Prénom valide";
        QTest::newRow("no name, only a mail")
            << QStringList{"Lyon", "X", "CM1", "", "", "zoe@ce1"} << "Entrez un Nom valide";
        // An empty town, school or class has a message of its own ("Il faut mettre…"), different
        // from the one for an untouched marker ("Entrez…"). An empty surname or first name falls
        // back to its marker and so gets the second kind.
        QTest::newRow("empty town") << QStringList{"", "X", "CM1", "Martin", "Léa", "MAIL"}
                                    << "Il faut mettre un nom de ville valide";
        QTest::newRow("empty school") << QStringList{"Lyon", "", "CM1", "Martin", "Léa", "MAIL"}
                                      << "Il faut mettre un nom d'école valide";
        QTest::newRow("empty class") << QStringList{"Lyon", "X", "", "Martin", "Léa", "MAIL"}
                                     << "Il faut mettre un nom de classe valide";
        QTest::newRow("slash in a surname")
            << QStringList{"Lyon", "X", "CM1", "../../etc", "Léa", "MAIL"}
            << "Le champ « Nom » contient";
        QTest::newRow("class ..") << QStringList{"Lyon", "X", "..", "Martin", "Léa", "MAIL"}
                                  << "Le champ « Classe » ne peut pas";
        QTest::newRow("letter outside the code page")
            << QStringList{"Lyon", "X", "CM1", "Łukasz", "Léa", "MAIL"}
            << "Le champ « Nom » contient le caractère « Ł »";
        QTest::newRow("direction mark in a town")
            << QStringList{"Lyon\u200f", "X", "CM1", "Martin", "Léa", "MAIL"}
            << "Le champ « Ville » contient un caractère invisible de contrôle (U+200F)";
        QTest::newRow("register separator in a first name")
            << QStringList{"Lyon", "X", "CM1", "Martin", "Léa;CM2", "MAIL"}
            << "Le champ « Prénom » contient le caractère « ; »";
        QTest::newRow("slash in an e-mail")
            << QStringList{"Lyon", "X", "CM1", "Martin", "Léa", "a/b"}
            << "Le champ « Mail » contient";
    }
    void refusedBeforeAnything() {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        Scene scene;
        QVERIFY(scene.started);
        LocalWebSpace& space = scene.space;
        Workspace& ws = scene.ws;
        Form f;
        // The row with no fields leaves the form exactly as it opened.
        if (!fields.isEmpty())
            f.fillPupil(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        // Rows give only the beginning of the message, since some messages go on with the reason
        // or the signs allowed.
        QVERIFY2(Dialogs::lastMessage().startsWith(message), qPrintable(Dialogs::lastMessage()));
        QVERIFY(!QFileInfo::exists(ws.root + "/ecole.txt"));
        // A refusal must come before any effect: no class record, no class folder beside the
        // reserve, nothing on the web space and not one command in the server's journal.
        QCOMPARE(QDir(ws.root).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"reserve"});
        QVERIFY(QDir(space.root()).isEmpty());
        QVERIFY(space.journal().isEmpty());
    }

    // One long story whose parts build on each other: a first pupil, a second in the same class,
    // the first again, then a restart. The journal is cleared between the parts, so each
    // comparison sees only the requests of its own click.
    void registration() {
        Scene scene;
        QVERIFY(scene.started);
        LocalWebSpace& space = scene.space;
        Workspace& ws = scene.ws;
        Form f;
        f.fillPupil("Lyon", "École Les Prés", "CM1", "Martin", "Léa", "MAIL");
        QCOMPARE(f.text("Edit9"), QString("ÉCOLE LES PRéS")); // upper-cased as typed
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages(), QStringList{});

        // The school "École Les Prés" has become LES_PRES: the leading word École is dropped, the
        // accent folded and the space turned into an underscore. The same form serves in the local
        // folder, both records and the remote folder.
        const QString cls = ws.root + "/LYON_LES_PRES_CM1/";
        const QString pupil = cls + "lecteurs/Martin_Lea_MAIL/";
        QCOMPARE(readFile(pupil + "style.css"), QByteArray("body { }\r\n"));
        QCOMPARE(readFile(pupil + "entete.html"), QByteArray("\r\n"));
        QCOMPARE(readFile(pupil + "FinFichier.html"), QByteArray("</body></html>\r\n"));
        QCOMPARE(readFile(pupil + "fond.jpg"), readFile(ws.root + "/reserve/fond.jpg"));
        // One line for each pupil: surname, first name, class, e-mail, in folded form. The class
        // stands third, so a semicolon inside a name would shift the columns, which is why the
        // form refuses it.
        QCOMPARE(readFile(cls + "lecteurs/ListeLecteurs.txt"),
                 QByteArray("Martin;Lea;CM1;MAIL\r\n"));
        // The record is written twice: the one in the workspace tells the next start which class
        // is current, the other stays with the class's own pupils.
        for (const QString& record : {ws.root + "/ecole.txt", cls + "lecteurs/ecole.txt"})
            QCOMPARE(readFile(record), QByteArray("LYON\r\nLES_PRES\r\nCM1\r\n"));
        QCOMPARE((QStringList{f.text("Edit8"), f.text("Edit9"), f.text("Edit3")}),
                 (QStringList{"LYON", "LES_PRES", "CM1"}));
        QCOMPARE(f.text("Edit10"), QString("../Quenela_LYON_LES_PRES_CM1/Martin_Lea_MAIL/"));
        QCOMPARE(f.text("Edit7"), QString("Martin_Lea_MAIL"));
        QCOMPARE(f.text("Label5"), QString("ELEVE ACTUEL : Martin_Lea_MAIL"));
        QCOMPARE(f.text("Label1"), pupil);
        QCOMPARE(f.items(), QStringList{"Martin_Lea_MAIL"});
        QVERIFY(f.get("Button2")->isVisible());
        QCOMPARE(f.form.NomClasse, QString("CM1"));

        // The web space: the folders and the class index page.
        QVERIFY(QFileInfo(space.root() + "/Quenela_LYON_LES_PRES_CM1/Martin_Lea_MAIL").isDir());
        // folderRequests() picks the CWD and MKD commands out of the journal, so the login and the
        // upload of the page do not disturb the comparison.
        QCOMPARE(fixture::folderRequests(space.journal()),
                 nothingExists("../Quenela_LYON_LES_PRES_CM1/", "Martin_Lea_MAIL/"));
        const QString address = space.publicBaseUrl() + "/Quenela_LYON_LES_PRES_CM1/";
        const QStringList page{
            "<html><body>",
            "<a href=", "\"" + address + "Martin_Lea_MAIL/_Tablematieres.html\">Léa Martin</a><br>",
            "</body></html>"};
        // The page is compared online and in the class folder: the local copy has to stay the same
        // as what was sent.
        QCOMPARE(readLines(space.root() + "/Quenela_LYON_LES_PRES_CM1/index.html"), page);
        QCOMPARE(readLines(cls + "index.html"), page);

        // A second pupil: its link first, then the listed one; the class folder is found.
        space.clearJournal();
        // The class is online by now, so this registration asks for the class folder, finds it and
        // makes only the pupil's. "Anne Sœur" becomes Anne_Soeur in folder names, while the page
        // shows the name as typed.
        f.type("Edit1", "Dupont");
        f.type("Edit2", "Anne Sœur");
        f.type("Edit4", "mail2");
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        QCOMPARE(fixture::folderRequests(space.journal()),
                 (QStringList{"CWD ../Quenela_LYON_LES_PRES_CM1/Dupont_Anne_Soeur_mail2/",
                              "CWD ../", "CWD ../Quenela_LYON_LES_PRES_CM1/",
                              "CWD ../Quenela_LYON_LES_PRES_CM1/Dupont_Anne_Soeur_mail2/",
                              "MKD ../Quenela_LYON_LES_PRES_CM1/Dupont_Anne_Soeur_mail2/"}));
        QCOMPARE(
            readLines(space.root() + "/Quenela_LYON_LES_PRES_CM1/index.html"),
            (QStringList{
                "<html><body>", "<a href=",
                "\"" + address +
                    "Dupont_Anne_Soeur_mail2/_Tablematieres.html\">Anne Sœur Dupont</a><br>",
                "<a href=\"" + address + "Martin_Lea_MAIL/_Tablematieres.html\">Léa Martin</a><br>",
                "</body></html>"}));
        // The list adds the new pupil at the end, whereas the class page puts the new link first.
        // Tests that compare the two have to allow for that.
        QCOMPARE(f.items(), (QStringList{"Martin_Lea_MAIL", "Dupont_Anne_Soeur_mail2"}));
        QCOMPARE(readFile(cls + "lecteurs/ListeLecteurs.txt"),
                 QByteArray("Martin;Lea;CM1;MAIL\r\nDupont;Anne_Soeur;CM1;mail2\r\n"));
        // The names as typed, kept beside the register: the class page's.
        QCOMPARE(readLines(cls + "lecteurs/noms.txt"),
                 (QStringList{"Martin_Lea_MAIL;Léa;Martin",
                              "Dupont_Anne_Soeur_mail2;Anne Sœur;Dupont"}));

        // The same pupil again: found at once, nothing appended, fond.jpg copied again.
        space.clearJournal();
        const QByteArray index = readFile(space.root() + "/Quenela_LYON_LES_PRES_CM1/index.html");
        // Takes one file out of a finished pupil folder. Pressing the button for a registered
        // pupil appends nothing, but it does bring the background picture back.
        QFile::remove(pupil + "fond.jpg");
        f.clickItem("Martin_Lea_MAIL");
        QVERIFY(f.get("Button1")->isVisible() == false);
        f.get("Button2")->hide();
        f.get("Button1")->show();
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages(), QStringList{"Cet élève est déjà enregistré"});
        // The first request already finds the pupil's folder, so the sequence stops there: no step
        // up, no folder made. The online page is also compared with the bytes read before the
        // click.
        QCOMPARE(fixture::folderRequests(space.journal()),
                 QStringList{"CWD ../Quenela_LYON_LES_PRES_CM1/Martin_Lea_MAIL/"});
        QCOMPARE(readFile(space.root() + "/Quenela_LYON_LES_PRES_CM1/index.html"), index);
        QCOMPARE(f.items().size(), 2);
        QCOMPARE(readFile(cls + "lecteurs/ListeLecteurs.txt").count('\n'), 2);
        QVERIFY(QFileInfo::exists(pupil + "fond.jpg"));
        QCOMPARE(f.text("Label1"), pupil);
        QVERIFY(f.get("Button2")->isVisible());

        // The next start finds the class and its pupils.
        Form again;
        QCOMPARE(again.text("Label1"), cls + "lecteurs/");
        QCOMPARE(again.items().size(), 2);
    }

    // After choosing a pupil, typing another name brings the registration
    // button back, and a second pupil is registered in the same run.
    void secondPupilWithoutRestart() {
        Scene scene;
        QVERIFY(scene.started);
        Workspace& ws = scene.ws;
        writeFile(ws.root + "/ecole.txt", "LYON\r\nLES_PRES\r\nCM1\r\n");
        const QString pupils = ws.root + "/LYON_LES_PRES_CM1/lecteurs/";
        // The pupil's folder is made by hand, without a register line or templates, which is
        // enough for it to be listed and chosen.
        QDir().mkpath(pupils + "Martin_Lea_lea@cm1");
        Form f;
        f.clickItem("Martin_Lea_lea@cm1");
        QVERIFY(!f.get("Button1")->isVisible());
        QVERIFY(f.get("Button2")->isVisible());

        // Typing in the e-mail field keeps the import button in place.
        auto* mail = f.get<QLineEdit>("Edit4");
        // The last sign of "lea@cm1" is deleted and typed again. These are real edits, so the form
        // reacts to them, but the e-mail ends up as it was and the next pupil is registered with
        // lea@cm1.
        mail->setFocus();
        QTest::keyClick(mail, Qt::Key_End);
        QTest::keyClick(mail, Qt::Key_Backspace);
        QTest::keyClicks(mail, "1");
        QVERIFY(f.get("Button2")->isVisible());

        for (const auto& [name, text] : {std::pair{"Edit1", "Le Bris"}, {"Edit2", "Noé"}}) {
            auto* edit = f.get<QLineEdit>(name);
            edit->setFocus();
            // The old name is selected so that the first letter typed replaces it. Choosing the
            // pupil had filled the field with "Martin" or "Lea".
            edit->selectAll();
            for (QChar ch : QString::fromUtf8(text)) { // accented letters too
                // The key events are sent by hand, one for each letter. A line edit inserts the
                // text the event carries, so the key code may stay unknown and a letter such as é
                // needs no key of its own.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(edit, &press);
            }
            QVERIFY2(f.get("Button1")->isVisible(), name);
            QVERIFY2(!f.get("Button2")->isVisible(), name);
        }
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        // The surname with a space and the accented first name are folded into Le_Bris_Noe,
        // followed by the e-mail kept from the first pupil.
        QCOMPARE(f.items(), (QStringList{"Martin_Lea_lea@cm1", "Le_Bris_Noe_lea@cm1"}));
        QCOMPARE(f.text("Label5"), QString("ELEVE ACTUEL : Le_Bris_Noe_lea@cm1"));
        QVERIFY(QFileInfo(pupils + "Le_Bris_Noe_lea@cm1/style.css").exists());
        QVERIFY(f.get("Button2")->isVisible());

        // Choosing from the list sets the names without bringing the button back.
        f.clickItem("Martin_Lea_lea@cm1");
        QVERIFY(!f.get("Button1")->isVisible());
        QCOMPARE(f.text("Edit1"), QString("Martin"));

        // The e-mail put back to "@": the import button refuses and gives way.
        f.type("Edit4", "@");
        // Emptying the e-mail does not itself change the buttons; only the press on Button2
        // notices the marker, says so and gives the place back to Button1.
        QVERIFY(f.get("Button2")->isVisible());
        f.click("Button2");
        QCOMPARE(Dialogs::lastMessage(), QString("Il faut mettre un nom d'email valide"));
        QVERIFY(f.get("Button1")->isVisible());
        QVERIFY(!f.get("Button2")->isVisible());
    }

    // The class page could not go online: pressing the button again, in
    // the same run or after a restart, finishes the registration.
    void unfinishedRegistrationIsFinished_data() {
        QTest::addColumn<bool>("restart");
        QTest::newRow("same run") << false;
        QTest::newRow("after a restart") << true;
    }
    void unfinishedRegistrationIsFinished() {
        QFETCH(bool, restart);
        LocalWebSpace::Options full;
        // With room for only 10 bytes the web space still makes folders but cannot take the class
        // page. The registration therefore breaks off between its folder step and the end of its
        // upload.
        full.fullAfterBytes = 10;
        LocalWebSpace space(full);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        Workspace ws;
        const QString cls = ws.root + "/LYON_X_CM1/";
        const QString pupil = cls + "lecteurs/Martin_Lea_MAIL/";
        const QString remoteIndex = space.root() + "/Quenela_LYON_X_CM1/index.html";
        // Held by a pointer so that the row with a restart can destroy this window before the next
        // one opens, while the other row goes on using it.
        auto first = std::make_unique<Form>();
        first->fillPupil("Lyon", "X", "CM1", "Martin", "Léa", "MAIL");
        first->click("Button1");
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        QVERIFY2(Dialogs::lastMessage().contains("« index.html »"),
                 qPrintable(Dialogs::lastMessage()));
        // The pupil's folder is online although the registration failed. An existing remote folder
        // is therefore no proof of a finished registration, and the next press must not stop at
        // "already registered".
        QVERIFY(QFileInfo::exists(space.root() + "/Quenela_LYON_X_CM1/Martin_Lea_MAIL"));

        // useWebSpace() is not called again: the settings saved before the stop still have to
        // reach the server after its second start.
        space.stop(); // room is made on the web space
        space.options().fullAfterBytes = 0;
        QVERIFY(space.start());
        Dialogs::clearShownMessages();
        std::unique_ptr<Form> second;
        Form* f = first.get();
        if (restart) {
            first.reset();
            second = std::make_unique<Form>();
            f = second.get();
            // The unfinished pupil is in the list after the restart, and the class comes back from
            // ecole.txt, so only the three fields of the pupil have to be typed.
            QCOMPARE(f->items(), QStringList{"Martin_Lea_MAIL"});
            f->type("Edit1", "Martin");
            f->type("Edit2", "Léa");
            f->type("Edit4", "MAIL");
        }
        f->click("Button1");
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        // Finishing must not repeat what the first attempt already did: one link on the page and
        // one line in the register, whichever way the row went. The templates are complete now
        // too.
        QCOMPARE(readLines(remoteIndex).filter("Martin_Lea_MAIL/_Tablematieres.html").size(), 1);
        QCOMPARE(readFile(cls + "lecteurs/ListeLecteurs.txt"),
                 QByteArray("Martin;Lea;CM1;MAIL\r\n"));
        QCOMPARE(readFile(pupil + "style.css"), QByteArray("body { }\r\n"));
        QVERIFY(QFileInfo::exists(pupil + "FinFichier.html"));
        QCOMPARE(f->items(), QStringList{"Martin_Lea_MAIL"});
        QCOMPARE(f->text("Label1"), pupil);
        QCOMPARE(pupilFolderNames(cls + "lecteurs/"), QStringList{"Martin_Lea_MAIL"});
        QVERIFY(QDir(cls + "lecteurs/").entryList({"*.inscription_en_cours"}).isEmpty());

        // Finished: the next press is the usual "already registered".
        Dialogs::clearShownMessages();
        space.clearJournal();
        // Makes the pupil's style sheet differ from the reserve's. Once the registration is
        // finished, another press must leave this file alone and send nothing, which the missing
        // STOR in the journal proves.
        writeFile(pupil + "style.css", "body { color: red }\r\n"); // the pupil's own layout
        f->get("Button2")->hide();
        f->get("Button1")->show();
        f->click("Button1");
        QCOMPARE(Dialogs::shownMessages(), QStringList{"Cet élève est déjà enregistré"});
        QVERIFY(space.journal().filter("STOR").isEmpty());
        QCOMPARE(readFile(pupil + "style.css"), QByteArray("body { color: red }\r\n"));
    }

    void emailMissingAtRegistration() {
        Scene scene;
        QVERIFY(scene.started);
        Workspace& ws = scene.ws;
        Form f;
        f.fillPupil("Lyon", "X", "CM1", "Martin", "Léa", "@");
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages(), QStringList{"Il faut mettre un nom d'email valide"});
        // The class record is already written when the e-mail is checked, unlike the refusals in
        // refusedBeforeAnything(). The teacher finds the class again at the next start, but no
        // pupil folder has been made.
        QCOMPARE(readFile(ws.root + "/ecole.txt"), QByteArray("LYON\r\nX\r\nCM1\r\n"));
        QVERIFY(pupilFolderNames(ws.root + "/LYON_X_CM1/lecteurs/").isEmpty());
        QVERIFY(f.items().isEmpty());
    }

    void webSpaceUnreachable() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        // Started for its address, then stopped, so the settings name a port where nothing answers
        // any more.
        space.stop();
        Workspace ws;
        Form f;
        f.fillPupil("Lyon", "X", "CM1", "Martin", "Léa", "MAIL");
        f.click("Button1");
        // Two messages in a fixed order: first the connection's own, naming the server, then the
        // registration's.
        QCOMPARE(Dialogs::shownMessages().size(), 2);
        QVERIFY(Dialogs::shownMessages()[0].startsWith("Connexion au serveur FTP 127.0.0.1:"));
        QCOMPARE(Dialogs::shownMessages()[1], QString("Non connecté au serveur FTP."));
        // The class is kept although the web space cannot be reached. Pupil folder, register line
        // and list entry all have to wait until the connection works, so the pupil can simply be
        // registered again later.
        QVERIFY(QFileInfo::exists(ws.root + "/LYON_X_CM1/lecteurs/ecole.txt"));
        QVERIFY(pupilFolderNames(ws.root + "/LYON_X_CM1/lecteurs/").isEmpty());
        QVERIFY(!QFileInfo::exists(ws.root + "/LYON_X_CM1/lecteurs/ListeLecteurs.txt"));
        QVERIFY(f.items().isEmpty());
        QVERIFY(!f.get("Button2")->isVisible());
    }

    void readOnlyWebSpace() {
        LocalWebSpace::Options o;
        o.readOnly = true;
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        Workspace ws;
        Form f;
        f.fillPupil("Lyon", "X", "CM1", "Martin", "Léa", "MAIL");
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        // The class folder is the first thing to be made online, so it is the one the message
        // names, followed by the server's reply code 550. As with a failed connection, no local
        // trace of the pupil may remain.
        QVERIFY2(Dialogs::lastMessage().startsWith(
                     "Impossible de créer le dossier distant « ../Quenela_LYON_X_CM1/ » : 550"),
                 qPrintable(Dialogs::lastMessage()));
        QVERIFY(pupilFolderNames(ws.root + "/LYON_X_CM1/lecteurs/").isEmpty());
        QVERIFY(!QFileInfo::exists(ws.root + "/LYON_X_CM1/lecteurs/ListeLecteurs.txt"));
        QVERIFY(f.items().isEmpty());
    }

    void missingTemplateEndsTheHandler() {
        Scene scene;
        QVERIFY(scene.started);
        LocalWebSpace& space = scene.space;
        Workspace& ws = scene.ws;
        // Removed after the workspace is set up but before the click, so the registration gets as
        // far as copying the templates into the pupil's folder.
        QFile::remove(ws.root + "/reserve/style.css");
        Form f;
        f.fillPupil("Lyon", "X", "CM1", "Martin", "Léa", "MAIL");
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        QVERIFY2(Dialogs::lastMessage().contains("style.css"), qPrintable(Dialogs::lastMessage()));
        // What was done before stays: the register line and the index page.
        QVERIFY(QFileInfo::exists(ws.root + "/LYON_X_CM1/lecteurs/ListeLecteurs.txt"));
        QVERIFY(QFileInfo::exists(space.root() + "/Quenela_LYON_X_CM1/index.html"));
        // The background picture comes after the text templates. The handler ends at the missing
        // style sheet and does not reach it.
        QVERIFY(!QFileInfo::exists(ws.root + "/LYON_X_CM1/lecteurs/Martin_Lea_MAIL/fond.jpg"));
    }

    void classChange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exists");
        // "ce1 bis" is upper-cased and its space turned into an underscore, which gives CE1_BIS,
        // the name of the folder the test has made.
        QTest::newRow("class with a space, folder exists") << "ce1 bis" << true;
        QTest::newRow("class that does not exist") << "CE2" << false;
    }
    void classChange() {
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        Workspace ws;
        writeFile(ws.root + "/ecole.txt", "LYON\r\nX\r\nCM1\r\n");
        QDir().mkpath(ws.root + "/LYON_X_CM1/lecteurs/A_a_m");
        // Made for both rows, so in the second row the missing class is CE2 alone and the presence
        // of another class of the same school changes nothing.
        QDir().mkpath(ws.root + "/LYON_X_CE1_BIS/lecteurs/B_b_m");
        Form f;
        f.clickItem("A_a_m");
        // The form asks for the end of the program by a signal instead of quitting, so the test
        // can count the requests and go on.
        QSignalSpy end(&f.form, &TForm2::applicationEndRequested);
        f.type("Edit3", typed);
        f.get("Button1")->show();
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages().first(), QString("Vous avez changez de classe ?"));
        if (exists) {
            QCOMPARE(Dialogs::shownMessages().size(), 1);
            QCOMPARE(f.items(), QStringList{"B_b_m"});
            QCOMPARE(f.text("Edit3"), QString("CE1_BIS"));
            QCOMPARE(f.text("Label1"), ws.root + "/LYON_X_CE1_BIS/lecteurs/");
            QCOMPARE(f.text("Label5"),
                     QString("ELEVE ACTUEL : A_a_m")); // still the pupil chosen before
            // Both records must follow the change. The one in the workspace root decides which
            // class the next start opens, as the window built below shows.
            for (const QString& r :
                 {ws.root + "/ecole.txt", ws.root + "/LYON_X_CE1_BIS/lecteurs/ecole.txt"})
                QCOMPARE(readFile(r), QByteArray("LYON\r\nX\r\nCE1_BIS\r\n"));
            QCOMPARE(end.count(), 0);
            Form next; // the next start finds it
            QCOMPARE(next.items(), QStringList{"B_b_m"});
        } else {
            QCOMPARE(Dialogs::shownMessages(),
                     (QStringList{"Vous avez changez de classe ?",
                                  "Cette classe n'existe pas. Redémarrer Orvane"}));
            // The record is deleted and not rewritten, so the restart the message asks for opens
            // without a current class instead of on one that does not exist.
            QVERIFY(!QFileInfo::exists(ws.root + "/ecole.txt"));
            QCOMPARE(end.count(), 1);
        }
    }

    // A pupil whose e-mail ends like a marker name takes no other pupil's
    // place: markers live in a hidden folder of the class.
    void markerNamesCannotBeTaken() {
        Scene scene;
        QVERIFY(scene.started);
        Workspace& ws = scene.ws;
        Form f;
        f.fillPupil("Lyon", "X", "CM1", "Dupont", "Zoé", "z@x.fr.inscription_en_cours");
        f.click("Button1");
        f.type("Edit4", "z@x.fr");
        f.get("Button2")->hide();
        f.get("Button1")->show();
        Dialogs::queueQuestionAnswer(true); // the same name with another e-mail
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages(),
                 QStringList{"Un élève porte déjà ce nom dans la classe. L'inscrire quand même ?"});
        const QString pupils = ws.root + "/LYON_X_CM1/lecteurs/";
        const QStringList both{"Dupont_Zoe_z@x.fr.inscription_en_cours", "Dupont_Zoe_z@x.fr"};
        QCOMPARE(f.items(), both);
        QStringList folders = pupilFolderNames(pupils);
        folders.sort();
        // Sorting puts the shorter name first, since it is the beginning of the longer one; that
        // is the reverse of the order in which they were registered.
        QCOMPARE(folders, (QStringList{both[1], both[0]}));
        for (const QString& pupil : both)
            QVERIFY2(QFileInfo::exists(pupils + pupil + "/style.css"), qPrintable(pupil));
        // A finished registration takes its marker away again. One left behind would keep the
        // pupil off the class page, as classPagePupilsFromTheFolders() shows.
        QVERIFY(QDir(registrationMarkersFolder(pupils)).isEmpty());
        QCOMPARE(readFile(pupils + "ListeLecteurs.txt").count('\n'), 2);
    }

    // The class page as a child reads it: « Prénom Nom » as typed, never the
    // mail; a pupil registered before the typed names were kept, by its
    // register line; two « Léa Dupré » told apart; every link to the
    // pupil's online folder, the accent of a mail folded.
    void classPageShowsNamesAsTyped() {
        Scene scene;
        QVERIFY(scene.started);
        Workspace& ws = scene.ws;
        const QString pupils = ws.root + "/LYON_X_CE1/lecteurs/";
        writeFile(ws.root + "/ecole.txt", "LYON\r\nX\r\nCE1\r\n");
        makePupilFolder(pupils + "Le_Bris_Anne_Marie_am@ce1/");
        // This pupil has a register line but no entry in noms.txt. The page can only turn the
        // underscores back into spaces: Anne_Marie and Le_Bris become "Anne Marie Le Bris".
        writeFile(pupils + "ListeLecteurs.txt", "Le_Bris;Anne_Marie;CE1;am@ce1\r\n");
        Form f;
        f.fillPupil("Lyon", "X", "CE1", "Dupré", "Léa", "léa@ce1");
        f.click("Button1");
        f.get("Button2")->hide();
        f.get("Button1")->show();
        f.type("Edit4", "lea.d@ce1");
        Dialogs::queueQuestionAnswer(true); // the same name with another e-mail
        f.click("Button1");
        const QString cls = scene.space.publicBaseUrl() + "/Quenela_LYON_X_CE1/";
        QStringList shown;
        // Splitting the line at the address of the class keeps only what follows it, so the first
        // link, which lacks its "<a href=" on the same line, compares like the others.
        for (const QString& line : readLines(scene.space.root() + "/Quenela_LYON_X_CE1/index.html"))
            if (line.contains("/_Tablematieres.html"))
                shown << line.section(cls, 1);
        // The newest pupil comes first, then the others in the order of the list. The second Léa
        // Dupré gets the "(2)", and the number stays with her although her link is above the other
        // one.
        QCOMPARE(shown,
                 (QStringList{"Dupre_Lea_lea.d@ce1/_Tablematieres.html\">Léa Dupré (2)</a><br>",
                              "Le_Bris_Anne_Marie_am@ce1/_Tablematieres.html\">Anne Marie Le "
                              "Bris</a><br>",
                              "Dupre_Lea_lea@ce1/_Tablematieres.html\">Léa Dupré</a><br>"}));
        QVERIFY(QFileInfo(scene.space.root() + "/Quenela_LYON_X_CE1/Dupre_Lea_lea@ce1").isDir());
        // The local identity keeps the accent of léa@ce1, while the online folder checked above
        // has lost it. The pupil known only from the register is not added to the file.
        QCOMPARE(readLines(pupils + "noms.txt"),
                 (QStringList{"Dupre_Lea_léa@ce1;Léa;Dupré", "Dupre_Lea_lea.d@ce1;Léa;Dupré"}));
    }

    // A registration refused before its marker is written leaves no empty
    // pupil folder behind to be listed at the next start.
    void refusedRegistrationLeavesNoEmptyFolder() {
        Scene scene;
        QVERIFY(scene.started);
        Workspace& ws = scene.ws;
        // An ordinary file takes the place of the hidden folder for markers, so the marker cannot
        // be written. The message has to name it, and the pupil's folder and register line must
        // not remain.
        writeFile(ws.root + "/LYON_X_CM1/.inscriptions_en_cours", "pas un dossier");
        writeFile(ws.root + "/ecole.txt", "LYON\r\nX\r\nCM1\r\n");
        QDir().mkpath(ws.root + "/LYON_X_CM1/lecteurs");
        Form f;
        f.fillPupil("Lyon", "X", "CM1", "Martin", "Léa", "MAIL");
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        QVERIFY2(Dialogs::lastMessage().contains(".inscriptions_en_cours"),
                 qPrintable(Dialogs::lastMessage()));
        QVERIFY(pupilFolderNames(ws.root + "/LYON_X_CM1/lecteurs/").isEmpty());
        QVERIFY(f.items().isEmpty());
        QVERIFY(!QFileInfo::exists(ws.root + "/LYON_X_CM1/lecteurs/ListeLecteurs.txt"));
    }

    // « Annuler » in any step of a registration ends it with one word.
    void cancelEndsTheRegistration_data() {
        QTest::addColumn<bool>("folderStep"); // otherwise the class page upload
        QTest::newRow("folder step") << true;
        QTest::newRow("class page") << false;
    }
    void cancelEndsTheRegistration() {
        QFETCH(bool, folderStep);
        // Listens in both rows but is used only in the folder row, where the settings are turned
        // to it.
        SilentFolderServer silent;
        LocalWebSpace::Options o;
        // Holds the upload of the class page open, so the second row too has a progress window
        // that stays until it is cancelled.
        o.stallUploads = true;
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        if (folderStep) {
            PublicationSettings s = PublicationSettings::load();
            s.setHostSetting(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
            s.save();
            // The password is remembered for a user and a host together. The host has just been
            // changed, so it has to be stored again under the new one, after setHostSetting() and
            // before the form connects.
            ftppassword::remember(s.user, s.hostSetting(), space.options().password);
        }
        Workspace ws;
        Form f;
        f.fillPupil("Lyon", "X", "CM1", "Martin", "Léa", "MAIL");
        // Must be running before the click, which returns only after the cancel has been handled.
        CancelWhenShown cancel;
        f.click("Button1");
        QVERIFY(cancel.clicked);
        // A cancel during the folder step also leaves the form without a folder, but it must not
        // be reported as a lost connection: the last word is that the registration was cancelled.
        QVERIFY2(!Dialogs::shownMessages().contains("Non connecté au serveur FTP."),
                 qPrintable(Dialogs::shownMessages().join(" | ")));
        QCOMPARE(Dialogs::lastMessage(), QString("Inscription annulée."));
        QVERIFY(f.items().isEmpty());
    }

    // « Reprendre un texte » opens the layout editor on a saved text of the
    // chosen pupil, with the boxes of what that page carries and no undo
    // copy of another text.
    void takingUpASavedText() {
        Workspace ws;
        const QString pupil = realPupilFolder(ws.root);
        QImage card(40, 30, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is filled before it is saved as a picture.
        card.fill(Qt::red);
        for (const char* c : {"chat.jpg", "loup.jpg"})
            QVERIFY(card.save(ws.root + "/" + c, "JPG"));
        const QString cards = ws.root + "/reserve/Cartes/";
        saveTextFiles({pupil,
                       ws.root + "/chat.jpg",
                       cards,
                       titleNames(pupil + "Le chat"),
                       {"Le petit chat dort dans la maison."}});
        saveTextFiles({pupil,
                       ws.root + "/loup.jpg",
                       cards,
                       titleNames(pupil + "Le loup"),
                       {"Le loup joue dehors avec ses amis."}});
        // Gives the editor a fixed screen size, so its layout does not depend on the machine. The
        // setting is static and would reach later tests, so it is taken back at the end.
        TForm1::setScreenSizeOverride(QSize(1366, 768));

        Form f;
        QVERIFY(!f.get("ButtonReprendre")->isVisible());
        f.clickItem("Martin_Lea_MAIL");
        QVERIFY(f.get("ButtonReprendre")->isVisible());
        // Queues the title before the click that asks for it, then returns the newest editor:
        // editors are children of the registry window, in the order of their creation. An empty
        // result means that none was opened.
        auto takeUp = [&](const QString& title) -> TForm1* {
            Dialogs::queueAnswer(title);
            f.click("ButtonReprendre");
            const QList<TForm1*> editors = f.form.findChildren<TForm1*>();
            return editors.isEmpty() ? nullptr : editors.last();
        };
        // Writes the state of the four boxes as digits, in the order CheckBox2, 9, 6, 8, so one
        // comparison covers them all: "1000" means that only the syllables are coloured. The casts
        // give the pointers one common type for the list.
        auto boxes = [](TForm1* ed) {
            QString s;
            for (QCheckBox* b :
                 {static_cast<QCheckBox*>(ed->CheckBox2), static_cast<QCheckBox*>(ed->CheckBox9),
                  static_cast<QCheckBox*>(ed->CheckBox6), static_cast<QCheckBox*>(ed->CheckBox8)})
                s += b->isChecked() ? '1' : '0';
            return s;
        };
        const QString copie = pupil + kUndoPageName;

        TForm1* ed = takeUp("Le chat");
        // The text saved last is offered first.
        QCOMPARE(Dialogs::lastOfferedItems(), (QStringList{"Le loup", "Le chat"}));
        QVERIFY(ed && ed->isVisible());
        QCOMPARE(ed->Label3->text(), pupil + "Le chat.html");
        QCOMPARE(f.text("Edit5"), pupil + "Le chat.html");
        ed->CheckBox2->click(); // the syllables of this text in colour
        QVERIFY(readFile(pupil + "Le chat.html").contains("<FONT color="));
        QVERIFY(QFile::exists(copie));
        // After this the style sheet, which all texts of the pupil share, says that the syllables
        // are coloured. The page of "Le loup" is not coloured, so its editor must open with
        // "0000": the boxes have to come from the page, not from the shared sheet.
        ed->Button1->click(); // the pupil's style sheet now says so for every text
        QCOMPARE(lineAt(readLines(pupil + kStyleSheetName), 58), kRestoreSyllables);

        ed = takeUp("Le loup");
        QVERIFY(ed && ed->isVisible());
        QCOMPARE(boxes(ed), QString("0000"));
        QVERIFY(!QFile::exists(copie)); // the other text's undo copy is gone
        // Read before the colouring, so that the undo can be checked byte for byte. A leftover
        // undo copy would have put the text of "Le chat" into this page.
        const QByteArray loup = readFile(pupil + "Le loup.html");
        ed->CheckBox2->click();
        QVERIFY(readFile(pupil + "Le loup.html").contains("<FONT color="));
        ed->CheckBox2->click(); // undo gives this text back, not the other one
        QCOMPARE(readFile(pupil + "Le loup.html"), loup);
        // Deleting the editor takes it out of the registry window's children, so it is closed for
        // good before another text is taken up.
        delete ed;

        // The colours of "Le chat" have survived the work on the other text, and the box for the
        // syllables is found ticked from the page alone.
        ed = takeUp("Le chat");
        QCOMPARE(boxes(ed), QString("1000"));
        QVERIFY(readFile(pupil + "Le chat.html").contains("<FONT color="));
        delete ed;
        TForm1::setScreenSizeOverride(std::nullopt);
    }

    // A class typed by mistake ends the program (the class change of the original program);
    // after the restart the class is typed again: its page keeps every
    // pupil, and a pupil registered again is found.
    void classChangeRoadKeepsEveryPupil() {
        Scene scene;
        QVERIFY(scene.started);
        Workspace& ws = scene.ws;
        const QString pupils = ws.root + "/COLMAR_X_CE1_B/lecteurs/";
        const QString remoteIndex = scene.space.root() + "/Quenela_COLMAR_X_CE1_B/index.html";
        {
            // The block closes this first window before the restart is played with another Form on
            // the same workspace.
            Form f;
            f.fillPupil("Colmar", "X", "CE1 B", "Dupré", "Léa", "lea");
            f.click("Button1");
            f.registerAnother("Martin", "Hugo", "hugo");
            QCOMPARE(Dialogs::shownMessages(), QStringList{});
            QCOMPARE(classPageLinks(remoteIndex),
                     (QStringList{"Martin_Hugo_hugo", "Dupre_Lea_lea"}));
            // No folder exists for CE1 C, so this is the class change that deletes ecole.txt and
            // asks for a restart. The folders and the register of CE1 B stay.
            f.type("Edit3", "CE1 C");
            f.click("Button1");
            QCOMPARE(Dialogs::lastMessage(),
                     QString("Cette classe n'existe pas. Redémarrer Orvane"));
            QVERIFY(!QFileInfo::exists(ws.root + "/ecole.txt"));
        }
        Dialogs::clearShownMessages();
        Form f; // the restart, with no current class
        QVERIFY(f.items().isEmpty());
        f.fillPupil("Colmar", "X", "CE1 B", "Dupré", "Léa", "lea");
        f.click("Button1");
        // The pupil is recognised although the form started with no class and an empty list.
        // Registering again brings the class and its pupils back without a second register line.
        QCOMPARE(Dialogs::shownMessages(), QStringList{"Cet élève est déjà enregistré"});
        QCOMPARE(f.text("Label5"), QString("ELEVE ACTUEL : Dupre_Lea_lea"));
        QCOMPARE(readFile(pupils + "ListeLecteurs.txt").count("Dupre;Lea;"), 1);
        QStringList links = classPageLinks(remoteIndex);
        links.sort();
        QCOMPARE(links, (QStringList{"Dupre_Lea_lea", "Martin_Hugo_hugo"}));

        // A new pupil of the class: first, then every pupil the list shows.
        QStringList before = f.items();
        before.sort();
        QCOMPARE(before, links);
        f.registerAnother("Bleu", "Zoé", "zoe");
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        // The list now has three names with the new one last, so mid(0, 2) is the two earlier
        // ones. The page must show the new pupil and then those two in the order of the list,
        // which after a restart comes from the folders.
        QCOMPARE(classPageLinks(remoteIndex), QStringList{"Bleu_Zoe_zoe"} + f.items().mid(0, 2));
        QCOMPARE(readFile(ws.root + "/ecole.txt"), QByteArray("COLMAR\r\nX\r\nCE1_B\r\n"));
    }

    // Only the school changed: the pupil goes into a class of its own, whose
    // page and duplicate check know nothing of the other school's pupils.
    void schoolOnlyChange() {
        Scene scene;
        QVERIFY(scene.started);
        Form f;
        f.fillPupil("Lyon", "X", "CM1", "Martin", "Léa", "lea");
        f.click("Button1");
        // Unlike a change of the class, a change of the school alone brings no question and no
        // restart: the next registration makes the class of the new school.
        f.type("Edit9", "Y");
        f.registerAnother("Petit", "Jules", "jules");
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        // The list has been filled afresh for the new class. Had the pupil of school X stayed in
        // it, the page of school Y would have received a link to a folder it does not have.
        QCOMPARE(f.items(), QStringList{"Petit_Jules_jules"});
        const QString yIndex = scene.space.root() + "/Quenela_LYON_Y_CM1/index.html";
        QCOMPARE(classPageLinks(yIndex), QStringList{"Petit_Jules_jules"});
        QCOMPARE(f.text("Label1"), scene.ws.root + "/LYON_Y_CM1/lecteurs/Petit_Jules_jules/");

        // The pupil of school X is a new pupil of school Y.
        f.registerAnother("Martin", "Léa", "lea");
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        QCOMPARE(f.items(), (QStringList{"Petit_Jules_jules", "Martin_Lea_lea"}));
        QCOMPARE(classPageLinks(yIndex), (QStringList{"Martin_Lea_lea", "Petit_Jules_jules"}));
        QCOMPARE(readFile(scene.ws.root + "/LYON_Y_CM1/lecteurs/ListeLecteurs.txt"),
                 QByteArray("Petit;Jules;CM1;jules\r\nMartin;Lea;CM1;lea\r\n"));
    }

    // Another pupil with the same name and another e-mail: asked first;
    // « Non » writes nothing and connects to nothing.
    void sameNameAsksFirst() {
        Scene scene;
        QVERIFY(scene.started);
        const QString pupils = scene.ws.root + "/LYON_X_CM1/lecteurs/";
        Form f;
        f.fillPupil("Lyon", "X", "CM1", "Martin", "Léa", "lea");
        f.click("Button1");
        scene.space.clearJournal();
        const QString question =
            "Un élève porte déjà ce nom dans la classe. L'inscrire quand même ?";
        // Capitals and accents are ignored when names are compared, so "MARTIN Lea" counts as the
        // same name as "Martin Léa".
        f.registerAnother("MARTIN", "Lea", "autre"); // no answer queued: « Non »
        QCOMPARE(Dialogs::shownMessages(), QStringList{question});
        // The question comes before the connection, so a « Non » leaves no trace: no command in
        // the journal, no folder, no register line, and the pupil chosen before stays the current
        // one.
        QVERIFY(scene.space.journal().isEmpty());
        QCOMPARE(pupilFolderNames(pupils), QStringList{"Martin_Lea_lea"});
        QCOMPARE(readFile(pupils + "ListeLecteurs.txt").count('\n'), 1);
        QCOMPARE(f.text("Label5"), QString("ELEVE ACTUEL : Martin_Lea_lea"));

        Dialogs::clearShownMessages();
        Dialogs::queueQuestionAnswer(true);
        // The refusal has left the fields and the button as they were, so one more click is enough
        // once a « Oui » is queued.
        f.click("Button1");
        QCOMPARE(Dialogs::shownMessages(), QStringList{question});
        // Only the accents are folded in the folder name: the capitals of MARTIN stay as typed.
        QCOMPARE(f.items(), (QStringList{"Martin_Lea_lea", "MARTIN_Lea_autre"}));
        QCOMPARE(readFile(pupils + "ListeLecteurs.txt").count('\n'), 2);
    }

    // Identities that fold alike, letter case aside, share one online
    // folder: they are one pupil, under the name its folder has.
    void identitiesFoldingAlikeAreOnePupil_data() {
        QTest::addColumn<QStringList>("first");  // surname, first name, e-mail
        QTest::addColumn<QStringList>("second"); // the same pupil typed again
        QTest::newRow("accent in the e-mail")
            << QStringList{"Martin", "Léa", "léa@x.fr"} << QStringList{"Martin", "Léa", "lea@x.fr"};
        QTest::newRow("letter case")
            << QStringList{"Martin", "Léa", "Lea@X.fr"} << QStringList{"MARTIN", "LÉA", "lea@x.fr"};
    }
    void identitiesFoldingAlikeAreOnePupil() {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        Scene scene;
        QVERIFY(scene.started);
        const QString pupils = scene.ws.root + "/LYON_X_CM1/lecteurs/";
        const QString remoteIndex = scene.space.root() + "/Quenela_LYON_X_CM1/index.html";
        Form f;
        f.fillPupil("Lyon", "X", "CM1", first[0], first[1], first[2]);
        f.click("Button1");
        const QString identity = f.text("Edit7");
        const QByteArray index = readFile(remoteIndex);
        scene.space.clearJournal();
        f.registerAnother(second[0], second[1], second[2]);
        QCOMPARE(Dialogs::shownMessages(), QStringList{"Cet élève est déjà enregistré"});
        QCOMPARE(f.text("Label5"), "ELEVE ACTUEL : " + identity);
        QCOMPARE(f.text("Label1"), pupils + identity + "/");
        QCOMPARE(f.text("Edit10"), remotePupilFolder("LYON", "X", "CM1", identity));
        QCOMPARE(pupilFolderNames(pupils), QStringList{identity});
        QCOMPARE(f.items(), QStringList{identity});
        QCOMPARE(readFile(pupils + "ListeLecteurs.txt").count('\n'), 1);
        // No folder is made and the page keeps its bytes: two spellings that lead to one online
        // folder must not give it two links or two owners.
        QVERIFY(scene.space.journal().filter("MKD").isEmpty());
        QCOMPARE(readFile(remoteIndex), index);
        QCOMPARE(QDir(scene.space.root() + "/Quenela_LYON_X_CM1")
                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                     .size(),
                 1);
    }

    // Two folders of a class that fold alike (made before this check, or by
    // hand): said once when the list is filled, and neither goes online
    // until one is renamed or removed.
    void twinFoldersToldOnceAndNotPublished() {
        Scene scene;
        QVERIFY(scene.started);
        Workspace& ws = scene.ws;
        writeFile(ws.root + "/ecole.txt", "LYON\r\nX\r\nCM1\r\n");
        const QString pupils = ws.root + "/LYON_X_CM1/lecteurs/";
        const QStringList twins{"Martin_Lea_léa@x.fr", "martin_lea_LEA@x.fr"};
        for (const QString& name : twins + QStringList{"Petit_Jules_j", ".cache"}) {
            makePupilFolder(pupils + name + "/");
            writeFile(pupils + name + "/_Tablematieres.html", "<html></html>\r\n");
            // Every pupil's remote folder is made beforehand, so a publication that stops does so
            // because of the twins and not because its target is missing.
            QDir().mkpath(scene.space.root() + "/Quenela_LYON_X_CM1/" +
                          EnleveAccentsCaseOfDoubles(name));
        }
        Form f;
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        const QString told = Dialogs::lastMessage();
        // The message has to name both twins in full, leave the third pupil out and say that
        // nothing was deleted.
        QVERIFY2(told.startsWith("Deux dossiers d'élèves ne diffèrent que par un accent ou une "
                                 "majuscule : ") &&
                     told.endsWith(" Rien n'a été supprimé.") &&
                     told.contains("« " + twins[0] + " »") &&
                     told.contains("« " + twins[1] + " »") && !told.contains("Petit"),
                 qPrintable(told));
        QStringList items = f.items();
        items.sort();
        QCOMPARE(items,
                 (QStringList{"Martin_Lea_léa@x.fr", "Petit_Jules_j", "martin_lea_LEA@x.fr"}));

        // Publishes one folder with a connection of its own, so one outcome does not depend on the
        // state left by another.
        auto publish = [&](const QString& name) {
            FtpClient client;
            return publishPupilFolder(nullptr, client, pupils + name + "/",
                                      remotePupilFolder("LYON", "X", "CM1", name));
        };
        for (const QString& name : twins) {
            Dialogs::clearShownMessages();
            scene.space.clearJournal();
            const UploadOutcome out = publish(name);
            QVERIFY(out.status != UploadOutcome::Done);
            QCOMPARE(Dialogs::shownMessages(), QStringList{out.error});
            // The refusal repeats the sentence told at the start but goes on where that one ends,
            // so the final full stop is cut off before the beginnings are compared.
            QVERIFY2(out.error.startsWith(told.chopped(1)), qPrintable(out.error));
            QVERIFY(scene.space.journal().isEmpty());
        }
        // Twins block only themselves: another pupil of the same class goes online while they are
        // still there, and renaming one is enough to free the other.
        QCOMPARE(publish("Petit_Jules_j").status, UploadOutcome::Done);
        QVERIFY(QDir().rename(pupils + twins[1], pupils + "Martin_Lea_lea2@x.fr"));
        QCOMPARE(publish(twins[0]).status, UploadOutcome::Done);
    }

    // The class page: the list's order, then the folders it lacks by name;
    // no hidden folder, no unfinished registration, no folder twice.
    void classPagePupilsFromTheFolders() {
        QTemporaryDir dir;
        const QString pupils = dir.path() + "/C/lecteurs/";
        for (const char* name : {"A", "B", "C", "D", ".cache", "Marked", "NEW"})
            makePupilFolder(pupils + name + "/");
        QDir().mkpath(pupils + "NoTemplates");
        QDir().mkpath(registrationMarkersFolder(pupils));
        // The folder of "Marked" is complete, so only this marker keeps the pupil out of the
        // result.
        writeFile(unfinishedRegistrationMarker(pupils, "Marked"), "Marked\r\n");
        // C and A come in the order of the list. "Gone" has no folder, the second C is a
        // repetition, and NEW is the pupil being registered, whose link is placed separately. B
        // and D are missing from the list and follow by name.
        QCOMPARE(classPagePupils(pupils, {"C", "Gone", "A", "C", "NEW"}, "NEW"),
                 (QStringList{"C", "A", "B", "D"}));
        // With an empty list all pupils come by name, and NEW is one of them because another name
        // is now given as the new pupil.
        QCOMPARE(classPagePupils(pupils, {}, "Z"), (QStringList{"A", "B", "C", "D", "NEW"}));
    }

    // A field holding its marker selects it all when it gets the focus, so
    // typing replaces it; a field holding a real text keeps it.
    void markerSelectedOnFocus_data() {
        QTest::addColumn<QStringList>("row"); // how, field, text typed before, text after
        QTest::newRow("click into Ville") << QStringList{"click", "Edit8", "", "Colmar"};
        QTest::newRow("Tab into Ecole") << QStringList{"tab", "Edit9", "", "Colmar"};
        QTest::newRow("program into Nom") << QStringList{"program", "Edit1", "", "Colmar"};
        QTest::newRow("click into @") << QStringList{"click", "Edit4", "", "Colmar"};
        QTest::newRow("click into a typed town")
            << QStringList{"click", "Edit8", "Lyon", "LYONColmar"};
    }
    void markerSelectedOnFocus() {
        QFETCH(QStringList, row);
        const QString how = row[0], field = row[1], before = row[2], after = row[3];
        Workspace ws;
        Form f;
        auto* edit = f.get<QLineEdit>(qPrintable(field));
        if (!before.isEmpty())
            f.type(qPrintable(field), before);
        // Moves the focus away first, because type() and the opening of the form may have left it
        // in the field, and a field that already has the focus does not gain it again.
        f.get("Button1")->setFocus();
        if (how == "click") {
            // The click lands near the right edge, behind the text, so in a field with a real town
            // the cursor stands at the end and "Colmar" is added to "LYON".
            QTest::mouseClick(edit, Qt::LeftButton, {},
                              QPoint(edit->width() - 4, edit->height() / 2));
        } else if (how == "tab") {
            f.get("Edit8")->setFocus();
            QTest::keyClick(f.get("Edit8"), Qt::Key_Tab);
        } else {
            edit->setFocus();
        }
        QVERIFY(edit->hasFocus());
        // No Enter follows, so the typed letters are not upper-cased: the marker gives way to
        // "Colmar" and the real text becomes "LYONColmar".
        QTest::keyClicks(edit, "Colmar");
        QCOMPARE(edit->text(), after);
    }

    // « Reprendre un texte » offers the pupil's texts only, whatever a
    // tampered table of contents names.
    void takeUpOffersOnlyTheTexts() {
        Workspace ws;
        writeFile(ws.root + "/ecole.txt", "LYON\r\nX\r\nCM1\r\n");
        const QString pupil = ws.root + "/LYON_X_CM1/lecteurs/Martin_Lea_MAIL/";
        makePupilFolder(pupil);
        QImage card(40, 30, QImage::Format_RGB32);
        card.fill(Qt::red);
        QVERIFY(card.save(ws.root + "/chat.jpg", "JPG"));
        saveTextFiles({pupil,
                       ws.root + "/chat.jpg",
                       ws.root + "/reserve/Cartes/",
                       titleNames(pupil + "Le chat"),
                       {"Le petit chat dort."}});
        writeFile(ws.root + "/ailleurs.html", "<html>dehors</html>\r\n");
        // One link leads out of the pupil's folder, the other to a text inside it. Both carry the
        // ending of a page and exist, so neither the name nor a check for existence would keep
        // them out.
        QVERIFY(QFile::link(ws.root + "/ailleurs.html", pupil + "Lien.html"));
        QVERIFY(QFile::link(pupil + "Le chat.html", pupil + "Copie.html"));
        QStringList toc = readLines(pupil + kTocListName);
        for (const char* name :
             {"entete.html", "FinFichier.html", "_Tablematieres.html", "TexteAlire2.html",
              "TexteAlire_copie.html", "style.css", "Lien.html", "Copie.html", "fond.html",
              ".cache.html", "Vieux.html.bak", "../../../ecole.txt"}) {
            // Keeps the real files, templates and links as they are and creates the rest, so no
            // name is passed over merely because its file is missing. "../../../ecole.txt" leads
            // from the pupil's folder to the workspace root, where the class record exists.
            if (!QFileInfo::exists(pupil + name))
                writeFile(pupil + name, "<html></html>\r\n");
            toc.prepend(tocEntryLine("x.jpg", QString::fromUtf8(name)));
        }
        writeLines(pupil + kTocListName, toc);
        QCOMPARE(textsToTakeUp(pupil).size(), 1);

        Form f;
        f.clickItem("Martin_Lea_MAIL");
        // A cancel is enough here: the titles offered are recorded when the question is put, and
        // no editor has to open.
        Dialogs::queueCancel();
        f.click("ButtonReprendre");
        QCOMPARE(Dialogs::lastOfferedItems(), QStringList{"Le chat"});
    }

    // « Reprendre un texte » renames and deletes too, never a text open in
    // the layout editor; deleting asks first, naming the text.
    void renameAndDeleteFromTakeUp() {
        Workspace ws;
        const QString pupil = realPupilFolder(ws.root);
        QImage card(40, 30, QImage::Format_RGB32);
        card.fill(Qt::red);
        for (const char* title : {"Le chat", "Le loup"}) {
            QVERIFY(card.save(ws.root + "/carte.jpg", "JPG"));
            saveTextFiles({pupil,
                           ws.root + "/carte.jpg",
                           ws.root + "/reserve/Cartes/",
                           titleNames(pupil + title),
                           {"Le petit chat dort dans la maison."}});
        }
        TForm1::setScreenSizeOverride(QSize(1366, 768));
        Form f;
        f.clickItem("Martin_Lea_MAIL");
        // The text and button chosen, then the new title when there is one.
        auto act = [&](const QString& answer, const QString& title = QString()) {
            Dialogs::clearShownMessages();
            Dialogs::queueAnswer(answer);
            if (!title.isNull())
                Dialogs::queueAnswer(title);
            f.click("ButtonReprendre");
        };

        act("Le chat\nOuvrir");
        const QList<TForm1*> editors = f.form.findChildren<TForm1*>();
        QCOMPARE(editors.size(), 1);
        const QString refusal = "Le texte « Le chat » est ouvert dans la mise en page : fermez sa "
                                "fenêtre avant de le renommer ou de le supprimer.";
        act("Le chat\nRenommer");
        QCOMPARE(Dialogs::shownMessages(), QStringList{refusal});
        // A « Oui » is ready, so if the deletion were asked about before the check for an open
        // editor, the text would be gone. The answer stays unused and is cleared further down,
        // before it can serve another question.
        Dialogs::queueQuestionAnswer(true);
        act("Le chat\nSupprimer");
        QCOMPARE(Dialogs::shownMessages(), QStringList{refusal}); // not asked
        QVERIFY(QFileInfo::exists(pupil + "Le chat.html"));
        Dialogs::clearQueuedAnswers();
        Dialogs::queueQuestionAnswer(true);
        f.click("ButtonRetirer"); // nor is the pupil removed
        QVERIFY(Dialogs::lastMessage().startsWith("Un texte de « Martin_Lea_MAIL » est ouvert"));
        QVERIFY(QFileInfo::exists(pupil + "Le chat.html"));
        Dialogs::clearQueuedAnswers();
        // Closing the window is what releases the text: the same renaming that was refused above
        // goes through now.
        editors.first()->close();

        act("Le chat\nRenommer", "Le chat gris");
        QVERIFY2(Dialogs::shownMessages().isEmpty(), qPrintable(Dialogs::lastMessage()));
        QCOMPARE(Dialogs::askedPrompts().last(), QString("Nouveau titre du texte « Le chat » :"));
        QCOMPARE(textsToTakeUp(pupil).size(), 2);
        // The renamed text keeps its place at the end of the list instead of moving up like a new
        // one, and Edit5 follows to the new file.
        QCOMPARE(textsToTakeUp(pupil).last().title, QString("Le chat gris"));
        QCOMPARE(f.text("Edit5"), pupil + "Le chat gris.html");
        // The title would give the page the name entete.html, which belongs to the pupil's head
        // template, so it is refused.
        act("Le chat gris\nRenommer", "entete");
        QCOMPARE(Dialogs::shownMessages(), QStringList{kMsgReservedTitle});

        Dialogs::queueQuestionAnswer(false);
        act("Le loup\nSupprimer");
        QCOMPARE(Dialogs::shownMessages(),
                 QStringList{"Supprimer le texte « Le loup » ? Ses fichiers vont dans la "
                             "corbeille de la classe."});
        QVERIFY(QFileInfo::exists(pupil + "Le loup.html"));
        Dialogs::queueQuestionAnswer(true);
        act("Le loup\nSupprimer");
        QVERIFY(!QFileInfo::exists(pupil + "Le loup.html"));
        // The text goes to the bin of the class, in a folder that starts with the pupil's name and
        // a hyphen, so it stays clear whose text it was.
        const QStringList bin =
            QDir(ws.root + "/LYON_X_CM1/corbeille/").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(bin.size(), 1);
        QVERIFY(bin.first().startsWith("Martin_Lea_MAIL-"));
        QVERIFY(
            QFileInfo::exists(ws.root + "/LYON_X_CM1/corbeille/" + bin.first() + "/Le loup.html"));
        QCOMPARE(textsToTakeUp(pupil).size(), 1);
        TForm1::setScreenSizeOverride(std::nullopt);
    }

    // « Retirer l'élève » asks, naming the pupil; the folder goes to the
    // class's bin, the next class page leaves the pupil out, and « Remettre
    // un élève » brings them back.
    void removeAndBringBackAPupil() {
        Scene scene;
        QVERIFY(scene.started);
        const QString cls = scene.ws.root + "/COLMAR_X_CE1/";
        const QString remoteIndex = scene.space.root() + "/Quenela_COLMAR_X_CE1/index.html";
        Form f;
        f.fillPupil("Colmar", "X", "CE1", "Dupré", "Léa", "lea");
        f.click("Button1");
        f.registerAnother("Martin", "Hugo", "hugo");
        QVERIFY(!f.get("ButtonRemettre")->isHidden());
        f.clickItem("Dupre_Lea_lea");
        QVERIFY(f.get("ButtonRetirer")->isVisible());
        Dialogs::clearShownMessages();
        // The question is put with no answer queued, and both pupils must still be listed
        // afterwards.
        f.click("ButtonRetirer"); // answered « non »
        QCOMPARE(f.items().size(), 2);
        QVERIFY(
            Dialogs::lastMessage().startsWith("Retirer l'élève « Dupre_Lea_lea » de la classe"));
        Dialogs::queueQuestionAnswer(true);
        f.click("ButtonRetirer");
        QCOMPARE(f.items(), QStringList{"Martin_Hugo_hugo"});
        // With the pupil gone nobody is chosen: the button for removing disappears and the label
        // names no one.
        QVERIFY(!f.get("ButtonRetirer")->isVisible());
        QCOMPARE(f.text("Label5"), QString("ELEVE ACTUEL : "));
        const QStringList bin =
            QDir(cls + "corbeille/").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(bin.size(), 1);
        // The pupil's folder lies whole inside one folder of the bin, templates included, which is
        // what makes bringing it back possible.
        QVERIFY(QFileInfo(cls + "corbeille/" + bin.first() + "/Dupre_Lea_lea/style.css").isFile());
        // The page is written again by the next registration. It is built from the pupils still
        // present, so the removed one drops out.
        f.registerAnother("Bleu", "Zoé", "zoe");
        QCOMPARE(classPageLinks(remoteIndex), (QStringList{"Bleu_Zoe_zoe", "Martin_Hugo_hugo"}));

        Dialogs::clearShownMessages();
        // The entry holds the time of the removal, which the test cannot know in advance. A first,
        // cancelled round makes the form offer it, and the recorded text is then given back as the
        // answer.
        Dialogs::queueCancel();
        f.click("ButtonRemettre");
        QCOMPARE(Dialogs::lastOfferedItems().size(), 1);
        QVERIFY(Dialogs::lastOfferedItems().first().startsWith("Dupre_Lea_lea (retiré le "));
        Dialogs::queueAnswer(Dialogs::lastOfferedItems().first());
        f.click("ButtonRemettre");
        QVERIFY(f.items().contains("Dupre_Lea_lea"));
        QVERIFY(QFileInfo(cls + "lecteurs/Dupre_Lea_lea/style.css").isFile());
        // Bringing the pupil back also removes the emptied folder of the bin, so the next press
        // finds nothing to offer and says so.
        QVERIFY(QDir(cls + "corbeille/").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        Dialogs::queueCancel();
        f.click("ButtonRemettre");
        QCOMPARE(Dialogs::lastMessage(), QString("La corbeille de la classe n'a aucun élève."));
    }

    // « La classe » opens the class view on the registry's class; there,
    // « Tout publier » takes a removed pupil off the web space and off the
    // class page.
    void classViewFromTheRegistry() {
        Scene scene;
        QVERIFY(scene.started);
        const QString online = scene.space.root() + "/Quenela_COLMAR_X_CE1/";
        Form f;
        f.fillPupil("Colmar", "X", "CE1", "Dupré", "Léa", "lea");
        f.click("Button1");
        f.registerAnother("Martin", "Hugo", "hugo");
        // Removing a pupil in the registry works on the local class. The online folder checked
        // here is the one « Tout publier » has to take away later.
        QVERIFY(QFileInfo(online + "Dupre_Lea_lea").isDir());
        f.clickItem("Dupre_Lea_lea");
        Dialogs::queueQuestionAnswer(true);
        f.click("ButtonRetirer");
        f.click("ButtonClasse");
        TFormClasse* view = nullptr;
        // The class view is a window of its own, so it is looked for among the top-level widgets.
        // Only a visible one counts.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<TFormClasse*>(w); v && v->isVisible())
                view = v;
        QVERIFY(view);
        auto* tree = view->findChild<QTreeWidget*>("TreeClasse");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("Hugo Martin"));
        Dialogs::clearShownMessages();
        view->findChild<QPushButton*>("ButtonToutPublier")->click();
        // The message names the folder taken off the web space, and the checks below make sure
        // that both the folder and its link on the class page are gone.
        QVERIFY(Dialogs::lastMessage().contains("Dossier retiré de l'espace web : Dupre_Lea_lea"));
        QVERIFY(!QFileInfo::exists(online + "Dupre_Lea_lea"));
        QCOMPARE(classPageLinks(online + "index.html"), QStringList{"Martin_Hugo_hugo"});
        view->close();
    }
};

int main(int argc, char** argv) {
    fixture::configHome();
    // Qt requires this attribute to be set before the application object exists. It lets OpenGL
    // contexts share resources, which Qt WebEngine views need when they are created later.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestRegistry t;
    // Returns the number of failed tests as the exit code, so 0 means that all of them passed.
    return QTest::qExec(&t, argc, argv);
}
#include "tst_registry.moc"
