/*
 * Checks the small text records kept for a class, the register of pupils, and the folder names and
 * addresses built from a town, a school, a class and a pupil. The record and register tests write
 * real files in one temporary folder shared by the whole class, under different names. The path
 * test makes that folder the current one, because the workspace root follows the current folder.
 * The last test cuts a pupil's identity back into its parts.
 */
#include "common/folding.h"
#include "common/records.h"
#include "common/textfile.h"
#include "common/workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane;

class TestRecords : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void classRecordRoundTrip() {
        const QString path = dir.filePath("ecole.txt");
        writeClassRecord(path, "LYON", "LES_PRES", "CM1");
        // The raw bytes are checked before reading back, since a reader and a writer sharing the
        // same mistake would still agree.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("LYON\r\nLES_PRES\r\nCM1\r\n"));
        const ThreeLineRecord r = readClassRecord(path);
        QCOMPARE(r.line1, QStringLiteral("LYON"));
        QCOMPARE(r.line3, QStringLiteral("CM1"));
    }

    void shortAndLongRecords() {
        const QString path = dir.filePath("court.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second line has no line end and there is no third, yet the record must still be
        // read.
        f.write("LYON\r\nLES PRÉS");
        f.close();
        const ThreeLineRecord r = readClassRecord(path);
        QCOMPARE(r.line2,
                 QStringLiteral("LES PR\u00c3\u2030S")); // UTF-8 bytes read as Windows-1252
        QCOMPARE(r.line3, QString());
        // A fourth line is ignored, and line3 stays "c".
        writeLines(path, {"a", "b", "c", "d"});
        QCOMPARE(readClassRecord(path).line3, QStringLiteral("c"));
        QVERIFY_THROWS_EXCEPTION(FileError, readClassRecord(dir.filePath("absent.txt")));
    }

    void registerAppendsOneLinePerPupil() {
        const QString folder = dir.path() + "/lecteurs/";
        QDir().mkpath(folder);
        // The mail stands last and its ";" is written as typed, so this line holds four ";"
        // instead of three.
        appendPupilRegister(folder, "Le_Bris", "Zoe", "CM1", "a;b@x.fr");
        appendPupilRegister(folder, "Martin", "Leo", "CM1", "@");
        // The same pupil registered twice must leave a single line.
        appendPupilRegister(folder, "Martin", "Leo", "CM1", "@"); // a registration pressed again
        QCOMPARE(readLines(folder + "ListeLecteurs.txt"),
                 (QStringList{"Le_Bris;Zoe;CM1;a;b@x.fr", "Martin;Leo;CM1;@"}));
    }

    void workspacePaths() {
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // Read back after the change, because the system may spell the folder differently from
        // dir.path(), for example through a symbolic link.
        const QString root = QDir::currentPath();
        QCOMPARE(workspaceRoot(), root);
        QCOMPARE(reserveFolder(), root + "/reserve/");
        const QString town = foldPlaceName("Lyon"), school = foldPlaceName("Les Prés"),
                      classe = foldPlaceName("CM1");
        QCOMPARE(classFolder(town, school, classe), root + "/LYON_LES_PRES_CM1/");
        QCOMPARE(pupilsFolder(town, school, classe), root + "/LYON_LES_PRES_CM1/lecteurs/");
        // The local identity keeps the "é" of the mail; only the remote folder name below turns it
        // into "e".
        const QString id =
            pupilIdentity(foldPersonName("Le Bris"), foldPersonName("Zoé"), "zoé@x.fr");
        QCOMPARE(id, QStringLiteral("Le_Bris_Zoe_zoé@x.fr"));
        QCOMPARE(pupilFolder(pupilsFolder(town, school, classe), id),
                 root + "/LYON_LES_PRES_CM1/lecteurs/Le_Bris_Zoe_zoé@x.fr/");
        QCOMPARE(remoteClassFolder(town, school, classe),
                 QStringLiteral("../Quenela_LYON_LES_PRES_CM1/"));
        QCOMPARE(remotePupilFolder(town, school, classe, id),
                 QStringLiteral("../Quenela_LYON_LES_PRES_CM1/Le_Bris_Zoe_zoe@x.fr/"));
        QCOMPARE(publicClassAddress("http://h", town, school, classe),
                 QStringLiteral("http://h/Quenela_LYON_LES_PRES_CM1/"));
        QDir::setCurrent(old);
    }

    // Both programs split a pupil folder name back at its first two "_".
    void identitySplit_data() {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("three parts") << "Martin_Lea_MAIL" << QStringList{"Martin", "Lea", "MAIL"};
        // Only the first two "_" cut, so a surname holding one spills into prenom and the rest
        // stays in mail.
        QTest::newRow("folded space in the surname")
            << "Le_Bris_Anne_MAIL" << QStringList{"Le", "Bris", "Anne_MAIL"};
        // With a single "_" the first name is the part left empty; with none, the whole string is
        // the mail.
        QTest::newRow("one _") << "Martin_MAIL" << QStringList{"Martin", "", "MAIL"};
        QTest::newRow("no _") << "MAIL" << QStringList{"", "", "MAIL"};
        QTest::newRow("empty parts") << "__" << QStringList{"", "", ""};
    }
    void identitySplit() {
        QFETCH(QString, identity);
        QFETCH(QStringList, parts);
        const IdentityParts p = splitIdentity(identity);
        QCOMPARE((QStringList{p.nom, p.prenom, p.mail}), parts);
        // With fewer than two "_" joining cannot give the string back: "Martin_MAIL" would return
        // as "Martin__MAIL".
        if (identity.count('_') == 2)
            QCOMPARE(pupilIdentity(p.nom, p.prenom, p.mail), identity);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
