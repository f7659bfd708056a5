// The word markings by pronunciation on whole pages: what they write for a
// text line, the line laid out as the letter rules lay it out, the mode's
// comment line in the head, the marker line of the style sheet, and
// Orvane_Marquage writing the same bytes as the editor.
#include "common/textfile.h"
#include "maitre/marking/markingcycle.h"
#include "maitre/marking/spokenmarkings.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane;

namespace {

// Mode 0, with neither flag set, is what the tests below pass to get the letter rules. The oral
// mode is the pronunciation flag with a second one added, never the second flag alone.
constexpr MarkingModes kWritten = kByPronunciation;
constexpr MarkingModes kOral = kByPronunciation | kOralSyllables;

// A page as the import saves it, in Windows-1252 with CR LF, around the
// text lines given in UTF-8.
QByteArray page(const QStringList& text, const QStringList& head = {}) {
    // The head lines go between <html> and the <!--DEBUT--> marker, and one image line follows the
    // marker, so the text starts two lines after it. markedLine counts on that distance.
    QStringList lines = QStringList{QStringLiteral("<html>")} + head;
    lines << QStringLiteral("<!--DEBUT-->") << QStringLiteral("<img src=\"a.jpg\"><br>") << text
          << QStringLiteral("x<br>") << QStringLiteral("y<br>") << QStringLiteral("<!--FIN-->")
          << QStringLiteral("</html>");
    // join puts CR LF between the lines only, so the last line needs its own.
    return encodeAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Works on bytes in memory, with no file, so the result can be compared byte for byte with what
// the tool prints.
QByteArray marked(Marking m, MarkingModes modes, const QByteArray& bytes) {
    return markedPageBytes(m, bytes, MarkingArgument{QString(), {}, modes});
}

QStringList markedLines(Marking m, MarkingModes modes, const QStringList& text) {
    return splitLines(decodeAnsi(marked(m, modes, page(text))));
}

// The text line of a page of one line, marked.
QString markedLine(Marking m, MarkingModes modes, const QString& line) {
    const QStringList lines = markedLines(m, modes, {line});
    // The marker is looked up because marking by pronunciation adds a comment line to the head,
    // which moves the text down by one line compared with the letter rules.
    const qsizetype start = lines.indexOf(QStringLiteral("<!--DEBUT-->"));
    // start + 1 is the image line and start + 2 the text. value() gives an empty string past the
    // end, so a page cut short fails the comparison instead of stopping the program.
    return lines.value(start + 2);
}

// A line without its colour elements or dashes: what is left is its layout.
QString layout(QString line) {
    // Matches capital FONT only, opening or closing, so the other tags of the page stay in the
    // layout and are compared.
    static const QRegularExpression fonts(QStringLiteral("</?FONT[^>]*>"));
    // The text's own dashes go too: "dit-il" becomes "ditil" just as "cha-t" becomes "chat". Both
    // sides of a comparison must therefore pass through here.
    return line.remove(fonts).remove(QLatin1Char('-'));
}

} // namespace

// The slots share no state: each builds its own page. Qt Test runs a slot named with _data first,
// then the slot of the same name once for each row.
class TestSpokenMarkings : public QObject {
    Q_OBJECT
private slots:
    void writtenLines_data() {
        // The marking and its modes travel as plain ints, and writtenLines casts them back.
        QTest::addColumn<int>("marking");
        QTest::addColumn<int>("modes");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("written");
        const int colours = int(Marking::SyllableColours), dashes = int(Marking::SyllableDashes),
                  silent = int(Marking::SilentLetters);
        // The dash stands before the silent ending, and a sounded final consonant gets none: "sac"
        // and "avec" stay whole. The expected lines of this table start with a space that the
        // input lacks.
        QTest::newRow("silent endings")
            << silent << int(kWritten) << "Ils jouent au grand chat. Il a un sac avec lui.<br>"
            << " Il-s jou-ent au gran-d cha-t. Il a un sac avec lui.<br>";
        QTest::newRow("eau, gn: no cut inside")
            << dashes << int(kWritten) << "Le bateau, le chapeau et la montagne.<br>"
            << " Le ba-teau, le cha-peau et la mon-ta-gne.<br>";
        QTest::newRow("written mute syllable")
            << dashes << int(kWritten) << "La table de l'école ; ils chantent.<br>"
            << " La ta-ble de l'é-co-le ; ils chan-tent.<br>";
        // The same sentence as the row above, so that only the mode differs: "ta-ble" becomes
        // "table", "é-co-le" becomes "é-cole" and "chan-tent" becomes "chantent".
        QTest::newRow("oral syllables")
            << dashes << int(kOral) << "La table de l'école ; ils chantent.<br>"
            << " La table de l'é-cole ; ils chantent.<br>";
        // The same word before a full stop, a comma, a colon and a tag: the mark stays attached
        // and doesn't change the cut.
        QTest::newRow("a word cut alike before a mark")
            << dashes << int(kWritten) << "Un courant. Un courant, un courant: courant<br>"
            << " Un cou-rant. Un cou-rant, un cou-rant: cou-rant<br>";
        // The colours start again at red with each word: "ba" is red and "teau" green, then "dort"
        // is red. The full stop lies inside the last syllable's element, the spaces outside.
        QTest::newRow("colours, as the letter rules colour")
            << colours << int(kWritten) << "Le bateau dort.<br>"
            << " <FONT color=\"red\">Le</FONT> <FONT color=\"red\">ba</FONT><FONT "
               "color=\"green\">teau</FONT> <FONT color=\"red\">dort.</FONT><br>";
        // A hyphen doesn't restart the colours: they run red, green, blue through the three parts,
        // and each hyphen takes the colour of the part before it.
        QTest::newRow("hyphenated parts in colours")
            << colours << int(kWritten) << "arc-en-ciel<br>"
            << " <FONT color=\"red\">arc-</FONT><FONT color=\"green\">en-</FONT><FONT "
               "color=\"blue\">ciel</FONT><br>";
        QTest::newRow("silent letters ignore the oral syllables")
            << silent << int(kOral) << "Le chat.<br>"
            << " Le cha-t.<br>";
    }
    void writtenLines() {
        QFETCH(int, marking);
        QFETCH(int, modes);
        QFETCH(QString, line);
        QFETCH(QString, written);
        QCOMPARE(markedLine(Marking(marking), MarkingModes(modes), line), written);
    }

