// The reader's addresses, fields and sizes as plain functions.
#include "lecteur/lecteur.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace orvane::reader;

namespace {
const QString kPrefix = QStringLiteral("http://127.0.0.1:8080/Quenela_");
}

// Checks the functions that turn typed fields into addresses and read a pupil back out of an
// address, along with the base address, window size and speech page lookups. Qt Test calls each
// slot ending in _data first, then runs the slot of the same name once for each row. No window or
// server is involved: the addresses are only compared as text.
class TestAdresses : public QObject {
    Q_OBJECT
private slots:
    // A row expects one flag at most: a pupil's table of contents, a class index, or neither. The
    // three name columns are filled only for a pupil's table.
    void classifyAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("pupilToc");
        QTest::addColumn<bool>("classIndex");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("prenom");
        QTest::addColumn<QString>("mail");
        QTest::newRow("class index")
            << kPrefix + "LYON_LES_PRES_CM1/index.html" << false << true << ""
            << ""
            << "";
        QTest::newRow("pupil") << kPrefix + "LYON_LES_PRES_CM1/Martin_Lea_MAIL/_Tablematieres.html"
                               << true << false << "Martin"
                               << "Lea"
                               << "MAIL";
        // A folded surname with a space splits at the first "_" only.
        QTest::newRow("surname with space")
            << kPrefix + "A_B_C/Le_Bris_Anne_a@b.fr/_Tablematieres.html" << true << false << "Le"
            << "Bris"
            << "Anne_a@b.fr";
        // With no "_" to split at, the whole folder name comes back as the mail and both names
        // stay empty.
        QTest::newRow("identity without _")
            << kPrefix + "A_B_C/Martin/_Tablematieres.html" << true << false << ""
            << ""
            << "Martin";
        // A single "_" separates the surname from the mail, and the first name is the part left
        // empty.
        QTest::newRow("one _") << kPrefix + "A_B_C/Martin_Lea/_Tablematieres.html" << true << false
                               << "Martin"
                               << ""
                               << "Lea";
        // No pupil folder: nothing to remember, the old pupil is kept.
        QTest::newRow("no pupil folder")
            << kPrefix + "A_B_C/_Tablematieres.html" << false << false << ""
            << ""
            << "";
        // The address ends like a table of contents, but no slash closes the class folder, so
        // there is no pupil part to read.
        QTest::newRow("no slash after prefix")
            << kPrefix + "A_B_C_Tablematieres.html" << false << false << ""
            << ""
            << "";
        QTest::newRow("outside the web space")
            << "http://example.org/Martin_Lea_MAIL/_Tablematieres.html" << false << false << ""
            << ""
            << "";
        // The prefix is present but not at the start. A search for it anywhere in the address
        // would take a pupil from a foreign site.
        QTest::newRow("web space quoted in a query")
            << "http://example.org/?u=" + kPrefix + "A_B_C/Martin_Lea_MAIL/_Tablematieres.html"
            << false << false << ""
            << ""
            << "";
        // Only the last digit of the host differs, which shows that the host counts as much as the
        // "/Quenela_" path.
        QTest::newRow("other host, same path")
            << "http://127.0.0.2:8080/Quenela_A_B_C/index.html" << false << false << ""
            << ""
            << "";
    }
    void classifyAddress() {
        QFETCH(QString, address);
        // The qualified name is needed: inside the class, classifyAddress alone would find this
        // slot and not the function under test.
        const AddressMatch match = orvane::reader::classifyAddress(address, kPrefix);
        QTEST(match.pupilToc, "pupilToc");
        QTEST(match.classIndex, "classIndex");
        QTEST(match.pupil.nom, "nom");
        QTEST(match.pupil.prenom, "prenom");
        QTEST(match.pupil.mail, "mail");
    }

    // Every text starts with the empty text, so a bare "starts with" test would accept any address
    // while no base address is set. The empty prefix therefore has to be refused on its own.
    void noBaseUrlMatchesNothing() {
        QVERIFY(!orvane::reader::classifyAddress("http://h/Quenela_A_B_C/index.html", QString())
                     .classIndex);
        QVERIFY(
            !orvane::reader::classifyAddress("/Quenela_A_B_C/index.html", QString()).classIndex);
    }

    // The school column picks the function: true goes through schoolFieldText, which drops a
    // leading "ECOLE_", and false through placeFieldText, which keeps it.
    void fields_data() {
        QTest::addColumn<bool>("school");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ecole dropped") << true << "ecole tilleuls"
                                       << "TILLEULS";
        QTest::newRow("école folded then dropped")
            << true << QString::fromUtf8("école tilleuls") << "TILLEULS";
        QTest::newRow("space as teacher folds") << true << "Les Tilleuls"
                                                << "LES_TILLEULS";
        QTest::newRow("accent as teacher folds")
            << true << QString::fromUtf8("Les Prés") << "LES_PRES";
        QTest::newRow("published ECOLE_ cannot be typed") << true << "ECOLE_DES_TILLEULS"
                                                          << "DES_TILLEULS";
        // The word alone is kept, as dropping it would leave the field empty.
        QTest::newRow("just ECOLE") << true << "ecole"
                                    << "ECOLE";
        // Only the whole word is dropped: here "ECOLE" is followed by "S", not by a separator.
        QTest::newRow("ECOLES_ kept") << true << "ecoles reunies"
                                      << "ECOLES_REUNIES";
        QTest::newRow("town") << false << QString::fromUtf8("Saint-Étienne") << "SAINT-ETIENNE";
        QTest::newRow("town keeps ECOLE") << false << "ecole"
                                          << "ECOLE";
        QTest::newRow("class") << false << QString::fromUtf8("cm1 b") << "CM1_B";
        // One typed character can become two, so the shown text may be longer than the typed one:
        // four characters give five here.
        QTest::newRow("œ") << false << QString::fromUtf8("cœur") << "COEUR";
    }
    void fields() {
        QFETCH(bool, school);
        QFETCH(QString, typed);
        const QString shown = school ? schoolFieldText(typed) : placeFieldText(typed);
        QTEST(shown, "shown");
        // The handler sets the text again; a second pass must not change it.
        QCOMPARE(school ? schoolFieldText(shown) : placeFieldText(shown), shown);
    }

    // Town, school and class are folded to unaccented capitals by the address functions
    // themselves, so "Lyon", "Les Prés" and "cm1" give LYON_LES_PRES_CM1. The pupil's parts keep
    // their case, as in Martin_Lea_MAIL.
    void addresses() {
        QCOMPARE(classIndexAddress(kPrefix, "Lyon", QString::fromUtf8("Les Prés"), "cm1"),
                 kPrefix + "LYON_LES_PRES_CM1/index.html");
        QCOMPARE(pupilTocAddress(kPrefix, "LYON", "LES_PRES", "CM1", "Martin", "Lea", "MAIL"),
                 kPrefix + "LYON_LES_PRES_CM1/Martin_Lea_MAIL/_Tablematieres.html");
        QCOMPARE(webSpacePrefix("http://h"), QStringLiteral("http://h/Quenela_"));
        // The school as the teacher's program names it.
        QCOMPARE(classIndexAddress(kPrefix, "lyon", QString::fromUtf8("École Les Prés"), "cm1"),
                 kPrefix + "LYON_LES_PRES_CM1/index.html");
        // A folder name a URL cannot hold as it is: encoded on the way out,
        // remembered plain on the way back.
        const QString toc = pupilTocAddress(kPrefix, "LYON", "LES_PRES", "CM1",
                                            QString::fromUtf8("Groß"), "Zoe", "z#1@cm1");
        // "ß" is written as its two UTF-8 bytes, C3 and 9F. A bare "#" would start the fragment
        // and cut the path short, so it becomes %23, while "@" may stay as it is.
        QCOMPARE(toc, kPrefix + "LYON_LES_PRES_CM1/Gro%C3%9F_Zoe_z%231@cm1/_Tablematieres.html");
        const AddressMatch match = orvane::reader::classifyAddress(toc, kPrefix);
        QVERIFY(match.pupilToc);
        QCOMPARE(match.pupil.nom, QString::fromUtf8("Groß"));
        QCOMPARE(match.pupil.mail, QStringLiteral("z#1@cm1"));
        // As the web view shows the same address.
        QCOMPARE(orvane::reader::classifyAddress(QUrl(toc).toString(), kPrefix).pupil.nom,
                 QString::fromUtf8("Groß"));
    }

    void normaliseBaseUrl_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept"); // empty: refused with a message
        QTest::newRow("plain") << "http://127.0.0.1:8080"
                               << "http://127.0.0.1:8080";
        QTest::newRow("final slash") << " http://ecole.example.fr/ "
                                     << "http://ecole.example.fr";
        // Host names ignore case and 80 is the default port of http, so both spellings have to end
        // up as one stored address.
        QTest::newRow("host case and default port") << "http://Ecole.Example.FR:80/"
                                                    << "http://ecole.example.fr";
        // The path survives without its final slash, and 443 is dropped as the default port of
        // https.
        QTest::newRow("https") << "https://e.example.fr:443/eleves/"
                               << "https://e.example.fr/eleves";
        QTest::newRow("empty") << "  "
                               << "";
        QTest::newRow("no scheme") << "ecole.example.fr"
                                   << "";
        QTest::newRow("ftp") << "ftp://ecole.example.fr"
                             << "";
        QTest::newRow("local file") << "file:///home"
                                    << "";
        // A query is refused, not trimmed. Addresses are made by adding "/Quenela_" to the base,
        // and after a "?" that text would belong to the query.
        QTest::newRow("query") << "http://e.example.fr/?a=1"
                               << "";
    }
    void normaliseBaseUrl() {
        QFETCH(QString, typed);
        QString error;
        const QString kept = orvane::reader::normaliseBaseUrl(typed, &error);
        QTEST(kept, "kept");
        // Exactly one of the two is filled: an accepted address leaves the message empty, a
        // refused one always brings a message.
        QCOMPARE(error.isEmpty(), !kept.isEmpty());
    }

    // The size is a percentage of the screen, with the percentage held at the cap: 100 against a
    // cap of 95 on 1920 gives 1920 * 95 / 100 = 1824, the same as a value of 95.
    void trackedSize_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("size");
        QTest::newRow("width 100 capped") << 1920 << 100 << 95 << 1824;
        QTest::newRow("width 50") << 1920 << 50 << 95 << 960;
        QTest::newRow("width 95 not capped") << 1920 << 95 << 95 << 1824;
        QTest::newRow("height 100 capped") << 1080 << 100 << 90 << 972;
        QTest::newRow("height 0") << 1080 << 0 << 90 << 0;
    }
    void trackedSize() {
        QFETCH(int, screen);
        QFETCH(int, value);
        QFETCH(int, cap);
        QTEST(orvane::reader::trackedSize(screen, value, cap), "size");
    }

    // Goes through the three cases in order: no page gives an empty path, a page beside the
    // program is found, and a page in the data folder then wins over it. The files are empty
    // because only their presence matters.
    void findTtsPage() {
        QTemporaryDir data, program;
        QCOMPARE(orvane::reader::findTtsPage(data.path(), program.path()), QString());
        QFile beside(program.path() + "/TTSReader.html");
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.close();
        QCOMPARE(orvane::reader::findTtsPage(data.path(), program.path()), beside.fileName());
        QFile own(data.path() + "/TTSReader.html");
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        QCOMPARE(orvane::reader::findTtsPage(data.path(), program.path()), own.fileName());
    }
};

// Runs with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(TestAdresses)
#include "tst_addresses.moc"
