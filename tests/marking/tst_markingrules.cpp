#include "maitre/marking/marking.h"
#include "tests/marking/kernelsundertest.h"
#include "tests/marking/oracle/oracle_marking.h"
#include "tests/marking/oracle/replace_reference.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace orvane;
using namespace orvane::oracle;

namespace {

QString restartLoop(const QString& s, const QString& src, const QString& dest) {
    return replaceRestartLoop(s, src, dest);
}

// R opens the first colour and F closes the last. G, B, K and O each close the running colour
// before opening their own, so a marked text needs a single F at its end. The switch back to red
// has no short name and is written out in the rows.
const QString R = uR"(<FONT color="red">)"_qs;
const QString G = uR"(</FONT><FONT color="green">)"_qs;
const QString B = uR"(</FONT><FONT color="blue">)"_qs;
const QString K = uR"(</FONT><FONT color="black">)"_qs;
const QString O = uR"(</FONT><FONT color="orange">)"_qs;
const QString F = u"</FONT>"_qs;

// A page as the import writes it, with indented head and foot lines.
QStringList page(const QStringList& body) {
    // Four lines stand before the body and three after it, so the first body line has index 4,
    // which is kHead.size(). The uneven spaces inside the logo line must survive, since lines are
    // trimmed at their ends only; kHead and kTail are these lines after trimming.
    QStringList lines{u"<html>"_qs, u"  <body>"_qs, u"\t<!--DEBUT-->"_qs,
                      uR"(  <img src="chat.jpg"  width="70" height= "70">)"_qs};
    lines += body;
    lines += QStringList{u"  <!--FIN-->"_qs, u"\t</body>  "_qs, u"</html>"_qs};
    return lines;
}

const QStringList kHead{u"<html>"_qs, u"<body>"_qs, u"<!--DEBUT-->"_qs,
                        uR"(<img src="chat.jpg"  width="70" height= "70">)"_qs};
const QStringList kTail{u"<!--FIN-->"_qs, u"</body>"_qs, u"</html>"_qs};

Marking markingOf(WordMarking kind) {
    return kind == WordMarking::SyllableColours  ? Marking::SyllableColours
           : kind == WordMarking::SyllableDashes ? Marking::SyllableDashes
                                                 : Marking::SilentLetters;
}

// The page a marking builds, by the page engine that the editor and the tool
// run; held to the reference's page, which it must equal line for line.
QStringList markedText(Marking m, const QStringList& lines, const QString& sound = QString()) {
    // Both pages are built from the same lines, so a difference can only come from the two
    // builders. QTest::qFail is called directly because the usual check macros contain a return
    // without a value, which a function returning a list cannot hold.
    const QStringList engine = orvane::buildPage(m, lines, sound);
    const QStringList reference = oracle::buildPage(m, lines, sound);
    if (engine != reference)
        QTest::qFail(qPrintable(u"the engine parts from the reference:\n"_qs + engine.join(u'\n') +
                                u"\n--\n"_qs + reference.join(u'\n')),
                     __FILE__, __LINE__);
    // qFail records the failure but does not leave the function, so the caller still gets the
    // engine's page and its own comparisons run too.
    return engine;
}

// Two fables of La Fontaine: guillemets, "?", "!", ";", ":", apostrophes,
// hyphens and dashes as a French text holds them.
const char16_t kFables[] = uR"(Maître Corbeau, sur un arbre perché,
Tenait en son bec un fromage.
Maître Renard, par l'odeur alléché,
Lui tint à peu près ce langage :
« Hé ! bonjour, Monsieur du Corbeau.
Que vous êtes joli ! que vous me semblez beau !
Sans mentir, si votre ramage
Se rapporte à votre plumage,
Vous êtes le Phénix des hôtes de ces bois. »
À ces mots le Corbeau ne se sent pas de joie ;
Et pour montrer sa belle voix,
Il ouvre un large bec, laisse tomber sa proie.
Le Renard s'en saisit, et dit : « Mon bon Monsieur,
Apprenez que tout flatteur
Vit aux dépens de celui qui l'écoute :
Cette leçon vaut bien un fromage sans doute. »
Le Corbeau, honteux et confus,
Jura, mais un peu tard, qu'on ne l'y prendrait plus.
La raison du plus fort est toujours la meilleure :
Nous l'allons montrer tout à l'heure.
« Qui te rend si hardi de troubler mon breuvage ?
Dit cet animal plein de rage :
Tu seras châtié de ta témérité.
— Sire, répond l'Agneau, que Votre Majesté
Ne se mette pas en colère ;
Plus de vingt pas au-dessous d'Elle ;
— Comment l'aurais-je fait si je n'étais pas né ?
Reprit l'Agneau ; je tète encor ma mère.
— Je n'en ai point. — C'est donc quelqu'un des tiens :
On me l'a dit : il faut que je me venge. »
Là-dessus, au fond des forêts
Le Loup l'emporte, et puis le mange !?
Où vas-tu? Oui! Non;non... Ah !...)";

// Spaces made comparable: runs as one, none at the ends or next to a tag.
QString spacesNormalised(QString s) {
    // Runs are folded first because the second pattern takes away just one space on each side of a
    // tag. The closing bracket is optional in it, so an unclosed tag counts up to the end of the
    // line. Two spaces, a br tag and one more space between a and b end as a, the tag and b with
    // no space left.
    static const QRegularExpression runs(u" +"_qs);
    static const QRegularExpression nearTag(u" ?(<[^>]*>?) ?"_qs);
    s.replace(runs, u" "_qs);
    s.replace(nearTag, u"\\1"_qs);
    return s.trimmed();
}

// A marked line with what the marking adds taken out: the FONT tags of the
// colours, the dashes of the other two.
QString noMarking(QString marked, WordMarking kind) {
    // The colour marking adds FONT tags only, so typed hyphens stay. Added dashes cannot be told
    // from typed ones, so the other two kinds lose both, and expected() has to drop the typed
    // hyphens as well.
    static const QRegularExpression font(uR"(</?FONT[^>]*>)"_qs);
    if (kind == WordMarking::SyllableColours)
        marked.remove(font);
    else
        marked.remove(QLatin1Char('-'));
    return spacesNormalised(marked);
}

