/*
 * Checks the reading and writing of text files in Windows-1252 with CR LF line ends, and what is
 * left on disk when a write fails. The first tests compare exact bytes for lines, appends and
 * template copies. The later ones make writes fail, first through devices given a byte budget,
 * then on a small disk that is really full. In each failure the error must be raised and the
 * former content must still be there. Most tests share one temporary folder, so a file left by one
 * is visible to the next.
 */
#include "common/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/faildevice.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testfiles.h"

using namespace orvane;

class TestTextFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString p(const char* name) { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    // Rows pair raw bytes with the expected lines: CR LF, LF and CR each end one line, even mixed
    // in one file.
    void readingSplitsOnEveryLineEnd_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
        // A final line end does not open another line, so this gives the same two lines as the
        // "crlf" row.
        QTest::newRow("last line without end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("empty lines kept")
            << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
        // No bytes means no lines at all, not one empty line.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // CR LF counts once and the LF after it ends a second, empty line.
        QTest::newRow("cr then lf is one end")
            << QByteArray("a\r\n\nb") << QStringList{"a", "", "b"};
    }
    void readingSplitsOnEveryLineEnd() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QVERIFY(putBytes(p("r.txt"), bytes));
        QCOMPARE(readLines(p("r.txt")), lines);
    }

    void writingEndsEveryLineWithCrLf() {
        writeLines(p("w.txt"), {"un", "", "trois"});
        QCOMPARE(bytesOf(p("w.txt")), QByteArray("un\r\n\r\ntrois\r\n"));
        // An empty list still replaces the file, leaving it with zero bytes.
        writeLines(p("w.txt"), {});
        QCOMPARE(bytesOf(p("w.txt")), QByteArray());
    }

    void everyFrenchCharacterSurvivesWindows1252() {
        const QString french = QStringLiteral("àâäçéèêëîïôöùûüÿæœÀÂÄÇÉÈÊËÎÏÔÖÙÛÜŸÆŒ€’‘“”«»…–—°ñ");
        writeLines(p("fr.txt"), {french});
        const QByteArray bytes = bytesOf(p("fr.txt"));
        // The 2 is the CR LF that writeLines adds. In UTF-8 each of these letters would take two
        // bytes or more.
        QCOMPARE(bytes.size(), french.size() + 2);                         // one byte per character
        QCOMPARE(bytes.mid(bytes.indexOf('\x80'), 1), QByteArray("\x80")); // €
        QCOMPARE(readLines(p("fr.txt")), QStringList{french});
        QCOMPARE(encodeAnsi(QStringLiteral("œŒ€’«»")), QByteArray("\x9c\x8c\x80\x92\xab\xbb"));
    }

    void charactersOutsideTheCodePage() {
        // Plain text keeps what it can; a page writes a numeric reference.
        const QString text = QStringLiteral("a\u2192b \U0001F600 \u0153");
        // The emoji is two UTF-16 units in the QString but must give one "?", not two. "œ" has its
        // own byte, 9C.
        QCOMPARE(encodeAnsi(text), QByteArray("a?b ? \x9c"));
        // The reference holds the decimal code point, so U+2192 gives 8594, and the surrogate pair
        // is joined into 128512 first.
        QCOMPARE(toHtmlAnsiSafe(text), QStringLiteral("a&#8594;b &#128512; \u0153"));
        writeHtmlLines(p("page.html"), {text});
        QCOMPARE(bytesOf(p("page.html")), QByteArray("a&#8594;b &#128512; \x9c\r\n"));
    }

    void lineAtReadsMissingLinesAsEmpty() {
        const QStringList lines{"1", "2"};
        QCOMPARE(lineAt(lines, 1), QStringLiteral("1"));
        QCOMPARE(lineAt(lines, 3), QString());
        // Lines count from 1, so 0 is out of range too and reads as empty, like a line past the
        // end.
        QCOMPARE(lineAt(lines, 0), QString());
    }

    void appendAddsWholeLines() {
        // The folder is shared by the tests, and the first append must create the file itself.
        QFile::remove(p("a.txt"));
        appendLines(p("a.txt"), {"x;y"});
        appendLines(p("a.txt"), {"z"});
        QCOMPARE(bytesOf(p("a.txt")), QByteArray("x;y\r\nz\r\n"));
    }

    void templateTextCopy_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("copy");
        QTest::newRow("last line without end") << QByteArray("a{\n}") << QByteArray("a{\r\n}\r\n");
        // The text copy ends with CR LF even when the source is empty, whereas writeLines with no
        // lines writes nothing.
        QTest::newRow("empty source") << QByteArray() << QByteArray("\r\n");
        QTest::newRow("windows-1252 kept")
            << QByteArray("caf\xe9\r\n") << QByteArray("caf\xe9\r\n");
    }
    void templateTextCopy() {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, copy);
        QVERIFY(putBytes(p("src.css"), source));
        copyTemplateText(p("src.css"), p("dst.css"));
        QCOMPARE(bytesOf(p("dst.css")), copy);
    }

    // Pictures must be copied byte for byte, without the line end changes of copyTemplateText.
    void templateByteCopyIsExact() {
        QByteArray jpeg;
        // Since 7 is odd, i * 7 runs through all 256 byte values within 256 steps, so zero, CR and
        // LF are all in the data.
        for (int i = 0; i < 1000; ++i)
            jpeg.append(char(i * 7));
        QVERIFY(putBytes(p("fond.jpg"), jpeg));
        // The target starts longer than the source, 5000 bytes against 1000, so an old tail left
        // behind would show.
        QVERIFY(putBytes(p("old.jpg"), QByteArray(5000, 'x')));
        copyTemplateBytes(p("fond.jpg"), p("old.jpg"));
        QCOMPARE(bytesOf(p("old.jpg")), jpeg);
    }

    void failuresRaiseFrenchErrorsAndKeepTheOldFile() {
        QVERIFY_THROWS_EXCEPTION(FileError, readLines(p("absent.txt")));
        QVERIFY_THROWS_EXCEPTION(FileError, copyTemplateText(p("absent.txt"), p("x.txt")));
        // A missing source must be noticed before the target is created.
        QVERIFY(!QFile::exists(p("x.txt")));
        // Here an absent file is an ordinary case and gives an empty list.
        QVERIFY(readLinesIfExists(p("absent.txt")).isEmpty());
        try {
            writeLines(p("no/such/folder/f.txt"), {"x"});
            // Reached only if writeLines succeeds, and fails the test, since the catch block alone
            // would let a missing error pass.
            QFAIL("no error");
        } catch (const FileError& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Impossible")));
        }
        // A whole rewrite never leaves a temporary file beside the target.
        writeLines(p("keep.txt"), {"ancien"});
        writeLines(p("keep.txt"), {"nouveau"});
        // The pattern's final "*" would also match a temporary file named after the target with a
        // suffix.
        QCOMPARE(QDir(dir.path()).entryList({"keep.txt*"}, QDir::Files | QDir::Hidden),
                 QStringList{"keep.txt"});
    }

    void writesThatFailLoseNothing_data() {
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("existed");
        // The text is 28 bytes, 16 for the first line and 12 for the second, so the third budget
        // is 27.
        const qint64 size = QByteArray("nouvelle ligne\r\nencore une\r\n").size();
        QTest::newRow("nothing goes through") << qint64(0) << true;
        QTest::newRow("cut inside a line") << qint64(5) << true;
        QTest::newRow("all but the last byte") << size - 1 << true;
        QTest::newRow("new file cut") << qint64(5) << false;
    }
    void writesThatFailLoseNothing() {
        QFETCH(qint64, budget);
        QFETCH(bool, existed);
        const QByteArray old = "ancienne ligne\r\n";
        const QByteArray added = "nouvelle ligne\r\nencore une\r\n";
        // A folder of its own makes the file count below exact.
        QTemporaryDir here;
        const QString path = here.filePath(QStringLiteral("ListeImages.txt"));
        if (existed)
            QVERIFY(putBytes(path, old));
        // For a new file, bytesOf must report "<missing>" afterwards, which tells an absent file
        // from an empty one.
        const QByteArray before = existed ? old : QByteArray("<missing>");

        // A whole rewrite is cancelled: the old file stays, nothing beside it.
        FailingDevice<QSaveFile> save(path);
        save.failAfter(budget);
        QVERIFY_THROWS_EXCEPTION(FileError, saveWholeTo(save, added));
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden).size(), existed ? 1 : 0);

        // An append is cut back to the old size, or removed when it made the file.
        FailingDevice<QFile> append(path);
        append.failAfter(budget);
        try {
            // With a budget of 5, "nouve" may already be in the file when the error comes, and
            // must be taken out again.
            appendWholeTo(append, added);
            QFAIL("no error");
        } catch (const FileError& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Impossible d'écrire le fichier")));
        }
        QCOMPARE(bytesOf(path), before);
    }

    void fullDiskKeepsTheOldFile() {
        SmallDisk disk;
        // Without the small disk the test is skipped with its reason, not failed.
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.skipReason()));
        const QString sheet = disk.path() + QStringLiteral("style.css");
        const QString undo = disk.path() + QStringLiteral("TexteAlire_copie.html");
        const QString source = disk.path() + QStringLiteral("page.html");
        const QByteArray sheetBytes = "ligne 1\r\nligne 2\r\n";
        const QByteArray undoBytes = "ancienne page\r\n";
        QVERIFY(putBytes(sheet, sheetBytes));
        QVERIFY(putBytes(undo, undoBytes));
        QVERIFY(putBytes(source, "nouvelle page, plus longue\r\n"));
        // The three files must exist before this point, as no room is left to create them
        // afterwards.
        disk.fill();

        QVERIFY_THROWS_EXCEPTION(FileError, writeLines(sheet, {"ligne 1", "ligne 2 changée"}));
        QCOMPARE(bytesOf(sheet), sheetBytes);
        QVERIFY_THROWS_EXCEPTION(FileError, copyOver(source, undo));
        QCOMPARE(bytesOf(undo), undoBytes);
        // Still just the sheet, the undo copy and the source: neither failed write left a partial
        // file.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files).size(), 3);

        // Once there is room again, the same write goes through.
        disk.release();
        writeLines(sheet, {"ligne 1", "ligne 2 changée"});
        QCOMPARE(readLines(sheet).last(), QStringLiteral("ligne 2 changée"));
    }

    void fullDiskAppendIsWholeOrAbsent() {
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.skipReason()));
        const QString register_ = disk.path() + QStringLiteral("ListeLecteurs.txt");
        // The register's last block keeps ten bytes free: the append starts
        // there and runs out of room in the middle of its line.
        const QByteArray registerBytes = QByteArray(4096 - 12, 'a') + "\r\n";
        // The file is 4086 bytes long: 4084 letters and the CR LF.
        QVERIFY(putBytes(register_, registerBytes));
        disk.fill();

        // The line takes 25 bytes with its CR LF, more than the ten left in the block.
        QVERIFY_THROWS_EXCEPTION(FileError, appendLines(register_, {"Martin;Lea;CM1;lea@x.fr"}));
        QCOMPARE(bytesOf(register_), registerBytes);

        disk.release();
        appendLines(register_, {"Martin;Lea;CM1;lea@x.fr"});
        // The new line follows the old content directly, so nothing of the failed attempt stands
        // between them.
        QCOMPARE(bytesOf(register_), registerBytes + "Martin;Lea;CM1;lea@x.fr\r\n");
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
