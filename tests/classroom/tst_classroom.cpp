// Renaming and deleting a saved text, removing a pupil and bringing them
// back, on real folders; the online side against the real local web space.
#include "common/htmltext.h"
#include "common/pupilfolders.h"
#include "common/reservednames.h"
#include "common/textfile.h"
#include "maitre/classroom/filemoves.h"
#include "maitre/classroom/pupilremoval.h"
#include "maitre/classroom/textoperations.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/import/importfiles.h"
#include "maitre/publication/publication.h"
#include "tests/publication/publicationfixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QImage>
#include <QtTest>

using namespace orvane;

namespace {

using fixture::readFile;
using fixture::writeFile;

// Plain ASCII name of the pupil's folder, which also begins the name of the dated folder in the
// class's bin. One test sets "martin_léa_mail" against it, differing only by letter case and an
// accent.
const QString kIdentity = QStringLiteral("Martin_Lea_MAIL");
// Fixed moment, so that the bin's folder names are known beforehand: 3 January 2027 at 09:05:07
// gives the suffix "-20270103090507". Its one-digit month, day, hour, minute and second also check
// the zero padding.
const QDateTime kWhen(QDate(2027, 1, 3), QTime(9, 5, 7));

// Every file under `folder` with its bytes: what a failed step must leave.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    // A QMap keeps its keys sorted, so two snapshots compare equal whatever order the folder
    // iterator returns the entries in.
    QMap<QString, QByteArray> files;
    // Folders are listed as well as files, so an empty folder left behind counts as a difference.
    // Hidden entries are listed for the same reason.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The key is the path with `folder` cut off, so the same tree can be compared in two
        // places, such as a pupil's folder before its removal and its copy in the bin. Pass
        // `folder` with its final slash to get bare names as keys.
        files[path.mid(folder.size())] = QFileInfo(path).isDir() ? "<dossier>" : readFile(path);
    }
    return files;
}

// A class with one pupil holding three saved texts (the middle one with
// its backup page), as the import form and the editor leave them.
struct Class {
    // Keep this member first: the paths below are initialised from it in declaration order. Each
    // path ends with a slash because file names are appended directly. The whole tree is deleted
    // when the Class goes out of scope.
    QTemporaryDir dir;
    QString classFolder = dir.path() + "/V_E_C/";
    QString pupils = classFolder + "lecteurs/";
    QString pupil = pupils + kIdentity + "/";
    QString cards = dir.path() + "/reserve/Cartes/";
    Class() {
        QDir().mkpath(cards);
        QDir().mkpath(pupil);
        const QString reserve = QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/");
        for (const QString& name :
             {kHeadName, kFootName, kBackgroundName, QStringLiteral("style.css")})
            QFile::copy(reserve + name, pupil + name);
        // "Le chat" is second here and stays the middle entry in the order the tests expect from
        // the table of contents, so a rename that moved it to either end would show.
        const QStringList titles{"Le loup", "Le chat", "Été"};
        for (int i = 0; i < titles.size(); ++i) {
            QImage card(20, 20, QImage::Format_RGB32);
            // Hues 0, 90 and 180 give each text a card of its own colour, so that a logo taken
            // from the wrong text can be told apart by its bytes.
            card.fill(QColor::fromHsv(i * 90, 200, 200));
            const QString path = cards + QStringLiteral("carte%1.jpg").arg(i);
            card.save(path, "JPG");
            saveTextFiles({pupil,
                           path,
                           cards,
                           titleNames(pupil + titles.at(i)),
                           {QStringLiteral("Texte %1.").arg(titles.at(i))}});
        }
        // Only this text gets a backup page, so "Le chat" has four files where the other two texts
        // have three each. The file counts in the tests rest on this.
        QFile::copy(pupil + "Le chat.html", pupil + "Le chat.html.bak");
    }
    // Reads the folder again at each call, so it can be called before and after an operation on
    // the same Class.
    QStringList tocTitles() const {
        QStringList out;
        for (const SavedText& t : savedTexts(pupil))
            out << t.title;
        return out;
    }
};