// The body line as the marking must give it back: a "+" is a syllable cut.
QString expected(QString line, WordMarking kind) {
    line = trimAnsi(line);
    // Silent letters do not cut syllables, so a typed plus sign stays in the text. In the two
    // syllable markings it turns into switches or dashes: "pa+ta" must come back as "pata".
    if (kind != WordMarking::SilentLetters)
        line.remove(QLatin1Char('+'));
    if (kind != WordMarking::SyllableColours)
        line.remove(QLatin1Char('-'));
    return spacesNormalised(line);
}

// The dash marking is the colour marking with every switch a dash.
QString coloursAsDashes(QString s) {
    // The switches have to go before R and F: each begins with the closing tag that F removes, and
    // the switch to red also contains R. Taking R or F out first would leave broken switches that
    // no longer turn into dashes.
    for (const QString& sw : kColours)
        s.replace(sw, u"-"_qs);
    return s.remove(R).remove(F);
}

// Page lines drawn from a fixed starting number: French words, every punctuation mark the
// scanner knows, guillemets, tags, glued or spaced at random.
QStringList randomLines(quint32 from, int count, const QStringList& extra) {
    // The same starting number draws the same lines on each run, so a failing line can be found
    // again. Extra pieces widen the range of the draws, and with it the lines that come out.
    QRandomGenerator rng(from);
    QStringList pieces{u"chat"_qs,
                       u"Où"_qs,
                       u"vas-tu"_qs,
                       u"l'arc-en-ciel"_qs,
                       u"aujourd'hui"_qs,
                       u"enfants"_qs,
                       u"extraordinaire"_qs,
                       u"petit"_qs,
                       u"grand-mère"_qs,
                       u"dehors"_qs,
                       u"prix"_qs,
                       u"pa+ta"_qs,
                       u"Été"_qs,
                       u"x"_qs,
                       u"s"_qs,
                       u","_qs,
                       u"."_qs,
                       u":"_qs,
                       u"!"_qs,
                       u"?"_qs,
                       u";"_qs,
                       u"..."_qs,
                       u"-"_qs,
                       u"«"_qs,
                       u"»"_qs,
                       u"—"_qs,
                       u"("_qs,
                       u")"_qs,
                       u"\""_qs,
                       u"<br>"_qs,
                       u"<b>"_qs,
                       u"</b>"_qs,
                       u"…"_qs};
    pieces += extra;
    // The single space is listed twice, so half of the draws give one space, a quarter none and a
    // quarter three. The glue goes before the piece, so a line can also begin with spaces.
    const QStringList glue{QString(), u" "_qs, u" "_qs, u"   "_qs};
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        // A line has 1 to 14 pieces, and three lines in four end with a br tag.
        const int n = 1 + rng.bounded(14);
        for (int k = 0; k < n; ++k)
            line += glue[rng.bounded(glue.size())] + pieces[rng.bounded(pieces.size())];
        if (rng.bounded(4) != 0)
            line += u"<br>"_qs;
        lines << line;
    }
    return lines;
}

// Every line of the page, marked three ways, gives its text back.
void checkInvariant(const QStringList& body) {
    for (WordMarking kind :
         {WordMarking::SyllableColours, WordMarking::SyllableDashes, WordMarking::SilentLetters}) {
        for (const QString& line : body) {
            // No value means that the line leaves nothing in the page. That is accepted only for a
            // line that is blank once trimmed; such a line has no text to compare.
            const std::optional<QString> marked = MiseCouleur(line, kind);
            if (!marked) {
                QVERIFY2(trimAnsi(line).isEmpty(), qPrintable(line));
                continue;
            }
            // The number of the marking and the line itself go into the message, because a drawn
            // line has no row name to tell it by.
            const QByteArray where = (QString::number(int(kind)) + u": "_qs + line).toUtf8();
            QVERIFY2(noMarking(*marked, kind) == expected(line, kind),
                     (where + "\n  gives " + marked->toUtf8()).constData());
            // Colours and dashes must cut a word at the same places: turning each colour switch
            // into a dash has to give the dash marking character for character.
            if (kind == WordMarking::SyllableDashes)
                QCOMPARE(*marked,
                         coloursAsDashes(*MiseCouleur(line, WordMarking::SyllableColours)));
        }
    }
}

} // namespace

class TestMarking : public QObject {
    Q_OBJECT

private slots:
    void replaceStr_data();
    void replaceStr();
    void replaceStrPair();
    void placeholders_data();
    void placeholders();
    void colourCycle();
    void trim();

    void demontage_data();
    void demontage();
    void silentLetters_data();
    void silentLetters();
    void wordList();

    void scanner_data();
    void scanner();
    void wordAlikeWhateverFollows_data();
    void wordAlikeWhateverFollows();
    void textGivenBack();

    void wordPage();
    void refusedPage_data();
    void refusedPage();

    void sentences_data();
    void sentences();
    void sentencePage();

    void sound_data();
    void sound();
    void soundPage();
};

// Each row runs through AnsiReplaceStr and through the loop that searches from the start again. No
// row may have src inside dest: the loop would find it again after each replacement and never end.
void TestMarking::replaceStr_data() {
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("src");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<QString>("expected");

    QTest::newRow("dashes") << u"a-b-c"_qs << u"-"_qs << u"#4"_qs << u"a#4b#4c"_qs;
    QTest::newRow("empty src") << u"a-b"_qs << QString() << u"x"_qs << u"a-b"_qs;
    QTest::newRow("none") << u"abc"_qs << u"-"_qs << u"#4"_qs << u"abc"_qs;
    QTest::newRow("all") << u"---"_qs << u"-"_qs << u" #4"_qs << u" #4 #4 #4"_qs;
    // Texts where a code could be rebuilt across a replacement.
    QTest::newRow("codes back, stray #") << u"##44#4"_qs << u"#4"_qs << u"-"_qs << u"#-4-"_qs;
    // The search goes on behind each replacement. The first space stays, the code after the second
    // one becomes a dash, the lone # is text, and the last code goes together with the space
    // before it.
    QTest::newRow("spaced codes") << u"  #4 # #4"_qs << u" #4"_qs << u"-"_qs << u" - #-"_qs;
    QTest::newRow("ellipsis code") << u"#5#55"_qs << u"#5"_qs << u"..."_qs << u"......5"_qs;
    // Four dots hold one group of three, taken from the left; the fourth dot stays behind the
    // code.
    QTest::newRow("three dots") << u"a....b"_qs << u"..."_qs << u"-#5"_qs << u"a-#5.b"_qs;
    QTest::newRow("guillemet") << u"«a»"_qs << u"«"_qs << u"-#6"_qs << u"-#6a»"_qs;
    QTest::newRow("colour switch") << u"a-b"_qs << u"-"_qs << G << u"a"_qs + G + u"b"_qs;
}

