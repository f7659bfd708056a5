// From the words placed on pages to the text: paragraphs, cut words, French
// spacing, page furniture, doubtful words. Pages are built from lines of
// words at known places, the word list is the system's French list.

#include "maitre/ocr/frenchwords.h"
#include "maitre/ocr/textassembly.h"

#include <QtTest>

using namespace orvane::ocr;

namespace {

// Builds pages by hand from words, confidences and rectangles, with no image and no recogniser,
// and checks the text made from them. Two table tests try joinCutWord and frenchPieces alone; the
// others send whole pages through assembleText, where joining, spacing and paragraph breaks act
// together. Edges, rows and heights stand in for the printed layout, so changing one of these
// numbers can change the paragraphs expected.
constexpr int kLeft = 100, kRight = 1000, kHeight = 40, kStep = 60;

// A line of words laid out from `left`, the last one ending at `right`.
OcrLine line(const QString& text, int row, int left = kLeft, int right = kRight,
             int height = kHeight, float confidence = 95) {
    // Row 2 with the default values runs from (100, 120) to (1000, 160), which leaves 20 before
    // row 3 at 180.
    OcrLine out{{}, QRect(QPoint(left, row * kStep), QPoint(right, row * kStep + height))};
    // All the words of a line get the same confidence; a test that needs a doubtful word changes
    // it afterwards. Their third field stays empty, so place comes from the line's rectangle
    // alone.
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        out.words.append({word, confidence, {}});
    return out;
}

// The second field stays empty: a block is placed only by its lines.
OcrBlock block(const QList<OcrLine>& lines) {
    return {lines, {}};
}

} // namespace

