/*
 * Checks how typed names are turned into folder names and which names are refused. The tests are
 * table-driven: QtTest runs each _data slot first, then calls the slot of the same name once per
 * row. Folding and checking are separate steps: folding replaces accents and spaces but lets a
 * slash through, and checkFolderName is what refuses it. Place and school names also go to
 * capitals, while person names keep their case.
 */
#include "common/folding.h"

#include <QtTest>

#include <algorithm>

using namespace orvane;

class TestFolding : public QObject {
    Q_OBJECT
private slots:
    void folding_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("Laetitia") << "Lætitia"
                                  << "Laetitia";
        // A capital ligature gives two capitals, so "Œuvre" becomes "OEuvre" and not "Oeuvre"; the
        // small one gives "oe".
        QTest::newRow("Oeuvre") << "Œuvre"
                                << "OEuvre";
        QTest::newRow("Coeur de Leon") << "Cœur de Léon"
                                       << "Coeur_de_Leon";
        QTest::newRow("Soeur Elise") << "Sœur Élise"
                                     << "Soeur_Elise";
        QTest::newRow("CE1 BIS") << "CE1 BIS"
                                 << "CE1_BIS";
        // The capital Ž stays as it is while the small ž in the next row becomes z; Š and š,
        // further down, both fold.
        QTest::newRow("Zofie capital kept") << "Žofie"
                                            << "Žofie";
        QTest::newRow("zofie") << "žofie"
                               << "zofie";
        QTest::newRow("Gross") << "Groß"
                               << "Groß";
        // Dots and slashes pass unchanged, so a folded text is not yet fit to be a single folder
        // name.
        QTest::newRow("path") << "../A B/"
                              << "../A_B/";
        // 29 letters give 30, because Æ becomes AE. The row skips ×, which sits between Ö and Ø in
        // Latin-1 and is covered by "between rows".
        QTest::newRow("upper row") << "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝ"
                                   << "AAAAAAAECEEEEIIIIDNOOOOOOUUUUY";
        QTest::newRow("lower row") << "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýÿ"
                                   << "aaaaaaaeceeeeiiiidnoooooouuuuyy";
        QTest::newRow("others") << "ŠšŸž"
                                << "SsYz";
        QTest::newRow("between rows") << "×Þß÷þ"
                                      << "×Þß÷þ";
        // A tab is not treated as a space here; the name check refuses it later.
        QTest::newRow("tab and punctuation") << "a\tb-c'd.e\\f:9"
                                             << "a\tb-c'd.e\\f:9";
    }
    void folding() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(EnleveAccentsCaseOfDoubles(in), out);
    }

    void placeNames_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("asciiUpperThenFolded");
        QTest::addColumn<QString>("place");
        QTest::newRow("Lyon") << "Lyon"
                              << "LYON"
                              << "LYON";
        // upperAscii leaves é alone, so "Les Prés" goes through "LES PRéS" to "LES_PReS", with a
        // small e. foldPlaceName must give "LES_PRES", so it cannot be replaced by those two
        // calls.
        QTest::newRow("Les Pres") << "Les Prés"
                                  << "LES_PReS"
                                  << "LES_PRES";
        QTest::newRow("Saint-Etienne") << "Saint-Étienne"
                                       << "SAINT-ETIENNE"
                                       << "SAINT-ETIENNE";
        QTest::newRow("ce1 bis") << "ce1 bis"
                                 << "CE1_BIS"
                                 << "CE1_BIS";
    }
    void placeNames() {
        QFETCH(QString, in);
        QFETCH(QString, asciiUpperThenFolded);
        QFETCH(QString, place);
        QCOMPARE(EnleveAccentsCaseOfDoubles(upperAscii(in)), asciiUpperThenFolded);
        QCOMPARE(foldPlaceName(in), place);
    }

    void schoolNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("school");
        QTest::newRow("École Les Prés") << "École Les Prés"
                                        << "LES_PRES";
        QTest::newRow("école, small letter") << "école des tilleuls"
                                             << "DES_TILLEULS";
        QTest::newRow("ECOLE_ already folded") << "ECOLE_DES_TILLEULS"
                                               << "DES_TILLEULS";
        QTest::newRow("no ECOLE") << "Les Prés"
                                  << "LES_PRES";
        // The prefix is dropped when a separator follows ECOLE; here an S follows, so the whole
        // name stays.
        QTest::newRow("ECOLES_X keeps its name") << "Écoles Jules Ferry"
                                                 << "ECOLES_JULES_FERRY";
        QTest::newRow("ECOLEX keeps its name") << "Ecolex"
                                               << "ECOLEX";
        QTest::newRow("just ECOLE") << "École"
                                    << "ECOLE";
        // Dropping the prefix here would leave an empty name, so "ECOLE_" is kept whole.
        QTest::newRow("ECOLE and a space") << "Ecole "
                                           << "ECOLE_";
        QTest::newRow("ECOLE inside kept") << "Grande École"
                                           << "GRANDE_ECOLE";
        QTest::newRow("two spaces after ECOLE") << "École  du Parc"
                                                << "DU_PARC";
        // Both prefixes must go in one pass. Removing just one would leave "ECOLE_CENTRALE", which
        // a second folding would shorten to "CENTRALE", and the same school would get two names.
        QTest::newRow("ECOLE twice") << "École École Centrale"
                                     << "CENTRALE";
        QTest::newRow("empty") << ""
                               << "";
    }
    void schoolNames() {
        QFETCH(QString, typed);
        QFETCH(QString, school);
        QCOMPARE(foldSchoolName(typed), school);
        // The registry folds its field again at each registration.
        QCOMPARE(foldSchoolName(school), school);
    }

    void personNamesKeepTheirCase() {
        QCOMPARE(foldPersonName(QStringLiteral("Le Bris")), QStringLiteral("Le_Bris"));
        QCOMPARE(foldPersonName(QStringLiteral("Zoé")), QStringLiteral("Zoe"));
        QCOMPARE(upperAscii(QStringLiteral("é a z")), QStringLiteral("é A Z"));
    }

    void nameCheck_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("named"); // what the refusal names
        QTest::newRow("plain") << "LES_PRES" << true << "";
        QTest::newRow("mail") << "lea@ecole.fr" << true << "";
        QTest::newRow("code page letters") << "Žofie_Groß_l'été_€" << true << "";
        // An empty name has no character to point at. The expected fragment is empty too, which
        // any message contains, so this row checks the refusal and the start of its message.
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("dot") << "." << false << "« . »";
        QTest::newRow("dotdot") << ".." << false << "« .. »";
        QTest::newRow("dots inside") << "a..b" << true << "";
        // Hidden names are the program's own: markers, temporary uploads.
        QTest::newRow("hidden") << ".inscriptions_en_cours" << false << "point";
        QTest::newRow("hidden part") << ".a.html.part" << false << "point";
        for (const char* bad : {"a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b",
                                "CM1#2", "100%", "Martin;Lea"}) {
            const QString name = QString::fromLatin1(bad);
            // Finds the character the refusal must quote: the first that is neither letter, digit
            // nor dot, such as # in "CM1#2". The result is dereferenced without a test, so a
            // string added to this list must contain one.
            const QChar c = *std::find_if(name.begin(), name.end(), [](QChar ch) {
                return !ch.isLetterOrNumber() && ch != QLatin1Char('.');
            });
            QTest::newRow(bad) << name << false << QStringLiteral("« %1 »").arg(c);
        }
        QTest::newRow("tab") << "a\tb" << false << "U+0009";
        QTest::newRow("line end") << "a\nb" << false << "U+000A";
        // Direction marks and overrides, and other invisible format characters.
        for (char16_t c : {0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067,
                           0x2068, 0x2069, 0x061C, 0x200B, 0x200D, 0xFEFF, 0x00AD}) {
            // Hexadecimal digits come out small and are raised to match the message; the width of
            // 4 pads 0xAD to "U+00AD".
            const QString code =
                QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
            QTest::newRow(qPrintable(code))
                << QStringLiteral("LYON") + QChar(c) + QStringLiteral("_X") << false << code;
        }
        QTest::newRow("letter outside the code page") << "Łukasz" << false << "« Ł » (U+0141)";
        QTest::newRow("arrow") << "a→b" << false << "« → » (U+2192)";
        // These four UTF-8 bytes become a surrogate pair in the QString. The message must name the
        // whole code point, U+1F600, and not one half of the pair.
        QTest::newRow("outside the basic plane")
            << QString::fromUtf8("Zoé\xF0\x9F\x98\x80") << false << "(U+1F600)";
    }
    void nameCheck() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QFETCH(QString, named);
        const QString message = checkFolderName(name, QStringLiteral("« Ville »"));
        // An empty message means the name is accepted. The label passed in comes back at the start
        // of a refusal, which tells the user which field to correct.
        QVERIFY2(message.isEmpty() == accepted, qPrintable(message));
        if (!accepted) {
            QVERIFY(message.startsWith(QStringLiteral("Le champ « Ville »")));
            QVERIFY2(message.contains(named), qPrintable(message));
        }
    }
};

// The functions under test work on strings alone, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestFolding)
#include "tst_folding.moc"