    // Spaces, tags, references and the marks "!", ";", "?" come out where
    // the letter rules put them.
    void layoutOfTheLetterRules_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("marks") << "Oui!Non ; a , b ,c « Viens ! » dit-il.<br>";
        QTest::newRow("tags") << "<b>Le</b>chat  <i> le</i>  bateau <br>";
        // Mixes whole references with a bare "&x". &#321; and &#378; name letters that
        // Windows-1252 lacks, so they can't be written back as plain characters.
        QTest::newRow("references") << "x &lt; y &x y&amp;z caf&#233; &#321;&#243;d&#378;<br>";
        QTest::newRow("blanks") << "  \tLe\tpetit   chat  ";
        QTest::newRow("marks alone") << "chat.<br> . :: -- - pe-tit";
    }
    void layoutOfTheLetterRules() {
        QFETCH(QString, line);
        // The expected side is computed with mode 0, not written out. The two rule sets may cut a
        // word differently, so only what layout leaves is compared.
        for (Marking m :
             {Marking::SyllableColours, Marking::SyllableDashes, Marking::SilentLetters})
            QCOMPARE(layout(markedLine(m, kWritten, line)), layout(markedLine(m, 0, line)));
    }

    void modeCommentInTheHead() {
        const QStringList text{QStringLiteral("Le chat.<br>")};
        const QStringList older{QStringLiteral("<!--SYLLABES PRONONCIATION ORALES-->")};
        const QStringList oral = markedLines(Marking::SyllableDashes, kOral, text);
        // Taking three lines also shows that nothing else was put in the head.
        QCOMPARE(oral.mid(0, 3),
                 QStringList({QStringLiteral("<html>"),
                              QStringLiteral("<!--SYLLABES PRONONCIATION ORALES-->"),
                              QStringLiteral("<!--DEBUT-->")}));
        // A page marked again records its new mode only.
        const QStringList again =
            splitLines(decodeAnsi(marked(Marking::SilentLetters, kOral, page(text, older))));
        // If the older comment had stayed, <!--DEBUT--> would no longer be third. The oral flag
        // was passed, yet the comment for silent letters doesn't record it.
        QCOMPARE(again.mid(0, 3), QStringList({QStringLiteral("<html>"),
                                               QStringLiteral("<!--MUETTES PRONONCIATION-->"),
                                               QStringLiteral("<!--DEBUT-->")}));
        // The letter rules write no comment: their pages stay as they were.
        QVERIFY(!marked(Marking::SyllableDashes, 0, page(text)).contains("PRONONCIATION"));

        // The same object is read into twice, so the second call must also clear the oral flag
        // left by the first.
        spokenmarking::RecordedMode recorded;
        QVERIFY(spokenmarking::readModeComment("  <!--SYLLABES PRONONCIATION ORALES-->", recorded));
        QCOMPARE(recorded.modes, kOral);
        QVERIFY(!recorded.silentLetters);
        QVERIFY(spokenmarking::readModeComment("<!--MUETTES PRONONCIATION-->", recorded));
        QVERIFY(recorded.silentLetters && recorded.modes == kWritten);
        // Near misses are refused: a comment without the mode word, silent letters with ORALES,
        // and extra text after a valid comment.
        for (const char* other :
             {"<!--DEBUT-->", "<!--SYLLABES-->", "<!--MUETTES PRONONCIATION ORALES-->",
              "<!--SYLLABES PRONONCIATION ORALES X-->", "<!---->"})
            QVERIFY2(!spokenmarking::readModeComment(other, recorded), other);
    }