void TestMarking::replaceStr() {
    QFETCH(QString, s);
    QFETCH(QString, src);
    QFETCH(QString, dest);
    QFETCH(QString, expected);
    QCOMPARE(AnsiReplaceStr(s, src, dest), expected);
    QCOMPARE(restartLoop(s, src, dest), expected);
}

void TestMarking::replaceStrPair() {
    // Six hyphens and five replacements: the sixth hyphen starts the cycle again with "1".
    QCOMPARE(AnsiReplaceStrPaire(u"a-b-c-d-e-f-g"_qs, u"-"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs,
                                 u"5"_qs),
             u"a1b2c3d4e5f1g"_qs);
    // An empty search text is found nowhere, so the text comes back unchanged.
    QCOMPARE(AnsiReplaceStrPaire(u"abc"_qs, QString(), u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs),
             u"abc"_qs);
}

void TestMarking::placeholders_data() {
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("inSilent");
    const QString P(kMarkStandIn);

    QTest::newRow("marks") << u"a-b,c.d:e"_qs
                           << u"a"_qs + P + u"4b"_qs + P + u"1c"_qs + P + u"2d"_qs + P + u"3e"_qs
                           << u"a "_qs + P + u"4b "_qs + P + u"1c "_qs + P + u"2d "_qs + P +
                                  u"3e"_qs;
    // Codes and references typed in the text are text.
    QTest::newRow("text codes") << u"#4#1 &#322; #2"_qs << u"#4#1 &#322; #2"_qs
                                << u"#4#1 &#322; #2"_qs;
    QTest::newRow("placeholder character in the text")
        << P + u"1"_qs + P << P + u"01"_qs + P + u"0"_qs << P + u"01"_qs + P + u"0"_qs;
    QTest::newRow("none") << u"abc"_qs << u"abc"_qs << u"abc"_qs;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestMarking::placeholders() {
    QFETCH(QString, s);
    QFETCH(QString, in);
    QFETCH(QString, inSilent);
    QCOMPARE(detail::placeholdersIn(s, false), in);
    QCOMPARE(detail::placeholdersIn(s, true), inSilent);
    // Both forms must lead back to the typed text; the flag has to be the one used on the way in,
    // since the silent form has spaces to take out again.
    QCOMPARE(detail::placeholdersOut(in, false), s);
    QCOMPARE(detail::placeholdersOut(inSilent, true), s);
}

void TestMarking::colourCycle() {
    // Seven pieces: red, green, blue, black, orange, red, green.
    QCOMPARE(cycleColours(u"a-b-c-d-e-f-g"_qs),
             R + u"a"_qs + G + u"b"_qs + B + u"c"_qs + K + u"d"_qs + O + u"e"_qs +
                 uR"(</FONT><FONT color="red">)"_qs + u"f"_qs + G + u"g"_qs + F);
    // A text without a dash gets no switch but is still opened in red and closed.
    QCOMPARE(cycleColours(u"un"_qs), R + u"un"_qs + F);
}

void TestMarking::trim() {
    // Control characters go along with the spaces: the character of code 1 between two spaces does
    // not stop the trimming. The space inside the text stays.
    QCOMPARE(trimAnsi(u"\t \x01 a b\r\n "_qs), u"a b"_qs);
    // Only codes 32 and below: a no-break space stays.
    QCOMPARE(trimAnsi(u"\u00A0a\u00A0"_qs), u"\u00A0a\u00A0"_qs);
    QCOMPARE(trimAnsi(u"  "_qs), QString());
}

void TestMarking::demontage_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("colours");
    QTest::addColumn<QString>("dashes");

    // Six syllables use up the five colours, so the sixth is red again through the switch that is
    // written out.
    QTest::newRow("six syllables")
        << u"extraordinaire"_qs
        << R + u"ex"_qs + G + u"tra"_qs + B + u"or"_qs + K + u"di"_qs + O + u"nai"_qs +
               uR"(</FONT><FONT color="red">)"_qs + u"re"_qs + F
        << u"ex-tra-or-di-nai-re"_qs;
    // A lone final consonant joins the syllable before it, so the t does not become a piece of its
    // own.
    QTest::newRow("one syllable: no switch") << u"chat"_qs << R + u"chat"_qs + F << u"chat"_qs;
    QTest::newRow("seventh syllable green")
        << u"papapapapapapa"_qs
        << R + u"pa"_qs + G + u"pa"_qs + B + u"pa"_qs + K + u"pa"_qs + O + u"pa"_qs +
               uR"(</FONT><FONT color="red">)"_qs + u"pa"_qs + G + u"pa"_qs + F
        << u"pa-pa-pa-pa-pa-pa-pa"_qs;
    // With "#2" behind it the t is no longer the last character, so the last piece is "t#2" and
    // the word is cut where plain "dort" is not. Marks therefore have to be set aside before a
    // word is cut.
    QTest::newRow("placeholder in last syllable")
        << u"dort#2"_qs << R + u"dor"_qs + G + u"t#2"_qs + F << u"dor-t#2"_qs;
    // "+" is an item "-" of its own: three dashes, two empty colours.
    QTest::newRow("plus inside") << u"pa+ta"_qs << R + u"pa"_qs + G + B + K + u"ta"_qs + F
                                 << u"pa---ta"_qs;
    // Empty first and last items are dropped by the trimming.
    QTest::newRow("plus at both ends")
        << u"+a+"_qs << R + G + B + u"a"_qs + K + O + F << u"--a--"_qs;
}

