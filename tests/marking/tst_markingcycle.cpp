/*
 * Runs applyMarking and removeMarking on real files in temporary folders and checks what they
 * leave behind: the page, the undo copy, the work file and the list of style lines. A test starts
 * from an unmarked page, puts one or more markings on or takes one off, then reads the files back
 * from disk. Expected marked pages come from the oracle or are written out by hand. The failure
 * tests record the state first, provoke the exception and demand the same state afterwards. Each
 * test makes its own folder, so none depends on what another left.
 */
#include "common/textfile.h"
#include "maitre/marking/markingcycle.h"
#include "tests/marking/oracle/oracle_marking.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/smalldisk.h"
#include "tests/support/testfiles.h"

using namespace orvane;

namespace {

const QStringList kPage{
    u"<html>"_qs,     u"<!--DEBUT-->"_qs, u"<img src=\"l.jpg\">"_qs, u"Le petit chat.<br>"_qs,
    u"<!--FIN-->"_qs, u"</html>"_qs};

// The folder of one test, deleted with its QTemporaryDir. Members are initialised in the order
// declared, so dir must stay before cheminW and cheminW before pagePath. The 71 style lines all
// differ, so a write to the wrong line shows up.
struct Folder {
    QTemporaryDir dir;
    QString cheminW = dir.path() + u"/"_qs;
    QString pagePath = cheminW + u"Texte.html"_qs;
    QStringList css;
    Folder() {
        for (int i = 1; i <= 71; ++i)
            css.append(u"ligne %1"_qs.arg(i));
        writeLines(pagePath, kPage);
    }
    QString file(const QString& name) const { return cheminW + name; }
    QStringList page() const { return readLines(pagePath); }
    QStringList copy() const { return readLines(file(kUndoPageName)); }
    // n counts from 1, like the line numbers in the tests: line(47) reads css[46].
    QString line(int n) const { return css.at(n - 1); }
};

} // namespace

// Qt Test runs the private slots in the order declared; a slot named with _data is no test but
// fills the rows for the slot of the same name.
class TestMarkingCycle : public QObject {
    Q_OBJECT

private slots:
    void catalogueRows();
    void applyThenRemove_data();
    void applyThenRemove();
    void twoAppliesKeepFirstAsCopy();
    void removeWithoutCopy();
    void otherMarkingUndoneFirst();
    void emptySoundPutsCopyBack();
    void refusedPageChangesNothing();
    void unwritableWorkFileMovesNothing();
    void pageOutsideFolderAndHtmlReferences();
    void pageOnAnotherFileSystem();
    void fullDiskLeavesPageAndCopy();
};

// The catalogue's one-sided undoing, and each
// page marking found again under its tool name.
void TestMarkingCycle::catalogueRows() {
    using enum Marking;
    QVERIFY(undoes(SentenceColours, SyllableDashes) && undoes(SentenceColours, SilentLetters));
    QVERIFY(!undoes(SyllableDashes, SentenceColours) && !undoes(SilentLetters, SentenceColours));
    QVERIFY(!undoes(SyllableColours, SentenceColours) && !undoes(SentenceColours, SyllableColours));
    for (const MarkingRow& row : kMarkings) {
        QVERIFY(undoes(SoundColours, row.marking));
        QCOMPARE(undoes(row.marking, SoundColours), row.marking != Sound);
        QVERIFY(!undoes(Sound, row.marking));
        Marking named = SoundColours;
        std::string sound;
        // A marking that takes a sound is looked up with the sound at the end of its name, so "ou"
        // is added for that row alone.
        const std::string name =
            std::string(row.toolName) + (row.input == MarkingInput::SoundText ? "ou" : "");
        // The lookup must succeed exactly for the markings that byteEngineMarking accepts; named
        // is compared only in that case.
        QCOMPARE(byteengine::markingNamed(name, named, sound), byteEngineMarking(row.marking));
        if (byteEngineMarking(row.marking))
            QCOMPARE(int(named), int(row.marking));
    }
}

void TestMarkingCycle::applyThenRemove_data() {
    QTest::addColumn<int>("marking");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("value");
    QTest::newRow("syllabes couleurs") << int(Marking::SyllableColours) << 48 << u"/*SYLLABE*/"_qs;
    QTest::newRow("syllabes tirets") << int(Marking::SyllableDashes) << 47 << u"/*TIRET*/"_qs;
    QTest::newRow("lettres muettes") << int(Marking::SilentLetters) << 47 << u"/*MUET*/"_qs;
    QTest::newRow("phrases couleurs") << int(Marking::SentenceColours) << 48 << u"/*PHRASE*/"_qs;
    QTest::newRow("son") << int(Marking::Sound) << 48 << u"/*PHONEME*/"_qs;
}