class TestOcrText : public QObject {
    Q_OBJECT
private slots:
    void cutWordsAtLineEnds_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("joined");
        // "maison" is a French word, so the hyphen was only there for the line end and goes.
        QTest::newRow("a French word is joined") << "mai-"
                                                 << "son"
                                                 << "maison";
        // The comma is no part of the word to look up, yet must come back after it.
        QTest::newRow("a verb form, its comma kept") << "regar-"
                                                     << "dait,"
                                                     << "regardait,";
        // Here the quotes and the capital must not hide "bonjour" from the word list.
        QTest::newRow("upper case, with quotes") << "«Bon-"
                                                 << "jour»"
                                                 << "«Bonjour»";
        // Only the last hyphen stands at the line end; the one inside "arc-en" is not in question.
        QTest::newRow("a compound keeps its hyphen") << "arc-en-"
                                                     << "ciel"
                                                     << "arc-en-ciel";
        QTest::newRow("peut-être stays whole") << "peut-"
                                               << "être."
                                               << "peut-être.";
        QTest::newRow("compound listed with its hyphen") << "porte-"
                                                         << "monnaie"
                                                         << "porte-monnaie";
        // When the list knows no joined form, the hyphen stays as printed.
        QTest::newRow("an unknown word keeps its hyphen") << "Zor-"
                                                          << "blux"
                                                          << "Zor-blux";
        QTest::newRow("a verb and its pronoun") << "dit-"
                                                << "il"
                                                << "dit-il";
        // The right part brings a hyphen of its own: "di" and "sait" become "disait", and "-elle"
        // stays attached as it was.
        QTest::newRow("cut before a pronoun's hyphen") << "di-"
                                                       << "sait-elle"
                                                       << "disait-elle";
    }
    void cutWordsAtLineEnds() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, joined);
        // Checks on the same left part that the cut is recognised at all, before the joining is
        // tried.
        QVERIFY(endsWithCut(left));
        // The result depends on the French list installed on the system, so the rows use common
        // words.
        QCOMPARE(joinCutWord(left, right, FrenchWords::system()), joined);
    }

    void frenchSpacing_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("pieces");
        // Pieces are what a space separates in the final text: "«" and "Oui" are printed as "«
        // Oui".
        QTest::newRow("opening quote") << "«Oui" << QStringList{"«", "Oui"};
        QTest::newRow("question mark and closing quote")
            << "vrai?»" << QStringList{"vrai", "?", "»"};
        // The full stop takes no space before it, so it stays with the closing quote in one piece.
        QTest::newRow("closing quote and full stop") << "fin!»." << QStringList{"fin", "!", "»."};
        QTest::newRow("semicolon") << "classe;" << QStringList{"classe", ";"};
        QTest::newRow("three dots are an ellipsis") << "Non..." << QStringList{"Non…"};
        QTest::newRow("straight apostrophe") << "l'herbe" << QStringList{"l’herbe"};
        // Between digits a colon belongs to the time and is not split off.
        QTest::newRow("a time keeps its colon") << "10:30" << QStringList{"10:30"};
        // There is no word for these marks to be parted from, so they form one piece.
        QTest::newRow("marks alone stay together") << "?!" << QStringList{"?!"};
        QTest::newRow("a comma stays on its word") << "Bonjour," << QStringList{"Bonjour,"};
    }
    void frenchSpacing() {
        QFETCH(QString, word);
        QFETCH(QStringList, pieces);
        QCOMPARE(frenchPieces(word), pieces);
    }

    // A title, indented paragraphs over several lines with cut words, a
    // running head and a page number: one paragraph a line, nothing else.
    void paragraphsOfAPage() {
        // Body lines are 40 high. The head at 30 and the number alone at the foot must go, while
        // the title at 70 stays as a line of its own. Body lines that start at 160 instead of 100
        // open a paragraph, here rows 4 and 8.
        OcrPage page;
        page.blocks = {
            block({line("Contes 12", 0, 400, 700, 30)}),
            block({line("Le jardin", 2, 300, 800, 70)}),
            block({line("Au bout du village, un jar-", 4, 160), line("din dormait. Mathilde", 5),
                   line("y entrait chaque ma-", 6), line("tin.", 7, kLeft, 200),
                   line("«Bonjour, les poireaux!» di-", 8, 160),
                   line("sait-elle en riant...", 9, kLeft, 600)}),
            block({line("— 12 —", 12, 500, 600)}),
        };
        const ReadText text = assembleText({page}, FrenchWords::system());
        // Three cuts are mended: "jar-" and "din", "ma-" and "tin.", "di-" and "sait-elle". The
        // third crosses no paragraph break, since row 9 is not indented.
        QCOMPARE(text.text, QStringLiteral("Le jardin\n"
                                           "Au bout du village, un jardin dormait. Mathilde y "
                                           "entrait chaque matin.\n"
                                           "« Bonjour, les poireaux ! » disait-elle en riant…"));
        // Each word has the default confidence of 95, so none may be reported.
        QVERIFY(text.doubts.isEmpty());
    }

    // Without indents, a short line ending a sentence ends its paragraph; a
    // paragraph goes on into the next column unless it ended a sentence.
    void paragraphsAcrossColumns() {
        // Row 2 stops at 500, far from the right edge at 1000, and ends a sentence, so the
        // paragraph closes there. Row 1 has a full stop only in its middle and closes nothing. "Le
        // voyage est" ends no sentence and goes on in the column at 1100, while "reviendront pas."
        // does end one, so the next block starts afresh.
        OcrPage page;
        page.blocks = {
            block({line("Les hirondelles se rassemblent", 0), line("sur les fils. Elles", 1),
                   line("s’envolent vers le sud.", 2, kLeft, 500), line("Le voyage est", 3)}),
            block({line("long et dangereux. Certains ne", 0, 1100, 2000),
                   line("reviendront pas.", 1, 1100, 1400)}),
            block({line("Comment font-elles ?", 3, 1100, 1500)}),
        };
        const ReadText text = assembleText({page}, FrenchWords::system());
        // The second column starts again at row 0, so lines sorted by height alone would mix the
        // two columns and fail here.
        QCOMPARE(text.text, QStringLiteral("Les hirondelles se rassemblent sur les fils. Elles "
                                           "s’envolent vers le sud.\n"
                                           "Le voyage est long et dangereux. Certains ne "
                                           "reviendront pas.\n"
                                           "Comment font-elles ?"));
    }

    // A photo with the facing page in view: the strip of its lines, cut at
    // the picture's edge, is not read, nor the page number and the fleck at
    // the foot; the title over the first paragraph stays its own.
    void facingPageLeftOut_data() {
        QTest::addColumn<int>("stripLeft");
        QTest::newRow("facing page on the left") << 0;
        QTest::newRow("facing page on the right") << 1300;
    }
    void facingPageLeftOut() {
        QFETCH(int, stripLeft);
        const int shift = stripLeft == 0 ? 300 : 0; // the page's text beside the strip
        auto at = [&](const QString& text, int row, int left, int right, int height = kHeight) {
            return line(text, row, left + shift, right + shift, height);
        };
        OcrPage page;
        page.blocks = {
            block({line("Jues,", 2, stripLeft, stripLeft + 110),
                   line("5 en-", 3, stripLeft, stripLeft + 110),
                   line("nt la", 4, stripLeft, stripLeft + 100)}),
            block({line("eaux", 6, stripLeft, stripLeft + 100),
                   line("lit le", 7, stripLeft, stripLeft + 110)}),
            block({at("La tempête sur le port", 0, 350, 750, 44)}),
            block({at("Depuis trois jours, le vent soufflait", 2, 160, kRight),
                   at("si fort que les bateaux restaient au", 3, kLeft, kRight),
                   at("quai.", 4, kLeft, 200)}),
            block({at("27", 12, 520, 560)}),
            block({at("a", 14, 300, 320, 10)}),
        };
        const ReadText text = assembleText({page}, FrenchWords::system());
        QCOMPARE(text.text, QStringLiteral("La tempête sur le port\n"
                                           "Depuis trois jours, le vent soufflait si fort que "
                                           "les bateaux restaient au quai."));
    }

    // A heading repeated at the top of each page is left out; so is a page
    // number alone at the foot. The paragraph cut by the page goes on.
    void runningHeadsOfSeveralPages() {
        // The head is 38 high, nearly as high as the body at 40, so its height says little; what
        // marks it is the same text at the top of both pages. The second page's first body line
        // starts at 100, without an indent, as the rest of a paragraph does.
        OcrPage first, second;
        first.blocks = {block({line("Histoires du bord de mer", 0, 300, 800, 38)}),
                        block({line("Le vent soufflait si fort que les", 3, 160),
                               line("bateaux restaient au", 4)}),
                        block({line("7", 9, 500, 520)})};
        second.blocks = {block({line("Histoires du bord de mer", 0, 300, 800, 38)}),
                         block({line("quai toute la journée.", 3, kLeft, 500)}),
                         block({line("8", 9, 500, 520)})};
        const ReadText text = assembleText({first, second}, FrenchWords::system());
        // The number 7 and the second head stand between "au" and "quai" in the input, so both
        // must be out of the way before the halves are joined.
        QCOMPARE(text.text, QStringLiteral("Le vent soufflait si fort que les bateaux restaient "
                                           "au quai toute la journée."));
    }

    // A centred title over two lines stays one paragraph; the text under a
    // title, its first line not indented, is a paragraph of its own.
    void centredTitles() {
        OcrPage page;
        page.blocks = {block({line("Le grand voyage des", 0, 350, 750),
                              line("hirondelles d'Afrique", 1, 340, 760),
                              line("Chaque automne, les hirondelles", 2),
                              line("s’envolent vers le sud.", 3, kLeft, 500)})};
        QCOMPARE(assembleText({page}, FrenchWords::system()).text,
                 QStringLiteral("Le grand voyage des hirondelles d’Afrique\n"
                                "Chaque automne, les hirondelles s’envolent vers le sud."));
    }

    // A line in bold without a final mark is a heading, in a block of its
    // own or not; words in bold inside a sentence are not.
    void boldHeadings_data() {
        QTest::addColumn<bool>("ownBlock");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("text");
        const QString text = "Il pleuvait.\nUne clé dans l’herbe\nUn jour, elle trouva une clé.";
        QTest::newRow("in the text's block") << false << "Il pleuvait."
                                             << "Une clé dans l’herbe" << text;
        QTest::newRow("a block of its own") << true << "Il pleuvait."
                                            << "Une clé dans l’herbe" << text;
        QTest::newRow("inside a sentence")
            << false << "Il pleuvait sur le"
            << "village entier."
            << "Il pleuvait sur le village entier. Un jour, elle trouva une clé.";
    }
    void boldHeadings() {
        QFETCH(bool, ownBlock);
        QFETCH(QString, first);
        QFETCH(QString, heading);
        QFETCH(QString, text);
        OcrLine bold = line(heading, 1);
        bold.bold = true;
        const QList<OcrLine> after{line("Un jour, elle trouva", 2),
                                   line("une clé.", 3, kLeft, 300)};
        OcrPage page;
        page.blocks = {block({line(first, 0)})};
        if (ownBlock) {
            page.blocks.append(block({bold}));
            page.blocks.append(block(after));
        } else {
            page.blocks.first().lines += QList<OcrLine>{bold} + after;
        }
        QCOMPARE(assembleText({page}, FrenchWords::system()).text, text);
    }

    // A block cut out of a paragraph after a sentence that fills its line
    // goes on with it; under an indent it is a new paragraph.
    void blockCutAfterASentence_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("text");
        QTest::newRow("at the margin")
            << kLeft << "Elle trouva une clé longue comme sa main. À quoi servait-elle ?";
        QTest::newRow("indented")
            << 160 << "Elle trouva une clé longue comme sa main.\nÀ quoi servait-elle ?";
    }
    void blockCutAfterASentence() {
        QFETCH(int, left);
        QFETCH(QString, text);
        OcrPage page;
        page.blocks = {
            block({line("Elle trouva une clé longue", 0, 160), line("comme sa main.", 1)}),
            block({line("À quoi servait-elle ?", 2, left, 600)})};
        QCOMPARE(assembleText({page}, FrenchWords::system()).text, text);
    }

    // Flecks and grain read as letters are no line of text; unsure French
    // words are.
    void flecksAreNoText_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<float>("confidence");
        QTest::addColumn<bool>("flecks");
        QTest::newRow("grain") << "4 | Ÿ : F. z RU T2: PT" << 40.0f << true;
        QTest::newRow("capitals in a shadow") << "TRE ERRRS REP ENTRE" << 30.0f << true;
        QTest::newRow("short French words") << "il y a un an, je le vis" << 40.0f << false;
        QTest::newRow("a sure line") << "RER APE TRES ON" << 90.0f << false;
    }
    void flecksAreNoText() {
        QFETCH(QString, words);
        QFETCH(float, confidence);
        QFETCH(bool, flecks);
        QCOMPARE(
            isFleckLine(line(words, 0, kLeft, kRight, kHeight, confidence), FrenchWords::system()),
            flecks);
    }

    // The top line of a page is kept unless something marks it as a running
    // head: a double-spaced page keeps its first line; a head in small
    // capitals, above a rule, or set apart more than the lines are, is left out.
    void topLineOfAPage_data() {
        QTest::addColumn<QList<OcrLine>>("lines");
        QTest::addColumn<QString>("text");
        QTest::newRow("double-spaced page")
            << QList<OcrLine>{line("Au bout du village, se cachait", 0), line("un jardin.", 2),
                              line("Mathilde y entrait.", 4, 160, 600)}
            << "Au bout du village, se cachait un jardin.\nMathilde y entrait.";
        QTest::newRow("small capitals")
            << QList<OcrLine>{line("HISTOIRES DU BORD DE MER", 0, 300, 800, 30),
                              line("Au bout du village, se cachait", 1), line("un jardin.", 2)}
            << "Au bout du village, se cachait un jardin.";
        QTest::newRow("above a rule")
            << QList<OcrLine>{line("Histoires du bord de mer", 0, 300, 800, 30),
                              line("Au bout du village, se cachait", 1), line("un jardin.", 2)}
            << "Au bout du village, se cachait un jardin.";
        QTest::newRow("set apart")
            << QList<OcrLine>{line("Histoires du bord de mer", 0, 300, 800, 30),
                              line("Au bout du village, se cachait", 2), line("un jardin.", 3)}
            << "Au bout du village, se cachait un jardin.";
    }
    void topLineOfAPage() {
        QFETCH(QList<OcrLine>, lines);
        QFETCH(QString, text);
        OcrPage page;
        page.blocks = {block(lines.mid(0, 1)), block(lines.mid(1))};
        if (QString(QTest::currentDataTag()) == QLatin1String("above a rule"))
            page.rules = {QRect(kLeft, 40, kRight - kLeft, 3)};
        QCOMPARE(assembleText({page}, FrenchWords::system()).text, text);
    }

    // A block taken for a picture is kept, all its words doubtful, when half
    // its words are French; otherwise it is left out.
    void blocksTakenForPictures_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("kept");
        QTest::newRow("French, a few misread") << "Le soir, sa grand-mère lui rcnta qe" << true;
        QTest::newRow("flecks read as letters") << "RAR Lt ##* ÉÉE mnnr" << false;
        QTest::newRow("half French") << "le chat Zrgl Mxp" << true;
    }
    void blocksTakenForPictures() {
        QFETCH(QString, words);
        QFETCH(bool, kept);
        OcrBlock picture = block({line(words, 0)});
        QCOMPARE(keepNonText(picture, FrenchWords::system()), kept);
        if (!kept)
            return;
        OcrPage page;
        page.blocks = {picture};
        const ReadText text = assembleText({page}, FrenchWords::system());
        QCOMPARE(text.doubts.size(), words.split(' ').size());
    }

    // Doubtful words are ranges of the final text, after joining and spacing.
    void doubtsAreRangesOfTheText() {
        OcrPage page;
        OcrLine first = line("«Le chat grim-", 0, 160);
        // Words count from 0: this is "grim-", and the next line lowers "«Le". The values 30, 40
        // and 50 must all count as doubtful, and the default 95 must not.
        first.words[2].confidence = 40;
        first.words[0].confidence = 30;
        OcrLine second = line("pa sur le toit!»", 1, kLeft, 600);
        second.words[3].confidence = 50;
        page.blocks = {block({first, second})};
        const ReadText text = assembleText({page}, FrenchWords::system());
        QCOMPARE(text.text, QStringLiteral("« Le chat grimpa sur le toit ! »"));
        QStringList doubted;
        // Start and length count characters of the final text, so mid() gives back the doubtful
        // word itself.
        for (const Doubt& d : text.doubts)
            doubted.append(text.text.mid(d.start, d.length));
        // Only "grim-" was doubtful, not "pa", yet the whole joined word is reported. The quotes
        // and the exclamation mark split from "«Le" and "toit!»" stay outside the ranges, and the
        // doubts come in the order of the text.
        QCOMPARE(doubted, (QStringList{"Le", "grimpa", "toit"}));
    }
};

// Nothing is drawn here, so no display or fonts are needed.
QTEST_GUILESS_MAIN(TestOcrText)
#include "tst_ocr_text.moc"
