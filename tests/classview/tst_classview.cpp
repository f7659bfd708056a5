// The class at a glance and « Tout publier », on real folders against the
// real local web space.
#include "common/pupilnames.h"
#include "common/textfile.h"
#include "maitre/classroom/pupilremoval.h"
#include "maitre/classview/classstate.h"
#include "maitre/classview/formclasse.h"
#include "maitre/classview/publishall.h"
#include "maitre/publication/publishrecord.h"
#include "tests/publication/publicationfixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace orvane;

namespace {

using fixture::readFile;
using fixture::writeFile;

// The tests refer to these by index. The last one is the pupil removed in a test, and "Zoe"
// appears in no other name, so its absence from a page can be checked.
const QStringList kPupils{"Martin_Lea_m", "Durand_Paul_m", "Petit_Zoe_m"};

// A workspace (the current folder) with the reserve's class page parts and
// a class of three pupils, each with two texts.
struct Workspace {
    // Declared first, so it exists before the paths are built from it, and deletes the whole
    // workspace at the end of the test.
    QTemporaryDir root;
    ClassContext c;
    Workspace() {
        QDir::setCurrent(root.path());
        const QString reserve = QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/");
        // QFile::copy() creates no folder, so this one must exist before the copies.
        QDir().mkpath(root.path() + "/reserve");
        for (const char* name : {"Indexdeb.txt", "Indexfin.txt"})
            QFile::copy(reserve + name, root.path() + "/reserve/" + name);
        c = {"V", "E", "C", root.path() + "/V_E_C/", root.path() + "/V_E_C/lecteurs/", kPupils};
        // Each pupil gets six files: a page and a plain text for each of two texts, the style
        // sheet and the table of contents. The counts of 6 and 18 in the tests come from here.
        for (const QString& p : kPupils) {
            const QString folder = c.pupilsFolder + p + "/";
            for (const char* text : {"Le loup", "La pluie"}) {
                // The pupil's name is in the page, so a page sent to the wrong pupil's folder
                // would differ.
                writeFile(folder + text + ".html",
                          QByteArray("<p>") + text + " de " + p.toLatin1() + "</p>");
                writeFile(folder + text + ".txt", text);
            }
            writeFile(folder + "style.css", "body { }");
            writeLines(folder + "_Tablematieres.html",
                       {"<link href=\"style.css\" rel=\"stylesheet\">",
                        "<a href=\"Le loup.html\">Le loup</a><br>",
                        "<a href=\"La pluie.html\">La pluie</a><br>"});
        }
    }
    QString pupil(int i) const { return c.pupilsFolder + kPupils[i] + "/"; }
};

// Without a pupil, gives the folder of the class, where its index.html goes. Both forms end with a
// slash.
QString online(const LocalWebSpace& space, const QString& pupil = {}) {
    return space.root() + "/Quenela_V_E_C/" + (pupil.isEmpty() ? QString() : pupil + "/");
}

// mkpath() also creates the class folder above them.
void makeOnlineFolders(const LocalWebSpace& space) {
    for (const QString& p : kPupils)
        QDir().mkpath(online(space, p));
}

// An FTP client sends USER once for each login. The pattern is tied to the start of the line, so a
// file name containing the word is not counted.
int logins(const QStringList& journal) {
    return int(journal.filter(QRegularExpression("^USER ")).size());
}

// Holds files only, hidden ones included: an empty folder added or removed does not show here.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path.mid(folder.size())] = readFile(path);
    }
    return files;
}

} // namespace

// The tests need the web space started before useWebSpace() is given it, and the online folders
// made before anything is published.
class TestClassView : public QObject {
    Q_OBJECT
private slots:
    void init() {
        fixture::prepareRun();
        // Messages and queued answers are kept by Dialogs itself and outlive a test; an answer
        // left over would be taken by the next test's first question.
        Dialogs::clearShownMessages();
        Dialogs::clearQueuedAnswers();
    }