void TestMarking::demontage() {
    QFETCH(QString, word);
    QFETCH(QString, colours);
    QFETCH(QString, dashes);
    // Both outputs come from the same word, so a row also shows that the number of colour switches
    // equals the number of dashes.
    QCOMPARE(demontageCouleurs(word), colours);
    QCOMPARE(demontageTirets(word), dashes);
}

// A word on the list gets two dashes before its last letter. A word that is not listed gets one
// dash if its last letter is one of the silent ones, and otherwise comes back unchanged.
void TestMarking::silentLetters_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");

    QTest::newRow("listed") << u"chat"_qs << u"cha--t"_qs;
    QTest::newRow("not listed with capital") << u"Chat"_qs << u"Chat"_qs;
    QTest::newRow("nez: letter rule only") << u"nez"_qs << u"ne-z"_qs;
    // The list is read with its capitals: "Nez" is on it and gets two dashes, while "nez" is not
    // and falls back on the letter rule.
    QTest::newRow("Nez listed") << u"Nez"_qs << u"Ne--z"_qs;
    QTest::newRow("listed vowel ending") << u"thé"_qs << u"th--é"_qs;
    QTest::newRow("listed s ending") << u"Abcès"_qs << u"Abcè--s"_qs;
    QTest::newRow("all capitals listed") << u"FAUX"_qs << u"FAU--X"_qs;
    // The letter rule knows small letters only, so a word in capitals is marked just when the list
    // holds it, as "FAUX" is.
    QTest::newRow("capital X not listed") << u"PRIX"_qs << u"PRIX"_qs;
    QTest::newRow("capital S") << u"AMIS"_qs << u"AMIS"_qs;
    // The dash goes before the last letter even if no other letter stands before it.
    QTest::newRow("lone s") << u"s"_qs << u"-s"_qs;
    QTest::newRow("a") << u"a"_qs << u"a"_qs;
    QTest::newRow("final s") << u"amis"_qs << u"ami-s"_qs;
    QTest::newRow("final x") << u"fixx"_qs << u"fix-x"_qs;
    QTest::newRow("final c") << u"sac"_qs << u"sa-c"_qs;
    // A final t is marked through the list alone; it has no letter rule.
    QTest::newRow("final t not listed") << u"dort"_qs << u"dort"_qs;
    QTest::newRow("apostrophe") << u"l'enfant"_qs << u"l'enfant"_qs;
    QTest::newRow("placeholder word") << u"#4"_qs << u"#4"_qs;
}

void TestMarking::silentLetters() {
    QFETCH(QString, word);
    QFETCH(QString, expected);
    QCOMPARE(demontageMuet(word), expected);
}

void TestMarking::wordList() {
    const QStringList words = finalConsonantWords();
    QCOMPARE(words.size(), 524);
    QCOMPARE(words.first(), u"Abcès"_qs);
    QCOMPARE(words.last(), u"zénith"_qs);
    // The set has as many entries as the list, so no word is listed twice.
    QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), 524);
    for (const QString& w : words)
        QVERIFY2(consonneFinale(w), qPrintable(w));
    // Words are compared letter by letter: the ligature and the two letters o and e are different
    // spellings, and only the first is listed.
    QVERIFY(consonneFinale(u"Bœufs"_qs));
    QVERIFY(!consonneFinale(u"Boeufs"_qs));
    QVERIFY(!consonneFinale(u"faux"_qs));
    QVERIFY(!consonneFinale(QString()));
    for (QChar c : u"bcfghlpwxz"_qs)
        QVERIFY(consonneFinale2(c));
    // The letter s is refused here although "amis" becomes "ami-s": a final s is handled outside
    // this function.
    for (QChar c : u"BCXZsdtqé-"_qs)
        QVERIFY(!consonneFinale2(c));
}

