/*
 * Checks the syllable cutter in three ways. A table pairs words with the exact cuts expected, and
 * each row goes through the overload that fills a string list. The overload that fills views is
 * then held against that list overload. Last, the raw items are compared with those of a plain
 * reference cutter, over a dictionary and many random words. Output containers are reused between
 * calls in several tests, so results left over from an earlier word would show.
 */
#include "tests/marking/oracle/oracle_syllabify.h"
#include "tests/marking/oracle/syllabify_reference.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using orvane::oracle::Syllabify;

// The class is declared in a .cpp file, so the moc output has to be included at the end of this
// file.
class TestSyllabify : public QObject {
    Q_OBJECT

private slots:
    void cuts_data();
    void cuts();
    void listIsClearedFirst();
    void viewsMatchList();
    void agreesWithReference();
};

void TestSyllabify::cuts_data() {
    QTest::addColumn<QString>("word");
    // An empty item shows as nothing beside a slash: "a/-/" stands for the three items "a", "-"
    // and "".
    QTest::addColumn<QString>("items"); // joined by "/"

    // Expected cuts, surprising ones included.
    QTest::newRow("ami") << u"ami"_qs << u"a/mi"_qs;
    QTest::newRow("chocolat") << u"chocolat"_qs << u"cho/co/lat"_qs;
    QTest::newRow("table") << u"table"_qs << u"ta/ble"_qs;
    QTest::newRow("arbre: kind-2 cut skips b") << u"arbre"_qs << u"ar/bre"_qs;
    QTest::newRow("famille") << u"famille"_qs << u"fa/mil/le"_qs;
    QTest::newRow("éléphant") << u"éléphant"_qs << u"é/lé/phant"_qs;
    QTest::newRow("photographe") << u"photographe"_qs << u"pho/to/gra/phe"_qs;
    QTest::newRow("instruction: s after cut n unexamined")
        << u"instruction"_qs << u"in/struc/tion"_qs;
    QTest::newRow("part: lone final consonant") << u"part"_qs << u"part"_qs;
    QTest::newRow("chaos") << u"chaos"_qs << u"cha/os"_qs;
    QTest::newRow("oiseau") << u"oiseau"_qs << u"oi/se/au"_qs;
    QTest::newRow("poète") << u"poète"_qs << u"po/è/te"_qs;
    QTest::newRow("payer: Y examined as consonant") << u"payer"_qs << u"pa/yer"_qs;
    // No cut follows â, so the first item runs on to the doubled s: "pâtis", then "sier".
    QTest::newRow("pâtissier: â in no class") << u"pâtissier"_qs << u"pâtis/sier"_qs;
    QTest::newRow("théâtre") << u"théâtre"_qs << u"théâtre"_qs;
    QTest::newRow("peut-être") << u"peut-être"_qs << u"peut/-/ê/tre"_qs;
    QTest::newRow("llama: leading double consonant") << u"llama"_qs << u"l/la/ma"_qs;
    QTest::newRow("extraordinaire") << u"extraordinaire"_qs << u"ex/tra/or/di/nai/re"_qs;

    // Edges.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one letter") << u"x"_qs << u"x"_qs;
    QTest::newRow("trailing hyphen") << u"a-"_qs << u"a/-/"_qs;
    QTest::newRow("trailing plus") << u"a+"_qs << u"a/-/"_qs;
    QTest::newRow("leading hyphen") << u"-a"_qs << u"/-/a"_qs;
    QTest::newRow("plus gives -") << u"pa+ta"_qs << u"pa/-/ta"_qs;
    QTest::newRow("lone consonant after hyphen joins the - item") << u"a-b"_qs << u"a/-b"_qs;
    QTest::newRow("digits") << u"1234"_qs << u"1234"_qs;
    QTest::newRow("placeholder glued") << u"jour#1"_qs << u"jour#1"_qs;
    QTest::newRow("placeholder after two syllables") << u"Bonjour#1"_qs << u"Bon/jour#1"_qs;
    // Compare "part" above: there the t ends the word and stays. Here "#2" follows it, so the t is
    // split off and takes the placeholder with it.
    QTest::newRow("placeholder keeps t from being last") << u"dort#2"_qs << u"dor/t#2"_qs;
    QTest::newRow("upper-case Ç is no consonant") << u"aÇa"_qs << u"aÇa"_qs;
    QTest::newRow("lower-case ç is a consonant") << u"aça"_qs << u"a/ça"_qs;
    QTest::newRow("È is no vowel") << u"mÈre"_qs << u"mÈre"_qs;
    QTest::newRow("Í strong, i weak") << u"oÍ"_qs << u"o/Í"_qs;
    QTest::newRow("n then s then consonant") << u"xnsta"_qs << u"xns/ta"_qs;
    QTest::newRow("doubled Y after a consonant") << u"byya"_qs << u"by/ya"_qs;
    QTest::newRow("doubled Y after a vowel") << u"ayya"_qs << u"a/y/ya"_qs;
    QTest::newRow("C stays with H") << u"achat"_qs << u"a/chat"_qs;
    QTest::newRow("consonant before other consonant") << u"arpa"_qs << u"ar/pa"_qs;
    // The _qs literal keeps its full length, so this word has three characters with U+0000 in the
    // middle, and it must come back as one item.
    QTest::newRow("border character inside") << QString(u"a\0a"_qs) << QString(u"a\0a"_qs);
}