void TestMarkingCycle::applyThenRemove() {
    QFETCH(int, marking);
    QFETCH(int, line);
    QFETCH(QString, value);
    const Marking m = Marking(marking);
    Folder f;
    const QStringList before = f.page();

    applyMarking(f.cheminW, f.pagePath, kPage, m, f.css, false, u"ch"_qs);
    QCOMPARE(f.page(), oracle::buildPage(m, kPage, u"ch"_qs));
    QVERIFY(f.page() != before);
    QCOMPARE(f.copy(), before);
    QVERIFY(!QFile::exists(f.file(kWorkPageName)));
    QCOMPARE(f.css.size(), 71);
    QCOMPARE(f.line(line), value);
    QCOMPARE(f.line(55), u"/*FIN*/"_qs);
    QCOMPARE(f.line(line == 47 ? 48 : 47), u"ligne %1"_qs.arg(line == 47 ? 48 : 47));

    removeMarking(f.cheminW, f.pagePath, m, f.css);
    QCOMPARE(f.page(), before);
    QVERIFY(!QFile::exists(f.file(kUndoPageName)));
    // Removing empties the line and does not bring "ligne 47" or "ligne 48" back; the list keeps
    // its 71 entries, so later lines do not move.
    QCOMPARE(f.line(line), QString());
    QCOMPARE(f.line(55), u"/*FIN*/"_qs);
    QCOMPARE(f.css.size(), 71);
}

void TestMarkingCycle::twoAppliesKeepFirstAsCopy() {
    Folder f;
    applyMarking(f.cheminW, f.pagePath, kPage, Marking::Sound, f.css, false, u"c"_qs);
    const QStringList first = f.page();
    // The new page is built from kPage again, so the tags around "c" are not in it. The copy is
    // the page that stood on disk, which here is already marked.
    applyMarking(f.cheminW, f.pagePath, kPage, Marking::Sound, f.css, false, u"ch"_qs);
    QCOMPARE(f.copy(), first);
    QCOMPARE(f.page(), oracle::soundEmphasisPage(kPage, u"ch"_qs));
}

void TestMarkingCycle::removeWithoutCopy() {
    Folder f;
    removeMarking(f.cheminW, f.pagePath, Marking::SyllableDashes, f.css);
    QCOMPARE(f.page(), kPage);
    QCOMPARE(f.line(47), QString());
    QCOMPARE(f.line(55), u"/*FIN*/"_qs);
    QVERIFY(!restoreCopy(f.cheminW, f.pagePath));
    QCOMPARE(f.page(), kPage);
}

void TestMarkingCycle::otherMarkingUndoneFirst() {
    // Dashes on, then syllables in colour: the page carries colours only and
    // the undo copy holds the page without any marking.
    Folder f;
    applyMarking(f.cheminW, f.pagePath, kPage, Marking::SyllableDashes, f.css);
    QCOMPARE(f.line(47), u"/*TIRET*/"_qs);
    // The last argument asks for the marking in place to be undone first. Without it the copy
    // would be the page with dashes, as in twoAppliesKeepFirstAsCopy.
    applyMarking(f.cheminW, f.pagePath, kPage, Marking::SyllableColours, f.css, true);
    QCOMPARE(f.page(), oracle::wordMarkedPage(kPage, WordMarking::SyllableColours));
    QCOMPARE(f.copy(), kPage);
    QCOMPARE(f.line(47), QString());
    QCOMPARE(f.line(48), u"/*SYLLABE*/"_qs);

    // Silent letters over sentences empties line 48.
    applyMarking(f.cheminW, f.pagePath, kPage, Marking::SilentLetters, f.css, true);
    QCOMPARE(f.line(47), u"/*MUET*/"_qs);
    QCOMPARE(f.line(48), QString());
    QCOMPARE(f.copy(), kPage);
}

void TestMarkingCycle::emptySoundPutsCopyBack() {
    Folder f;
    applyMarking(f.cheminW, f.pagePath, kPage, Marking::SyllableColours, f.css);
    applyMarking(f.cheminW, f.pagePath, kPage, Marking::Sound, f.css, false, QString());
    // The copy (the unmarked page) went back, then the page was rebuilt and
    // that page became the copy again.
    QCOMPARE(f.page(), oracle::soundEmphasisPage(kPage, QString()));
    // Had the copy not gone back first, the page with syllable colours would stand here.
    QCOMPARE(f.copy(), kPage);
    QCOMPARE(f.line(48), u"/*PHONEME*/"_qs);
}