void TestMarking::scanner_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    const int C = int(WordMarking::SyllableColours);
    const int T = int(WordMarking::SyllableDashes);
    const int M = int(WordMarking::SilentLetters);

    // Each word is written with one space before it, which is why the expected lines begin with a
    // space. A comma or full stop glued to the word stays inside its colour.
    QTest::newRow("colour: Le chat, dort.")
        << C << u"Le chat, dort.<br>"_qs
        << uR"( <FONT color="red">Le</FONT> <FONT color="red">chat,</FONT> <FONT color="red">dort.</FONT><br>)"_qs;
    QTest::newRow("colour: Le petit chat dort.")
        << C << u"Le petit chat dort.<br>"_qs
        << uR"( <FONT color="red">Le</FONT> <FONT color="red">pe</FONT><FONT color="green">tit</FONT> <FONT color="red">chat</FONT> <FONT color="red">dort.</FONT><br>)"_qs;
    // The hyphens typed in the word stay where they are and make no cut. The one cut falls between
    // r and c, which leaves "c-en-ciel" as a single piece.
    QTest::newRow("colour: arc-en-ciel")
        << C << u"C'est l'arc-en-ciel !<br>"_qs
        << uR"( <FONT color="red">C'est</FONT> <FONT color="red">l'ar</FONT><FONT color="green">c-en-ciel</FONT> !<br>)"_qs;
    QTest::newRow("dashes: Le petit chat dort.")
        << T << u"Le petit chat dort.<br>"_qs << u" Le pe-tit chat dort.<br>"_qs;
    QTest::newRow("dashes: arc-en-ciel")
        << T << u"C'est l'arc-en-ciel !<br>"_qs << u" C'est l'ar-c-en-ciel !<br>"_qs;
    QTest::newRow("silent: dehors")
        << M << u"Le petit chat dort dehors.<br>"_qs << u" Le peti--t cha--t dort dehor--s.<br>"_qs;
    // "prix" is on the list and gets two dashes; "nez" and "sac" get one from the letter rule;
    // "un" and "fixe" stay as they are.
    QTest::newRow("silent: prix fixe") << M << u"Un prix fixe, un nez, un sac.<br>"_qs
                                       << u" Un pri--x fixe, un ne-z, un sa-c.<br>"_qs;
    // The typed hyphen ends the word "vas", so its s gets a dash of its own, and the typed hyphen
    // follows before the y.
    QTest::newRow("silent: vas-y") << M << u"Les enfants, mes amis : vas-y !<br>"_qs
                                   << u" Le-s enfant-s, me-s ami-s : va-s-y !<br>"_qs;
    // Silent letters write the space typed before a mark as typed.
    QTest::newRow("silent: dit :") << M << u"Il dit : oui"_qs << u" I-l dit : oui"_qs;
    QTest::newRow("silent: amis :") << M << u"mes amis :"_qs << u" me-s ami-s :"_qs;
    // A single letter is a word too: b has a silent-letter rule and gets a dash, a does not.
    QTest::newRow("silent: a , b") << M << u"a , b"_qs << u" a , -b"_qs;
    QTest::newRow("silent: fin .") << M << u"la fin ."_qs << u" la fin ."_qs;
    // A run of spaces before a mark shrinks to one. In "--x" the first dash is the typed hyphen
    // and the second comes from the letter rule for x.
    QTest::newRow("silent: spaces before a mark")
        << M << u"chat  ,chien   -x"_qs << u" cha--t ,chien --x"_qs;
    // A mark without spaces still separates words: b, c and f each get a dash behind it or behind
    // a space, while a, d and e have no rule.
    QTest::newRow("silent: marks glued") << M << u"a,b c.d e:f"_qs << u" a,-b -c.d e:-f"_qs;
    // A word of more than 1,000 letters is copied as it stands.
    const QString longWord = QString(1001, u'b');
    const QString longestMarked = QString(1000, u'b');
    // This row and the next hold the limit from both sides: 1,001 letters are copied, 1,000 are
    // still marked.
    QTest::newRow("silent: word too long") << M << longWord << u" "_qs + longWord;
    QTest::newRow("silent: longest word marked")
        << M << longestMarked << u" "_qs + longestMarked.chopped(1) + u"-b"_qs;
    // Only the long word is left alone; the word after it is cut again.
    QTest::newRow("dashes: word too long")
        << T << u"a "_qs + longWord + u" ami"_qs << u" a "_qs + longWord + u" a-mi"_qs;
    // A word that is copied gets no colour tags either, and the marks glued to it are kept.
    QTest::newRow("colour: word too long with marks")
        << C << longWord + u",."_qs << u" "_qs + longWord + u",."_qs;
    QTest::newRow("silent: mark opens a word too long")
        << M << u"x :"_qs + longWord << u" -x :"_qs + longWord;

    QTest::newRow("runs of spaces") << T << u"  un    deux <br>"_qs << u" un deux<br>"_qs;
    // The tab belongs to the word and is trimmed off with it. In the next row the tab stands alone
    // after a space: trimming leaves an empty word, of which just the space before it is written.
    QTest::newRow("tab glued to a word is trimmed") << T << u"un\t<br>"_qs << u" un<br>"_qs;
    QTest::newRow("tab alone is an empty word") << T << u"un \t<br>"_qs << u" un <br>"_qs;
    // "!", ";" and "?" stay after the word before them, glued or spaced as
    // they stood; a word glued after one stays glued.
    QTest::newRow("mark glued") << T << u"Oui!<br>"_qs << u" Oui!<br>"_qs;
    QTest::newRow("mark after space") << T << u"Oui !<br>"_qs << u" Oui !<br>"_qs;
    QTest::newRow("mark after spaces") << T << u"Oui   !<br>"_qs << u" Oui !<br>"_qs;
    QTest::newRow("question") << T << u"Où vas-tu ?<br>"_qs << u" Où vas-tu ?<br>"_qs;
    QTest::newRow("words glued to marks") << T << u"a;b?c"_qs << u" a;b?c"_qs;
    QTest::newRow("mark after mark") << T << u"Quoi ?! Non ? !"_qs << u" Quoi ?! Non ? !"_qs;
    // A space is written before a word, not before a mark, so a line that opens with a mark has no
    // space in front.
    QTest::newRow("mark at line start") << T << u"? ami"_qs << u"? a-mi"_qs;
    // The space between two tags is dropped, but the one typed before a mark is kept, even right
    // after a tag.
    QTest::newRow("mark after tag") << T << u"<b>!</b> <i> ?"_qs << u"<b>!</b><i> ?"_qs;
    QTest::newRow("mark after word and tag") << T << u"Oui<br>!"_qs << u" Oui<br>!"_qs;
    QTest::newRow("placeholders after a mark")
        << T << u"Ah !... Oui!, non"_qs << u" Ah !... Oui!, non"_qs;
    QTest::newRow("silent: placeholders after a mark")
        << M << u"Ça !... amis!, non"_qs << u" Ça !... ami-s!, non"_qs;
    QTest::newRow("colour: mark glued")
        << C << u"Oui!"_qs << uR"( <FONT color="red">Oui</FONT>!)"_qs;
    QTest::newRow("tag only") << T << u"<br>"_qs << u"<br>"_qs;
    QTest::newRow("tags kept, word before tag") << T << u"<b>ami</b>"_qs << u"<b> a-mi</b>"_qs;
    // Nothing inside a tag is scanned: its spaces, comma and full stop are no word ends.
    QTest::newRow("separators inside a tag")
        << T << uR"(<a href="x.y, z">)"_qs << uR"(<a href="x.y, z">)"_qs;
    // A tag that never closes runs to the end of the line and is copied; the space before it is
    // dropped like that before a closed tag.
    QTest::newRow("unclosed tag") << T << u"ami <br"_qs << u" a-mi<br"_qs;
    QTest::newRow("no tag at end") << T << u"ami ami"_qs << u" a-mi a-mi"_qs;
    QTest::newRow("marks only") << T << u"!?;"_qs << u"!?;"_qs;

    // Character references are copied as they stand and keep their spacing;
    // a "#" and a digit of the text come out as typed.
    QTest::newRow("references spaced") << T << u"x &lt; y &amp; z"_qs << u" x &lt; y &amp; z"_qs;
    QTest::newRow("references glued") << T << u"x&lt;y&gt;"_qs << u" x&lt;y&gt;"_qs;
    // The references split the word, so the colour surrounds just the two letters between them.
    // The line opens with a reference and therefore has no space in front.
    QTest::newRow("colour: reference inside a word")
        << C << u"&#321;ód&#378; !"_qs << uR"(&#321;<FONT color="red">ód</FONT>&#378; !)"_qs;
    QTest::newRow("colour: named reference not cut")
        << C << u"&eacute;t&eacute;"_qs << uR"(&eacute;<FONT color="red">t</FONT>&eacute;)"_qs;
    // The reference ends the word, so s is its last letter and gets the dash.
    QTest::newRow("silent: reference ends the word") << M << u"amis&lt;"_qs << u" ami-s&lt;"_qs;
    QTest::newRow("silent: reference gets no dash") << M << u"a &#x142;"_qs << u" a &#x142;"_qs;
    // An ampersand makes a reference only with a name or number and a semicolon right behind it;
    // here the three are plain text.
    QTest::newRow("not a reference") << T << u"a & b &lt c&;"_qs << u" a & b &lt c&;"_qs;
    QTest::newRow("dashes: codes typed")
        << T << u"Chapitre #2, (#1, #3)."_qs << u" Cha-pi-tre #2, (#1, #3)."_qs;
    QTest::newRow("silent: codes typed")
        << M << u"Chapitre #2, (#1, #3) : #4."_qs << u" Chapitre #2, (#1, #3) : #4."_qs;
    QTest::newRow("colour: code typed in a word")
        << C << u"n#3"_qs << uR"( <FONT color="red">n#3</FONT>)"_qs;
    // The first dash is the typed hyphen, the second comes from the letter rule for b.
    QTest::newRow("silent: hyphen after a mark") << M << u"a!-b"_qs << u" a!--b"_qs;
}