    // Never published: each pupil whole. Published: nothing. One text of
    // one pupil changed: that text only, and « Tout publier » sends it alone
    // on one login.
    void changedTextAloneIsToPublish() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        makeOnlineFolders(space);
        Workspace w;
        for (const PupilState& p : classState(w.c)) {
            QVERIFY(!p.everPublished);
            QCOMPARE(p.toPublish.size(), 6);
        }
        FtpClient client;
        PublishAllOutcome out = publishAll(nullptr, client, w.c);
        QVERIFY2(out.failed.isEmpty(), qPrintable(out.failed.join('\n')));
        QCOMPARE(out.sent.size(), 18);
        QVERIFY(out.classPageSent);
        // Three pupils and the class page went through one login, so the connection is shared and
        // not opened again for each pupil.
        QCOMPARE(logins(space.journal()), 1);
        // The record of what was sent is not itself uploaded into the pupil's folder.
        QVERIFY(!QFileInfo::exists(online(space, kPupils[0]) + kPublicationRecord));
        for (const PupilState& p : classState(w.c))
            QCOMPARE(p.toPublish, QStringList());

        writeFile(w.pupil(1) + "La pluie.html", "<p>Une autre pluie</p>");
        const QList<PupilState> state = classState(w.c);
        QCOMPARE(state[0].toPublish, QStringList());
        QCOMPARE(state[1].toPublish, QStringList{"La pluie.html"});
        QCOMPARE(state[2].toPublish, QStringList());
        QCOMPARE(state[1].texts.size(), 2);
        // The state of each text must agree with the pupil's list: true for "La pluie.html", false
        // for "Le loup.html".
        for (const TextState& t : state[1].texts)
            QCOMPARE(t.toPublish, t.page == "La pluie.html");
        QCOMPARE(toPublishCaption(state[1]), QString("à publier : La pluie.html"));