void TestMarkingCycle::refusedPageChangesNothing() {
    Folder f;
    applyMarking(f.cheminW, f.pagePath, kPage, Marking::SyllableDashes, f.css);
    const QStringList shown = f.page();
    const QStringList css = f.css;
    // The first four lines stop just before the end marker, so the text has no end and the page
    // must be refused.
    const QStringList noEnd = kPage.mid(0, 4);
    for (Marking m : {Marking::SyllableColours, Marking::SilentLetters, Marking::SentenceColours,
                      Marking::Sound}) {
        // Both the true and the empty sound make applyMarking put the copy back. The refusal has
        // to come before that step, or the shown page would lose its dashes and the copy would be
        // gone.
        QVERIFY_THROWS_EXCEPTION(
            PageError, applyMarking(f.cheminW, f.pagePath, noEnd, m, f.css, true, QString()));
        QCOMPARE(f.page(), shown);
        QCOMPARE(f.copy(), kPage);
        QCOMPARE(f.css, css);
        QVERIFY(!QFile::exists(f.file(kWorkPageName)));
    }
}

void TestMarkingCycle::unwritableWorkFileMovesNothing() {
    Folder f;
    const QStringList css = f.css;
    const QString absent = f.cheminW + u"absent/"_qs; // no such folder
    QVERIFY_THROWS_EXCEPTION(
        FileError, applyMarking(absent, f.pagePath, kPage, Marking::SyllableDashes, f.css));
    QCOMPARE(f.page(), kPage);
    // A style line written before the failure would announce a marking that the page does not
    // have.
    QCOMPARE(f.css, css);
}

void TestMarkingCycle::pageOutsideFolderAndHtmlReferences() {
    Folder f;
    QTemporaryDir elsewhere;
    const QString pagePath = elsewhere.path() + u"/Autre.html"_qs;
    QStringList lines = kPage;
    lines[3] = u"flèche \u2192 ou<br>"_qs;
    writeLines(pagePath, lines);
    applyMarking(f.cheminW, pagePath, lines, Marking::Sound, f.css, false, u"ou"_qs);
    QFile file(pagePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes on disk are checked: è is one Windows-1252 byte and U+2192 becomes its decimal
    // reference, 8594. The literal is split after \xE8 because a hex escape also takes the hex
    // digits behind it, and the c of "che" is one.
    QVERIFY(file.readAll().contains("fl\xE8"
                                    "che &#8594; <FONT color=\"red\"><B>ou</B></FONT><br>\r\n"));
    QVERIFY(QFile::exists(f.file(kUndoPageName)));
    QVERIFY(QFile::exists(f.pagePath)); // the pupil folder's own page is untouched
}

void TestMarkingCycle::pageOnAnotherFileSystem() {
    // No rename crosses file systems: the page is then replaced through a
    // temporary file beside it, and the work file does not stay behind.
    QTemporaryDir memory(u"/dev/shm/orvane-XXXXXX"_qs);
    if (!memory.isValid())
        QSKIP("pas de /dev/shm où mettre la page");
    Folder f;
    const QString pagePath = memory.path() + u"/Autre.html"_qs;
    writeLines(pagePath, kPage);
    applyMarking(f.cheminW, pagePath, kPage, Marking::SyllableDashes, f.css);
    QCOMPARE(readLines(pagePath), oracle::buildPage(Marking::SyllableDashes, kPage, QString()));
    QCOMPARE(f.copy(), kPage);
    QVERIFY(!QFile::exists(f.file(kWorkPageName)));
    removeMarking(f.cheminW, pagePath, Marking::SyllableDashes, f.css);
    QCOMPARE(readLines(pagePath), kPage);
    QVERIFY(!QFile::exists(f.file(kUndoPageName)));
}

void TestMarkingCycle::fullDiskLeavesPageAndCopy() {
    SmallDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    // Names are joined straight to disk.path(), which therefore has to end with a slash; Folder
    // adds that slash itself.
    const QString pagePath = disk.path() + u"Texte.html"_qs;
    QStringList css;
    for (int i = 1; i <= 71; ++i)
        css.append(QString());
    writeLines(pagePath, kPage);
    applyMarking(disk.path(), pagePath, kPage, Marking::SyllableDashes, css);
    // Taken after the first marking and before the disk is filled, this is the state that the
    // failing call must leave, byte for byte.
    const QByteArray page = bytesOf(pagePath);
    const QByteArray copy = bytesOf(disk.path() + kUndoPageName);
    const QStringList cssBefore = css;
    disk.fill();

    QVERIFY_THROWS_EXCEPTION(
        FileError, applyMarking(disk.path(), pagePath, kPage, Marking::SyllableColours, css, true));
    QCOMPARE(bytesOf(pagePath), page);
    QCOMPARE(bytesOf(disk.path() + kUndoPageName), copy);
    QCOMPARE(css, cssBefore);
}

QTEST_GUILESS_MAIN(TestMarkingCycle)
#include "tst_markingcycle.moc"