void TestSyllabify::cuts() {
    QFETCH(QString, word);
    QFETCH(QString, items);
    QStringList syllables;
    Syllabify(syllables, word);
    QCOMPARE(syllables.join(u'/'), items);
    // An empty list and a list of one empty string both join to "". The size tells them apart: the
    // empty word must give one item.
    QCOMPARE(syllables.size(), items.count(u'/') + 1);
}

// The second word has fewer items (2) than the first (3), so a list that was only appended to or
// partly overwritten would fail.
void TestSyllabify::listIsClearedFirst() {
    QStringList syllables{u"old"_qs};
    Syllabify(syllables, u"chocolat"_qs);
    Syllabify(syllables, u"ami"_qs);
    QCOMPARE(syllables, QStringList({u"a"_qs, u"mi"_qs}));
}

void TestSyllabify::viewsMatchList() {
    // The views hold what the list holds, "+" written as "-", word after word
    // with one reused value.
    orvane::oracle::SyllableViews views;
    QStringList list;
    // The six-item word comes first and the empty word right after it, so stale views would be
    // seen at once.
    for (const QString& word : {u"extraordinaire"_qs, QString(), u"pa+ta"_qs, u"a+b"_qs,
                                u"peut-être"_qs, u"x"_qs, u"+a+"_qs}) {
        Syllabify(views, word);
        Syllabify(list, word);
        QStringList fromViews;
        // A QStringView owns no characters, so the texts are copied out while both the word and
        // the views are still alive.
        for (QStringView v : views.items)
            fromViews.append(v.toString());
        QCOMPARE(fromViews, list);
    }
}

namespace {

// Compares kind and position only. That is enough because both lists are cut from the same word.
bool sameItems(const std::vector<orvane::SyllableItem>& a,
               const std::vector<orvane::SyllableItem>& b) {
    // Must come first: the loop below indexes b with the size of a.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].dash != b[i].dash || a[i].start != b[i].start || a[i].length != b[i].length)
            return false;
    return true;
}

} // namespace

void TestSyllabify::agreesWithReference() {
    // The tuned cutter against the plain one: every word of the French word
    // list, then random words over the letters that the rules tell apart.
    QStringList words;
    QFile list(u"/usr/share/dict/french"_qs);
    // Where this word list is not installed, the random words alone are compared.
    if (list.open(QIODevice::ReadOnly))
        words = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The last two units are the halves of one surrogate pair. The loop below picks single UTF-16
    // units, so it also makes words with half a pair.
    const QString alphabet = u"aeiouyAEIOUYbcdfghlnprstBCHLNRSYçÇñÑéèêÉÈÍíÜüôÔâ-+#12\u0000\u2026"
                             u"\xD83D\xDE00"_qs;
    // A fixed seed gives the same words on every run, so a failure can be repeated.
    QRandomGenerator random(2026);
    for (int i = 0; i < 200000; ++i) {
        QString w;
        // Lengths run from 0 to 11, and one word in a thousand gets 200 more: 200 long words of
        // 200 to 211 units.
        const int length = int(random.bounded(12u)) + (i % 1000 == 0 ? 200 : 0);
        for (int k = 0; k < length; ++k)
            w += alphabet[qsizetype(random.bounded(quint32(alphabet.size())))];
        words.append(w);
    }
    std::vector<orvane::SyllableItem> tuned, plain;
    for (const QString& w : words) {
        orvane::oracle::syllableItems(w, tuned);
        syllabify_reference::syllableItemsReference(w, plain);
        if (!sameItems(tuned, plain))
            QFAIL(qPrintable(u"different cuts for "_qs + w));
    }
}

QTEST_GUILESS_MAIN(TestSyllabify)
#include "tst_syllabify.moc"
