// The names a child reads on the class page, kept as the teacher typed them.
#include "common/pupilnames.h"
#include "common/textfile.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace orvane;

// Follows a pupil's name from the teacher's typing to the class page: how it is stored, which
// source wins when several know the pupil, and how equal names are numbered.
class TestPupilNames : public QObject {
    Q_OBJECT
private slots:
    // Windows-1252 with CR LF; a name's own ";" or "&", or a letter the
    // code page cannot hold, comes back as typed; a pupil typed again keeps
    // its place.
    void namesAreKeptAsTyped() {
        QTemporaryDir dir;
        const QString pupils = dir.path() + "/";
        recordPupilName(pupils, {"Dupre_Lea_a", "Léa", "Dupré"});
        recordPupilName(pupils, {"Lukasz_L_b", "Łukasz", "Dupont&Fils;2"});
        recordPupilName(pupils, {"Petit_Jules_c", "Jules", "Petit"});
        // Same folder as the second record, so that line is replaced where it stands and does not
        // move behind the third pupil.
        recordPupilName(pupils, {"Lukasz_L_b", "Łukasz", "Dupont & Fils"});
        QFile file(pupils + "noms.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        // "Ł" is code point 321 and has no Windows-1252 byte, so it is stored as a reference. The
        // name's own "&" becomes "&#38;", or typed text that looks like a reference would be
        // decoded on reading. The literal is split after \xe9 because the "a" that follows would
        // be taken as another hex digit.
        QCOMPARE(file.readAll(), QByteArray("Dupre_Lea_a;L\xe9"
                                            "a;Dupr\xe9\r\n"
                                            "Lukasz_L_b;&#321;ukasz;Dupont &#38; Fils\r\n"
                                            "Petit_Jules_c;Jules;Petit\r\n"));
        // The ";" also separates the fields, so this name shows that it survives the trip through
        // the file.
        recordPupilName(pupils, {"Lukasz_L_b", "Łukasz", "Dupont&Fils;2"});
        const QList<TypedPupilName> names = readPupilNames(pupils);
        QCOMPARE(names.size(), 3);
        QCOMPARE(names[1].prenom, QString("Łukasz"));
        QCOMPARE(names[1].nom, QString("Dupont&Fils;2"));
        // Hidden files are listed too, so a temporary or backup file left by the repeated writes
        // would fail here.
        QVERIFY(QDir(pupils).entryList(QDir::Files | QDir::Hidden) == QStringList{"noms.txt"});
    }

    // Typed names first, then the register (its "_" read as spaces), then
    // the folder; never the mail.
    void shownNamesComeFromTheBestSource() {
        QTemporaryDir dir;
        const QString pupils = dir.path() + "/";
        // A register line holds the family name, first name, class and mail. Family name, first
        // name and mail joined by "_" give the folder name, which is how a line finds its pupil.
        // The last line lacks these fields and must not disturb the others.
        writeLines(pupils + "ListeLecteurs.txt",
                   {"Dupre;Lea;CE1;lea@ce1", "Le_Bris;Anne_Marie;CE1;am@ce1", "bad line"});
        recordPupilName(pupils, {"Dupre_Lea_lea@ce1", "Léa", "Dupré"});
        // Results follow the order of the folders asked for, not of either file. The third folder
        // is in no file and is split at its "_"; "seul" has nothing to split and is shown whole.
        QCOMPARE(shownPupilNames(pupils, {"Le_Bris_Anne_Marie_am@ce1", "Dupre_Lea_lea@ce1",
                                          "Martin_Hugo_hugo@ce1", "seul"}),
                 (QStringList{"Anne Marie Le Bris", "Léa Dupré", "Hugo Martin", "seul"}));
        QCOMPARE(shownPupilName("  Léa ", " Dupré"), QString("Léa Dupré"));
    }

    void namesAreToldApart_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("shown");
        // An accent is enough to tell two names apart, so neither gets a number.
        QTest::newRow("all different") << QStringList{"Léa Dupré", "Léa Dupre", "Hugo Martin"}
                                       << QStringList{"Léa Dupré", "Léa Dupre", "Hugo Martin"};
        QTest::newRow("two Léa Dupré")
            << QStringList{"Léa Dupré", "Hugo Martin", "Léa Dupré", "Léa Dupré"}
            << QStringList{"Léa Dupré", "Hugo Martin", "Léa Dupré (2)", "Léa Dupré (3)"};
        // The third pupil's own name already ends in "(2)", so the second skips to "(3)".
        // Numbering without looking ahead would give two equal names.
        QTest::newRow("a number taken by another pupil")
            << QStringList{"Léa Dupré", "Léa Dupré", "Léa Dupré (2)"}
            << QStringList{"Léa Dupré", "Léa Dupré (3)", "Léa Dupré (2)"};
    }
    void namesAreToldApart() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, shown);
        QCOMPARE(distinctShownNames(names), shown);
    }
};

QTEST_MAIN(TestPupilNames)
#include "tst_pupilnames.moc"