QString logoOf(const QString& page) {
    const QStringList lines = readLines(page);
    // value() gives an empty string for an index outside the list, so a page without a logo line
    // fails the comparison instead of stopping the program.
    return lines.value(findPageLayout(lines).logoLine());
}

} // namespace

// Each test builds its own Class in a new temporary folder, so no test depends on the files left
// by another and they can run alone or in any order.
class TestClassroom : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function, and before each row of a data-driven one.
    void init() { fixture::prepareRun(); }

    // The text keeps its place; its four files, its logo line and both
    // tables of contents take the new title; the card stays used.
    void renameKeepsThePlace() {
        Class c;
        // These contents are read before the rename, because afterwards no file has the old name.
        const QByteArray text = readFile(c.pupil + "Le chat.txt");
        const QByteArray logo = readFile(c.pupil + "Le chat.jpg");
        const QByteArray used = readFile(c.pupil + kUsedImagesName);
        const QStringList cards = QDir(c.cards).entryList(QDir::Files);
        // The question mark tells the title from the file name: the files are called "Le chat noir
        // _", while the tables of contents keep "Le chat noir ?".
        const QString page = renameText(c.pupil, c.pupil + "Le chat.html", "Le chat noir ?");
        QCOMPARE(page, c.pupil + "Le chat noir _.html");
        QCOMPARE(c.tocTitles(), (QStringList{"Été", "Le chat noir ?", "Le loup"}));
        for (const char* name : {"Le chat.html", "Le chat.txt", "Le chat.jpg", "Le chat.html.bak"})
            QVERIFY2(!QFileInfo::exists(c.pupil + name), name);
        QCOMPARE(readFile(c.pupil + "Le chat noir _.txt"), text);
        QCOMPARE(readFile(c.pupil + "Le chat noir _.jpg"), logo);
        // The backup page must point to the renamed logo too, otherwise going back to it would
        // show a page whose image no longer exists.
        for (const char* name : {"Le chat noir _.html", "Le chat noir _.html.bak"})
            QCOMPARE(logoOf(c.pupil + name), logoLine(urlPathSegment("Le chat noir _.jpg")));
        // The body of the text still says "Le chat": a rename changes the title and the names, not
        // what the pupil wrote.
        QVERIFY(readFile(c.pupil + "Le chat noir _.html").contains("Texte Le chat."));
        const QStringList tocPage = readLines(c.pupil + kTocPageName);
        // The count comes first because at(1) below needs at least two entries; QCOMPARE leaves
        // the test when it fails.
        QCOMPARE(tocPage.filter("<a href=").size(), 3);
        QVERIFY(tocPage.filter("<a href=")
                    .at(1)
                    .contains(tocEntryLine("Le chat noir _.jpg", "Le chat noir _.html",
                                           "Le chat noir ?")));
        // The list of used images and the folder of free cards are both unchanged, so the rename
        // neither gave the card back nor took a new one.
        QCOMPARE(readFile(c.pupil + kUsedImagesName), used);
        QCOMPARE(QDir(c.cards).entryList(QDir::Files), cards);
    }

    // Only the letter case changes: still one text, under the new name.
    void renameLetterCaseOnly() {
        Class c;
        const QByteArray text = readFile(c.pupil + "Le chat.txt");
        // Where the file system ignores letter case, "le Chat.html" already exists before the
        // rename, as the very file being renamed. It must not be refused as a title already taken.
        QCOMPARE(renameText(c.pupil, c.pupil + "Le chat.html", "le Chat"),
                 c.pupil + "le Chat.html");
        QCOMPARE(c.tocTitles(), (QStringList{"Été", "le Chat", "Le loup"}));
        // The pattern leaves out the "c", whose case changes, and entryList() gives names as they
        // are written on the disk. A file left under the old spelling would therefore appear in
        // this list, where exists() could be misled.
        QCOMPARE(QDir(c.pupil).entryList({"*hat*"}, QDir::Files, QDir::Name),
                 (QStringList{"le Chat.html", "le Chat.html.bak", "le Chat.jpg", "le Chat.txt"}));
        QCOMPARE(readFile(c.pupil + "le Chat.txt"), text);
    }

    // Refused titles, and a move that fails half-way: the folder as it was.
    void renameRefusedLeavesAll_data() {
        QTest::addColumn<QString>("title");
        // A part of the expected error message, enough to tell which check refused the title.
        QTest::addColumn<QString>("message");
        QTest::newRow("reserved") << "entete" << kMsgReservedTitle;
        QTest::newRow("work page") << "TexteAlire2" << kMsgReservedTitle;
        QTest::newRow("slash") << "a/b"
                               << "ni « / » ni « \\ »";
        QTest::newRow("backslash") << "a\\b"
                                   << "ni « / » ni « \\ »";
        QTest::newRow("taken") << "Le loup"
                               << "s'appelle déjà « Le loup »";
        // Here no text has the title, but a lone image already has the name the logo would take.
        // The refusal comes from the files, not from the table of contents.
        QTest::newRow("stray logo in the way") << "Chat perdu"
                                               << "Chat perdu.jpg » existe déjà";
    }
    void renameRefusedLeavesAll() {
        QFETCH(QString, title);
        QFETCH(QString, message);
        Class c;
        // Written for every row and before the snapshot, so the pupil's own image must also
        // survive. Only the last row runs into it.
        writeFile(c.pupil + "Chat perdu.jpg", "une image de l'élève");
        const auto before = snapshot(c.classFolder);
        try {
            renameText(c.pupil, c.pupil + "Le chat.html", title);
            // Reached only if renameText() returned without an exception.
            QFAIL("renamed");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(snapshot(c.classFolder), before);
    }

    // Its files go to the class's bin, its entry out of both tables of
    // contents; the card stays used.
    void deleteMovesIntoTheBin() {
        Class c;
        // The keys are bare file names here, so the files found in the bin can be looked up by
        // name below.
        const auto before = snapshot(c.pupil);
        const QString bin =
            deleteText(c.pupil, c.pupil + "Le chat.html", c.classFolder, kIdentity, kWhen);
        QCOMPARE(bin, c.classFolder + "corbeille/" + kIdentity + "-20270103090507/");
        QCOMPARE(QDir(bin).entryList(QDir::Files, QDir::Name),
                 (QStringList{"Le chat.html", "Le chat.html.bak", "Le chat.jpg", "Le chat.txt"}));
        for (const QString& name : QDir(bin).entryList(QDir::Files))
            QCOMPARE(readFile(bin + name), before.value(name));
        QCOMPARE(c.tocTitles(), (QStringList{"Été", "Le loup"}));
        QCOMPARE(readLines(c.pupil + kTocPageName).filter("<a href=").size(), 2);
        QCOMPARE(readFile(c.pupil + kUsedImagesName), before.value(kUsedImagesName));
        // The three texts took the three cards made by the fixture. A deletion that gave its card
        // back would leave one here.
        QVERIFY(QDir(c.cards).entryList(QDir::Files).isEmpty());
        // A second text the same second goes into the same dated folder.
        deleteText(c.pupil, c.pupil + "Le loup.html", c.classFolder, kIdentity, kWhen);
        // Four files of "Le chat", backup included, and three of "Le loup" make seven.
        QCOMPARE(QDir(bin).entryList(QDir::Files).size(), 7);
        QCOMPARE(c.tocTitles(), QStringList{"Été"});
    }

    // A deletion moves several files one after the other, so a failure on one of them must bring
    // back those already moved. The test puts a file with the logo's name in the bin to cause that
    // failure.
    void deleteFailingHalfWayLeavesAll() {
        Class c;
        const QString bin = binEntryFolder(c.classFolder, kIdentity, kWhen);
        writeFile(bin + "Le chat.jpg", "déjà là"); // the third move fails
        // Taken after the obstacle is written: the file already in the bin must be neither
        // overwritten nor removed when the moves are undone.
        const auto before = snapshot(c.classFolder);
        QVERIFY_THROWS_EXCEPTION(FileError, deleteText(c.pupil, c.pupil + "Le chat.html",
                                                       c.classFolder, kIdentity, kWhen));
        QCOMPARE(snapshot(c.classFolder), before);
        // A page the table of contents does not list is no text to delete.
        writeFile(c.pupil + "Autre.html", "<html>");
        // The obstacle in the bin has another name and plays no part here; this refusal comes from
        // the missing entry in the table of contents.
        QVERIFY_THROWS_EXCEPTION(FileError, deleteText(c.pupil, c.pupil + "Autre.html",
                                                       c.classFolder, kIdentity, kWhen));
        QVERIFY(QFileInfo::exists(c.pupil + "Autre.html"));
    }

    // The pupil folder goes to the bin whole and comes back whole.
    void removeAndRestoreAPupil() {
        Class c;
        // A second pupil stays in the class, which shows that the removal takes one folder and not
        // its neighbours.
        makeOther(c);
        const auto before = snapshot(c.pupil);
        // The folder keeps its own name inside the dated one, as
        // "Martin_Lea_MAIL-20270103090507/Martin_Lea_MAIL/". A deleted text's files lie directly
        // in the dated folder instead.
        const QString moved = removePupil(c.pupils, kIdentity, kWhen);
        QCOMPARE(moved,
                 c.classFolder + "corbeille/" + kIdentity + "-20270103090507/" + kIdentity + "/");
        QCOMPARE(snapshot(moved), before);
        QCOMPARE(visiblePupilFolders(c.pupils), QStringList{"Autre_Eleve_MAIL"});
        const QList<RemovedPupil> removed = removedPupils(c.pupils);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().identity, kIdentity);
        // The caption drops the seconds: 09:05:07 is shown as 09:05.
        QCOMPARE(removed.first().caption, kIdentity + " (retiré le 03/01/2027 à 09:05)");
        restorePupil(c.pupils, removed.first());
        QCOMPARE(snapshot(c.pupil), before);
        // Restoring must also remove the dated folder it has emptied. The list is empty as well
        // when the bin itself is gone, so either outcome passes.
        QVERIFY(QDir(c.classFolder + "corbeille/")
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                    .isEmpty());
        QVERIFY(removedPupils(c.pupils).isEmpty());
    }

    // Back only when no pupil of the class has that name, letter case and
    // accents aside; a deleted text's folder is no pupil.
    void restoreRefusedWhenTheNameIsTaken() {
        Class c;
        deleteText(c.pupil, c.pupil + "Le chat.html", c.classFolder, kIdentity, kWhen);
        QVERIFY(removedPupils(c.pupils).isEmpty());
        // One second later, so the pupil gets a dated folder ending in 08, apart from the one
        // ending in 07 that holds the deleted text.
        removePupil(c.pupils, kIdentity, kWhen.addSecs(1));
        makePupilFolder(c.pupils + "martin_léa_mail/");
        const auto before = snapshot(c.classFolder);
        // value(0) gives an empty record if nothing is listed, and the next comparison then fails
        // plainly.
        const RemovedPupil pupil = removedPupils(c.pupils).value(0);
        QCOMPARE(pupil.identity, kIdentity);
        try {
            restorePupil(c.pupils, pupil);
            QFAIL("restored");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains("reste dans la corbeille"), qPrintable(e.message()));
        }
        QCOMPARE(snapshot(c.classFolder), before);
        // An empty name would mean the folder of all pupils, and ".." the class folder itself;
        // moving either to the bin would take away far more than one pupil.
        for (const char* identity : {"Absent_X_MAIL", "../V_E_C", "", ".."})
            QVERIFY_THROWS_EXCEPTION(FileError, removePupil(c.pupils, identity, kWhen));
        QCOMPARE(snapshot(c.classFolder), before);
    }

    // The files first, then the folder; a missing folder is said, a folder
    // the server will not remove is an error; the other pupil stays.
    void remotePupilFolderRemoval() {
        LocalWebSpace space;
        QVERIFY(space.start());
        const QString remote = space.root() + "/Quenela_V_E_C/";
        // D mixes hidden files, a space and accents: one file missed would keep the folder from
        // being empty. F holds a subfolder with a file in it, which is what makes its removal
        // fail.
        for (const char* name : {"D/_Tablematieres.html", "D/Le loup.html", "D/.orvane_publies.txt",
                                 "D/.htaccess", "D/Leçon été.jpg", "E/style.css", "F/sous/x.txt"})
            writeFile(remote + name, "en ligne");
        FtpClient client;
        client.connect("127.0.0.1", space.ftpPort(), space.options().user,
                       space.options().password);
        // True means the folder was there and has been removed; the second call on the same folder
        // returns false, without an exception.
        QVERIFY(removeRemotePupilFolder(client, "../Quenela_V_E_C/D/"));
        QVERIFY(!QFileInfo::exists(remote + "D"));
        QCOMPARE(readFile(remote + "E/style.css"), QByteArray("en ligne"));
        QVERIFY(!removeRemotePupilFolder(client, "../Quenela_V_E_C/D/"));
        try {
            removeRemotePupilFolder(client, "../Quenela_V_E_C/F/");
            QFAIL("removed");
        } catch (const FtpError& e) {
            QVERIFY2(e.message().contains("n'a pas pu être supprimé"), qPrintable(e.message()));
        }
        QVERIFY(QFileInfo::exists(remote + "F/sous/x.txt"));
        // Relative paths still lead where they did.
        QVERIFY(removeRemotePupilFolder(client, "../Quenela_V_E_C/E/"));
        QVERIFY(!QFileInfo::exists(remote + "E"));
        // A single login for all the calls shows that the same connection served throughout, even
        // after the failure on F.
        QCOMPARE(space.journal().count("USER orvane"), 1);
    }

    // Online, the next publication's clean-up takes the old names away.
    void renameAndDeleteFollowedOnline() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        Class c;
        // The same folder seen from both sides: this path is the one given to the FTP client, the
        // next one is its place on the disk.
        const QString remoteFolder = "../Quenela_V_E_C/" + kIdentity + "/";
        const QString online = space.root() + "/Quenela_V_E_C/" + kIdentity + "/";
        QDir().mkpath(online);
        FtpClient client;
        QCOMPARE(publishPupilFolder(nullptr, client, c.pupil, remoteFolder).status,
                 UploadOutcome::Done);
        QVERIFY(QFileInfo::exists(online + "Le chat.html"));
        // These two calls change only the local folder. The old names stay online until the second
        // publication compares and cleans up.
        renameText(c.pupil, c.pupil + "Le chat.html", "Le chat noir");
        deleteText(c.pupil, c.pupil + "Le loup.html", c.classFolder, kIdentity, kWhen);
        QCOMPARE(publishPupilFolder(nullptr, client, c.pupil, remoteFolder).status,
                 UploadOutcome::Done);
        const QStringList files = QDir(online).entryList(QDir::Files);
        for (const char* gone : {"Le chat.html", "Le chat.txt", "Le chat.jpg", "Le loup.html",
                                 "Le loup.txt", "Le loup.jpg"})
            QVERIFY2(!files.contains(gone), gone);
        for (const char* name : {"Le chat noir.html", "Le chat noir.txt", "Le chat noir.jpg"})
            QCOMPARE(readFile(online + name), readFile(c.pupil + name));
        QCOMPARE(readFile(online + kTocPageName), readFile(c.pupil + kTocPageName));
    }

private:
    // The folder path must end with a slash, since the file name is appended to it directly.
    static void makePupilFolder(const QString& folder) {
        QDir().mkpath(folder);
        writeFile(folder + "style.css", "body { }\r\n");
    }
    static void makeOther(const Class& c) { makePupilFolder(c.pupils + "Autre_Eleve_MAIL/"); }
};

int main(int argc, char** argv) {
    // Called before the QApplication is built, so what it sets up is already in place when the
    // application starts.
    fixture::configHome();
    QApplication app(argc, argv);
    TestClassroom t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_classroom.moc"