        // Forgets the first run's login, so that the count below concerns the second run only.
        space.clearJournal();
        out = publishAll(nullptr, client, w.c);
        // Each entry is written "pupil : file". The class page is not listed here; it has its own
        // flag, classPageSent.
        QCOMPARE(out.sent, QStringList{kPupils[1] + " : La pluie.html"});
        QCOMPARE(logins(space.journal()), 1);
        QCOMPARE(readFile(online(space, kPupils[1]) + "La pluie.html"),
                 QByteArray("<p>Une autre pluie</p>"));
        QCOMPARE(Dialogs::lastMessage(), out.summary);
    }

    // A server refusing one pupil's files: that pupil is reported with the
    // server's reason, the others go online, and the pupil stays « à publier ».
    void refusedPupilIsReportedOthersSent() {
        LocalWebSpace::Options o;
        // The refused pupil is the middle one of the list, with an accepted pupil on either side.
        o.refuseUploadsUnder = "Quenela_V_E_C/" + kPupils[1];
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        makeOnlineFolders(space);
        Workspace w;
        FtpClient client;
        const PublishAllOutcome out = publishAll(nullptr, client, w.c);
        // One line for the pupil, although six files were waiting to be sent.
        QVERIFY2(out.failed.size() == 1, qPrintable(out.failed.join("\n")));
        QVERIFY(out.failed[0].startsWith(kPupils[1] + " : "));
        QVERIFY(out.summary.contains(out.failed[0]));
        for (int i : {0, 2})
            QCOMPARE(readFile(online(space, kPupils[i]) + "_Tablematieres.html"),
                     readFile(w.pupil(i) + "_Tablematieres.html"));
        QVERIFY(!QFileInfo::exists(online(space, kPupils[1]) + "_Tablematieres.html"));
        QVERIFY(out.classPageSent);
        const QList<PupilState> state = classState(w.c);
        QCOMPARE(state[0].toPublish, QStringList());
        // The failed run must not count as a publication: the pupil still has all six files to
        // send, so the next run tries them again.
        QVERIFY(!state[1].everPublished);
        QCOMPARE(state[1].toPublish.size(), 6);
    }

    // A removed pupil: the online folder goes, and so does the class
    // page's link; the others stay.
    void removedPupilGoneOnlineAndFromClassPage() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        makeOnlineFolders(space);
        Workspace w;
        FtpClient client;
        // This first publication puts the link and the folder online; without it, their absence at
        // the end would prove nothing.
        QVERIFY(publishAll(nullptr, client, w.c).failed.isEmpty());
        QVERIFY(readFile(online(space) + "index.html").contains(kPupils[2].toLatin1()));
        removePupil(w.c.pupilsFolder, kPupils[2]);
        // removePupil() works on the folders and is not given this list, so the pupil is taken out
        // of it here. It is the last entry, hence removeLast().
        w.c.pupils.removeLast();
        const PublishAllOutcome out = publishAll(nullptr, client, w.c);
        QVERIFY2(out.failed.isEmpty(), qPrintable(out.failed.join('\n')));
        QCOMPARE(out.removedOnline, QStringList{kPupils[2]});
        QVERIFY(!QFileInfo::exists(online(space, kPupils[2])));
        const QByteArray page = readFile(online(space) + "index.html");
        QVERIFY(!page.contains(kPupils[2].toLatin1()));
        // The link carries the folder's name and the visible text the pupil's first name; both
        // must be gone.
        QVERIFY(!page.contains("Zoe"));
        for (int i : {0, 1})
            QVERIFY(page.contains(kPupils[i].toLatin1()));
        QCOMPARE(page, readFile(w.c.classFolder + "index.html"));
    }

    // « Nom affiché » from the class view: the class page's text changes,
    // its links, the folders and the pupil's files do not; « Tout publier »
    // then puts that page online.
    void shownNameChangesTheClassPageTextOnly() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        makeOnlineFolders(space);
        Workspace w;
        // Written before the view opens, to have a page to compare with after the change.
        writeClassPage(w.c);
        const QStringList before = readLines(w.c.classFolder + "index.html");
        // Without a final slash the keys start with "/", which does no harm because the later call
        // is written the same way.
        const auto pupils = snapshot(w.c.pupilsFolder + kPupils[1]);
        TFormClasse view(w.c);
        QTreeWidget* tree = view.findChild<QTreeWidget*>("TreeClasse");
        QVERIFY(tree);
        QCOMPARE(tree->topLevelItemCount(), 3);
        // The selected row is a text, not the pupil, so the button must find the pupil through the
        // row's parent.
        tree->setCurrentItem(tree->topLevelItem(1)->child(0)); // a text of the pupil
        // Answers are taken in the order they are queued, first name and then surname. They must
        // be queued before the click, which runs the questions at once.
        Dialogs::queueAnswer("Paulo");
        Dialogs::queueAnswer("Durand-Ribes");
        view.findChild<QPushButton*>("ButtonNomAffiche")->click();
        QCOMPARE(Dialogs::shownMessages(), QStringList());
        const QStringList after = readLines(w.c.classFolder + "index.html");
        // Equal lengths are checked first, because the loop reads both lists with the same index.
        QCOMPARE(after.size(), before.size());
        QStringList changed;
        for (int i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                changed << after[i];
        QCOMPARE(changed.size(), 1);
        QVERIFY(changed[0].contains(">Paulo Durand-Ribes</a>"));
        // Everything before the first ">" is the part with the link's target. Finding it once in
        // the old page shows that only the visible text changed.
        const QString link = changed[0].left(changed[0].indexOf('>'));
        QVERIFY(before.filter(link).size() == 1);
        QCOMPARE(snapshot(w.c.pupilsFolder + kPupils[1]), pupils);
        // Still three folders: the shown name neither renamed a pupil's folder nor added one.
        QCOMPARE(QDir(w.c.pupilsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
        QCOMPARE(tree->topLevelItem(1)->text(0), QString("Paulo Durand-Ribes"));
        view.findChild<QPushButton*>("ButtonToutPublier")->click();
        QCOMPARE(readLines(online(space) + "index.html"), after);
    }
};

int main(int argc, char** argv) {
    fixture::configHome();
    // A full QApplication is needed because one test builds the class view and clicks its buttons.
    QApplication app(argc, argv);
    TestClassView t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_classview.moc"