    // The marking cycle records « Lettres muettes » by pronunciation as the
    // letter rules' on line 47, and puts the page back in one undo.
    void cycleRecordsTheMarking() {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString path = folder + QStringLiteral("p.html");
        const QStringList text{QStringLiteral("Ils jouent.<br>")};
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(page(text));
        // Closing writes out the buffered bytes before applyMarking works on the path.
        f.close();
        // These lines serve twice: as the page handed to applyMarking, and as what the file must
        // hold again after the undo.
        const QStringList lines = splitLines(decodeAnsi(page(text)));
        QStringList css;
        applyMarking(folder, path, lines, Marking::SilentLetters, css, false,
                     MarkingArgument{QString(), {}, kOral});
        QCOMPARE(css.value(46), QStringLiteral("/*MUET*/"));
        QVERIFY(readLines(path).contains(QStringLiteral(" Il-s jou-ent.<br>")));
        removeMarking(folder, path, Marking::SilentLetters, css);
        QCOMPARE(readLines(path), lines);
        // value() gives an empty string for a blanked line and for a list that is too short, so
        // either passes.
        QCOMPARE(css.value(46), QString());
    }

    void toolWritesTheEditorsBytes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.html"));
        // The head already holds a mode comment, so its replacement is compared as well.
        const QByteArray bytes =
            page({QStringLiteral("Le petit chat dort, dehors. Ils jouent au bateau !<br>"),
                  QStringLiteral("« Viens ! » dit-il. L'arc-en-ciel &amp; le théâtre ; grand.<br>"),
                  QStringLiteral("<b>La table</b> de l'école, ils chantent : pays, lion.")},
                 {QStringLiteral("<!--SYLLABES PRONONCIATION-->")});
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const std::pair<Marking, const char*> markings[] = {
            {Marking::SyllableColours, "syllabes-couleurs"},
            {Marking::SyllableDashes, "syllabes-tirets"},
            {Marking::SilentLetters, "lettres-muettes"}};
        for (const auto& [m, name] : markings) {
            // All six runs read the same file and are checked against the same starting bytes, so
            // the tool has to print its result and leave the file as it is.
            for (const bool oral : {false, true}) {
                QStringList args{QStringLiteral("page"), QString::fromLatin1(name), path,
                                 QStringLiteral("--prononciation")};
                if (oral)
                    args << QStringLiteral("--orales");
                QProcess tool;
                tool.start(QStringLiteral(ORVANE_MARQUAGE), args);
                // The exit code and the full output can be relied on only once the process has
                // ended.
                QVERIFY(tool.waitForFinished(30000));
                QCOMPARE(tool.exitCode(), 0);
                QCOMPARE(tool.readAllStandardOutput(), marked(m, oral ? kOral : kWritten, bytes));
            }
        }
        // Other markings, or other options, have no such mode.
        for (const QStringList& args :
             {QStringList{QStringLiteral("page"), QStringLiteral("phrases-couleurs"), path,
                          QStringLiteral("--prononciation")},
              QStringList{QStringLiteral("page"), QStringLiteral("syllabes-tirets"), path,
                          QStringLiteral("--orales")},
              QStringList{QStringLiteral("page"), QStringLiteral("syllabes-tirets"), path,
                          QStringLiteral("--prononciation"), QStringLiteral("--x")}}) {
            QProcess tool;
            tool.start(QStringLiteral(ORVANE_MARQUAGE), args);
            QVERIFY(tool.waitForFinished(30000));
            // Exit code 2 with nothing printed is the refusal. The cases are a marking without
            // this mode, --orales without --prononciation, and an unknown option.
            QCOMPARE(tool.exitCode(), 2);
            QVERIFY(tool.readAllStandardOutput().isEmpty());
        }
    }

    // A page without its markers is refused, in French, as the letter rules refuse it.
    void pageWithoutMarkers() {
        const QByteArray bytes = encodeAnsi(QStringLiteral("<html>\r\nLe chat\r\n"));
        // The refusal is an exception, so marked returns no bytes at all.
        QVERIFY_THROWS_EXCEPTION(PageError, marked(Marking::SyllableDashes, kWritten, bytes));
    }
};

// Runs on a core application without a window system, which is enough for files and processes.
QTEST_GUILESS_MAIN(TestSpokenMarkings)
#include "tst_spokenmarkings.moc"