void TestMarking::scanner() {
    QFETCH(int, kind);
    QFETCH(QString, line);
    QFETCH(QString, expected);
    const std::optional<QString> marked = MiseCouleur(line, WordMarking(kind));
    QVERIFY(marked.has_value());
    QCOMPARE(*marked, expected);
    // The same line of a page, by the page engine.
    const QStringList engine = orvane::buildPage(markingOf(WordMarking(kind)), page({line}));
    QCOMPARE(engine.at(kHead.size()), expected);
}

void TestMarking::textGivenBack() {
    // A real French text, through the page as the editor marks it.
    QStringList fables = QString::fromUtf16(kFables).split(QLatin1Char('\n'));
    for (QString& line : fables)
        line += u"<br>"_qs;
    checkInvariant(fables);
    const QStringList marked = markedText(Marking::SyllableDashes, page(fables));
    // No line of the fables is blank, so none is dropped and the count must match exactly.
    QCOMPARE(marked.size(), kHead.size() + fables.size() + kTail.size());
    // The fifth line shows several rules at once: a guillemet and a spaced mark keep their places,
    // and "beau" is cut between e and a.
    QCOMPARE(marked[kHead.size() + 4], u" « Hé ! bon-jour, Mon-sieur du Cor-be-au.<br>"_qs);

    checkInvariant(randomLines(20261215, 400, {}));
    // References as a page holds them, and codes typed in the text.
    checkInvariant(randomLines(1789, 400,
                               {u"&lt;"_qs, u"&gt;"_qs, u"&amp;"_qs, u"&#322;"_qs, u"&eacute;"_qs,
                                u"&#x142;"_qs, u"#1"_qs, u"#2"_qs, u"(#3,"_qs, u"&"_qs, u"#"_qs,
                                u"&lt"_qs, QString(kMarkStandIn)}));
}

void TestMarking::wordPage() {
    // Blank body lines leave no line; head, logo and tail are trimmed and unmarked.
    const QStringList lines = page({u"  Le chat.<br>"_qs, u"   \t"_qs, QString(), u"ami<br>"_qs});
    QStringList expected = kHead;
    expected << u" Le chat.<br>"_qs << u" a-mi<br>"_qs;
    expected += kTail;
    // The oracle is compared with the written-out page first. markedText then holds the engine to
    // the same page, so the two cannot agree on a wrong one unnoticed.
    QCOMPARE(oracle::wordMarkedPage(lines, WordMarking::SyllableDashes), expected);
    QCOMPARE(markedText(Marking::SyllableDashes, lines), expected);

    // A logo line that looks like text stays unmarked; the last end marker counts.
    QStringList twoEnds = page({u"petit<br>"_qs, u"<!--FIN-->"_qs, u"petit<br>"_qs});
    // Index 3 is the line right after the start marker, the place of the logo. It is trimmed but
    // not marked, whatever it holds.
    twoEnds[3] = u"petit"_qs;
    const QStringList marked = markedText(Marking::SyllableDashes, twoEnds);
    QCOMPARE(marked[3], u"petit"_qs);
    // The first end marker is now a body line and is copied like a tag, and the text after it is
    // still marked because the body runs to the last marker.
    QCOMPARE(marked.mid(4, 3),
             QStringList({u" pe-tit<br>"_qs, u"<!--FIN-->"_qs, u" pe-tit<br>"_qs}));
}

void TestMarking::refusedPage_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QStringList();
    QTest::newRow("no start marker") << QStringList{u"a"_qs, u"<!--FIN-->"_qs};
    QTest::newRow("no end marker") << QStringList{u"<!--DEBUT-->"_qs, u"logo"_qs, u"a"_qs};
    QTest::newRow("end marker only before start")
        << QStringList{u"<!--FIN-->"_qs, u"<!--DEBUT-->"_qs, u"logo"_qs, u"a"_qs};
    // The line after the start marker is taken as the logo, so an end marker there does not close
    // a text.
    QTest::newRow("end marker as logo line") << QStringList{u"<!--DEBUT-->"_qs, u"<!--FIN-->"_qs};
    QTest::newRow("start marker last") << QStringList{u"a"_qs, u"<!--DEBUT-->"_qs};
    QTest::newRow("marker case") << QStringList{u"<!--debut-->"_qs, u"l"_qs, u"<!--FIN-->"_qs};
}

void TestMarking::refusedPage() {
    QFETCH(QStringList, lines);
    for (Marking m : {Marking::SyllableColours, Marking::SyllableDashes, Marking::SilentLetters,
                      Marking::SentenceColours, Marking::Sound}) {
        // Written as try and catch because the message is checked as well as the throw. The
        // qualified names choose which builder runs and which error is caught; QFAIL leaves the
        // test at once if a page is accepted.
        try {
            oracle::buildPage(m, lines, u"ou"_qs);
            QFAIL("page accepted");
        } catch (const oracle::PageError& e) {
            QVERIFY(e.message().contains(u"Le marquage est impossible"_qs));
        }
        try {
            orvane::buildPage(m, lines, u"ou"_qs);
            QFAIL("page accepted by the engine");
        } catch (const orvane::PageError& e) {
            QVERIFY(e.message().contains(u"Le marquage est impossible"_qs));
        }
    }
}

