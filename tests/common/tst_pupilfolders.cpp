// Pupil folders that would share one online folder.
#include "common/pupilfolders.h"

#include <QtTest>

using namespace orvane;

// Checks which folder names count as the same once accents and case are folded, first on plain
// lists of names, then on real folders on disk.
class TestPupilFolders : public QObject {
    Q_OBJECT
private slots:
    void foldedTwins_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message"); // empty: no twins
        QTest::newRow("none") << QStringList{"Martin_Lea_a", "Martin_Lea_b"} << "";
        QTest::newRow("accent in the e-mail")
            << QStringList{"Martin_Lea_léa@x.fr", "Petit_Jules_j", "Martin_Lea_lea@x.fr"}
            << "Deux dossiers d'élèves ne diffèrent que par un accent ou une majuscule : "
               "« Martin_Lea_léa@x.fr » et « Martin_Lea_lea@x.fr ». Rien n'a été supprimé.";
        // Groups follow their first member's place in the list, and names keep their order within
        // a group. Commas part the names, "et" comes before the last, and " ; " parts the groups.
        QTest::newRow("letter case, three of them, and a second pair")
            << QStringList{"A_b_c", "B_c_d", "a_B_c", "b_C_d", "A_B_C"}
            << "Deux dossiers d'élèves ne diffèrent que par un accent ou une majuscule : "
               "« A_b_c », « a_B_c » et « A_B_C » ; « B_c_d » et « b_C_d ». Rien n'a été "
               "supprimé.";
        // Folding can change the length: "œ" equals the two letters "oe".
        QTest::newRow("double letters") << QStringList{"Sœur_Anne_m", "Soeur_Anne_m"}
                                        << "Deux dossiers d'élèves ne diffèrent que par un "
                                           "accent ou une majuscule : « Sœur_Anne_m » et "
                                           "« Soeur_Anne_m ». Rien n'a été supprimé.";
    }
    void foldedTwins() {
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        QCOMPARE(foldedTwinsMessage(orvane::foldedTwins(names)), message);
    }

    void twinsOfOneFolder() {
        QTemporaryDir dir;
        const QString pupils = dir.path() + "/lecteurs/";
        // Apart from its leading dot, the second name differs from the first only in case, so it
        // would be a twin if hidden folders counted.
        for (const char* name : {"Martin_Lea_a", ".martin_lea_A", "Petit_Jules_j"})
            QVERIFY(QDir().mkpath(pupils + QString::fromUtf8(name)));
        // A hidden folder is no pupil.
        QCOMPARE(foldedTwinProblem(pupils + "Martin_Lea_a/"), QString());
        // The accent keeps this folder distinct even on a file system that ignores case.
        QVERIFY(QDir().mkpath(pupils + "MARTIN_LÉA_a"));
        // The problem is found from either twin, and the message names "Martin_Lea_a" both times.
        for (const char* name : {"Martin_Lea_a", "MARTIN_LÉA_a"})
            QVERIFY(foldedTwinProblem(pupils + QString::fromUtf8(name) + "/")
                        .contains("« Martin_Lea_a »"));
        // Twins elsewhere in the same parent folder do not concern this pupil.
        QCOMPARE(foldedTwinProblem(pupils + "Petit_Jules_j/"), QString());
        // The twin check passes for this pupil, so the message here comes from the online path.
        // The path accepted next ends in the pupil's own folder name.
        QVERIFY(!publicationFoldersProblem(pupils + "Petit_Jules_j/", "../x/").isEmpty());
        QCOMPARE(
            publicationFoldersProblem(pupils + "Petit_Jules_j/", "../Quenela_A_B_C/Petit_Jules_j/"),
            QString());
    }
};

QTEST_MAIN(TestPupilFolders)
#include "tst_pupilfolders.moc"