void TestMarking::sentences_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The text as typed; a run of end marks and closing guillemets is one
    // cut after the run: each mark takes the colour of its own words.
    QTest::newRow("two lines") << u"Le chat dort. Il rêve<br>de souris ! Et toi ?<br>"_qs
                               << R + u"Le chat dort."_qs + G + u" Il rêve<br>de souris !"_qs + B +
                                      u" Et toi ?"_qs + K + u"<br>"_qs + F;
    // The closing guillemet belongs to the run although a space stands before it, so the cut waits
    // until after it.
    QTest::newRow("guillemets kept")
        << u"« Viens ! » dit-il. Il part."_qs
        << R + u"« Viens ! »"_qs + G + u" dit-il."_qs + B + u" Il part."_qs + F;
    // The colon is an end mark and cuts. The opening guillemet is not part of a run, so it starts
    // the next colour together with the space before it, and the hyphen makes no cut.
    QTest::newRow("guillemets, hyphen, ellipsis")
        << u"Il dit : « Peut-être… »<br>"_qs
        << R + u"Il dit :"_qs + G + u" « Peut-être… »"_qs + B + u"<br>"_qs + F;
    QTest::newRow("three full stops are one end mark")
        << u"Attends... Oui."_qs << R + u"Attends..."_qs + G + u" Oui."_qs + F;
    QTest::newRow("« ... » is one end mark")
        << u"Il hésite « ... » puis part."_qs
        << R + u"Il hésite « ... »"_qs + G + u" puis part."_qs + F;
    // The cut comes after the full stop, not after the typed quotes. Nothing follows "?!", so that
    // run makes no cut and leaves no empty colour.
    QTest::newRow("typed quotes kept")
        << u"Il dit \"oui\". Non ?!"_qs << R + u"Il dit \"oui\"."_qs + G + u" Non ?!"_qs + F;
    QTest::newRow("no-break spaces in the run")
        << u"Oui\u00A0!\u00A0» Et toi."_qs << R + u"Oui\u00A0!\u00A0»"_qs + G + u" Et toi."_qs + F;
    QTest::newRow("a guillemet alone is no cut")
        << u"Le mot « chat » est court."_qs << R + u"Le mot « chat » est court."_qs + F;
    // No space is needed after an end mark. Five marks make five switches, and the fifth leads
    // back to red.
    QTest::newRow("sixth sentence red again")
        << u"a.b.c.d.e.f"_qs
        << R + u"a."_qs + G + u"b."_qs + B + u"c."_qs + K + u"d."_qs + O + u"e."_qs +
               uR"(</FONT><FONT color="red">)"_qs + u"f"_qs + F;
    // An empty text still gets its opening and closing tag.
    QTest::newRow("empty") << QString() << R + F;
    // Tags are left exactly as they are, end a run, and the cycle runs on across them.
    QTest::newRow("marks inside tags")
        << uR"(Oui.<a href="p.html#4-b?c">Non!</a> Si: <i)"_qs
        << R + u"Oui."_qs + G + uR"(<a href="p.html#4-b?c">Non!)"_qs + B + u"</a> Si:"_qs + K +
               u" <i"_qs + F;
    // Codes typed in the text and character references are left as they are.
    QTest::newRow("codes typed") << u"#4#7<b>#4</b> #1 ? x"_qs
                                 << R + u"#4#7<b>#4</b> #1 ?"_qs + G + u" x"_qs + F;
    // The semicolon that closes a reference is no end mark, and a reference to the ellipsis is not
    // read as one either: it is just text that follows the run.
    QTest::newRow("references") << u"Il a &#322;u. &lt;Oui&gt; ? &#x2026;"_qs
                                << R + u"Il a &#322;u."_qs + G + u" &lt;Oui&gt; ?"_qs + B +
                                       u" &#x2026;"_qs + F;
    QTest::newRow("placeholder character")
        << QString(kMarkStandIn) + u"7-"_qs << R + QString(kMarkStandIn) + u"7-"_qs + F;
}

void TestMarking::sentences() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(sentencesInColour(text), expected);
    // The page engine colours the text line alike (a page holds no private-use character).
    if (!text.contains(kMarkStandIn))
        markedText(Marking::SentenceColours, page({text, QString(), QString()}));
}

// A word is marked the same whatever end mark follows it: the marks glued
// to it are set aside while it is cut, or its silent letters found.
void TestMarking::wordAlikeWhateverFollows_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("marks");
    const QStringList words{u"courant"_qs,  u"chantent"_qs, u"dort"_qs, u"table"_qs,
                            u"petit"_qs,    u"chat"_qs,     u"amis"_qs, u"arc-en-ciel"_qs,
                            u"l'enfant"_qs, u"éléphant"_qs, u"parc"_qs};
    const QStringList marks{u"."_qs, u","_qs, u":"_qs, u"..."_qs, u".,"_qs};
    // Three markings, eleven words and five groups of marks make 165 rows, each named after its
    // number, word and marks.
    for (WordMarking kind :
         {WordMarking::SyllableColours, WordMarking::SyllableDashes, WordMarking::SilentLetters})
        for (const QString& word : words)
            for (const QString& mark : marks)
                QTest::addRow("%d %s%s", int(kind), qPrintable(word), qPrintable(mark))
                    << int(kind) << word << mark;
}

void TestMarking::wordAlikeWhateverFollows() {
    QFETCH(int, kind);
    QFETCH(QString, word);
    QFETCH(QString, marks);
    const Marking m = markingOf(WordMarking(kind));
    const qsizetype line = kHead.size();
    // Short words before it bring its end to every place of a 64-byte block;
    // it ends the text, or a word follows.
    const bool colours = kind == int(WordMarking::SyllableColours);
    for (const QString& after : {u"<br>"_qs, u" le<br>"_qs}) {
        // The length of what is written after the word: 4 for the br tag alone, 7 with " le"
        // before it. In colours that second word carries its own tags: a space, 18 for the opening
        // tag, 2 letters, 7 for the closing tag and 4 for the br tag make 32.
        const qsizetype tail = after == u"<br>"_qs ? 4 : (colours ? 32 : 7);
        for (int before = 1; before <= 40; ++before) {
            const QString start = u"le "_qs.repeated(before);
            // Not const, because insert() below changes it in place; it is built anew in each
            // turn. In colours the marks go 7 characters further left, in front of the closing tag
            // of the word.
            QString bare = markedText(m, page({start + word + after})).at(line);
            const QString followed = markedText(m, page({start + word + marks + after})).at(line);
            // The marks after the word's last letter: inside its last colour.
            QCOMPARE(followed, bare.insert(bare.size() - tail - (colours ? 7 : 0), marks));
        }
    }
}

void TestMarking::sentencePage() {
    // Every body line is coloured, the two before the end marker included.
    const QStringList lines = page({u"Le chat dort. Il rêve<br>"_qs, u"de souris ! Et toi ?<br>"_qs,
                                    u"  <br>"_qs, u"Fin.<br>"_qs});
    // The logo line gets an opening tag of its own, besides the one that opens the coloured text,
    // and the end-marker line below starts with the closing tag that matches it.
    QStringList expected = kHead;
    expected.last() += R;
    // The four body lines are joined untrimmed into one, so the two spaces before the lone br tag
    // are kept. The four runs of end marks give four switches, and the last br tag alone is
    // orange.
    expected << R + u"Le chat dort."_qs + G + u" Il rêve<br>de souris !"_qs + B + u" Et toi ?"_qs +
                    K + u"<br>  <br>Fin."_qs + O + u"<br>"_qs + F;
    expected += kTail;
    // The tail has three lines, so this is the end-marker line.
    expected[expected.size() - 3] = F + u"<!--FIN-->"_qs;
    QCOMPARE(sentenceColourPage(lines), expected);
    // The page lines are not changed: a second run gives the same page.
    QCOMPARE(markedText(Marking::SentenceColours, lines), expected);
}

void TestMarking::sound_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("sound");
    QTest::addColumn<QString>("expected");
    const QString A = uR"(<FONT color="red"><B>)"_qs;
    const QString Z = u"</B></FONT>"_qs;

    QTest::newRow("ou") << u"Le loup joue.<br>"_qs << u"ou"_qs
                        << u"Le l"_qs + A + u"ou"_qs + Z + u"p j"_qs + A + u"ou"_qs + Z +
                               u"e.<br>"_qs;
    // Capitals count: "Ou" is found at the start of "Ours" but not in the small "ou" after it.
    QTest::newRow("case") << u"Ours ou"_qs << u"Ou"_qs << A + u"Ou"_qs + Z + u"rs ou"_qs;
    // The search goes on behind each match, so the third a has no partner left.
    QTest::newRow("no overlap") << u"aaa"_qs << u"aa"_qs << A + u"aa"_qs + Z + u"a"_qs;
    QTest::newRow("# and digit") << u"n#1 et #1"_qs << u"#1"_qs
                                 << u"n"_qs + A + u"#1"_qs + Z + u" et "_qs + A + u"#1"_qs + Z;
    // The sound is looked for in the text only; found inside the br tag, it would destroy the tag.
    QTest::newRow("b and r leave <br> alone")
        << u"bar<br>"_qs << u"b"_qs << A + u"b"_qs + Z + u"ar<br>"_qs;
    QTest::newRow("r") << u"bar<br>"_qs << u"r"_qs << u"ba"_qs + A + u"r"_qs + Z + u"<br>"_qs;
    QTest::newRow("no match across a tag") << u"o<b>u"_qs << u"ou"_qs << u"o<b>u"_qs;
    QTest::newRow("unclosed tag") << u"ou <a ou"_qs << u"ou"_qs << A + u"ou"_qs + Z + u" <a ou"_qs;
    // The opening bracket always begins a tag here, so a sound that contains one finds nothing.
    QTest::newRow("sound with <") << u"a<b>"_qs << u"a<b"_qs << u"a<b>"_qs;
    QTest::newRow("stray > is text") << u"a>b"_qs << u">"_qs << u"a"_qs + A + u">"_qs + Z + u"b"_qs;
    // The a inside the first reference is left alone and the a of the text behind it is marked.
    // Tags put into a reference would break the character it stands for.
    QTest::newRow("references left whole")
        << u"l&amp;a &#322;"_qs << u"a"_qs << u"l&amp;"_qs + A + u"a"_qs + Z + u" &#322;"_qs;
    QTest::newRow("no match inside a reference") << u"&lt;&#32;"_qs << u"lt"_qs << u"&lt;&#32;"_qs;
    QTest::newRow("no match across a reference") << u"o&lt;u"_qs << u"ou"_qs << u"o&lt;u"_qs;
    QTest::newRow("bare &") << u"a & b"_qs << u"&"_qs << u"a "_qs + A + u"&"_qs + Z + u" b"_qs;
    QTest::newRow("empty sound") << u"Le loup<br>"_qs << QString() << u"Le loup<br>"_qs;
}

void TestMarking::sound() {
    QFETCH(QString, line);
    QFETCH(QString, sound);
    QFETCH(QString, expected);
    QCOMPARE(soundEmphasis(line, sound), expected);
}

void TestMarking::soundPage() {
    // Body lines are trimmed and kept even when blank.
    const QStringList lines = page({u"  Le loup joue.<br> "_qs, u"  "_qs});
    QStringList expected = kHead;
    // The blank body line stays as an empty line, unlike in the word markings, which drop it.
    expected
        << uR"(Le l<FONT color="red"><B>ou</B></FONT>p j<FONT color="red"><B>ou</B></FONT>e.<br>)"_qs
        << QString();
    expected += kTail;
    QCOMPARE(soundEmphasisPage(lines, u"ou"_qs), expected);
    QStringList plain = kHead;
    plain << u"Le loup joue.<br>"_qs << QString();
    plain += kTail;
    // With an empty sound the page is only trimmed; engine and oracle must agree on that too.
    QCOMPARE(markedText(Marking::Sound, lines, QString()), plain);
}

// This main creates no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestMarking)
#include "tst_markingrules.moc"
