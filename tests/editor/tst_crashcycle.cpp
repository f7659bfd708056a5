// kill -9 at random moments of the marking cycle and the highlight rewrite:
// the page, the undo copy and the style sheet must each be whole, old or new,
// never missing or cut.

#include "common/textfile.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/marking/marking.h"
#include "maitre/marking/markingcycle.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "tests/support/testfiles.h"

using namespace orvane;

namespace {

// A small page with what the rewrites act on: the highlight span, the two text markers, several
// sentences, accented letters for the ANSI encoding, and words with "ch" for the sound marking.
const QStringList kPageLines{
    u"<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"_qs,
    u"\t\t\t<p> <span style=\"background-color:#ffffff;\" >"_qs,
    u"<!--DEBUT-->"_qs,
    u"<img src=\"chat.jpg\"  width=\"70\" height= \"70\">"_qs,
    u"Le petit chat dort, près de la cheminée.<br>"_qs,
    u"Il rêve : une souris ! Où est-elle ?<br>"_qs,
    u"<!--FIN-->"_qs,
    u"</span></p></body></html>"_qs};

// Takes the lines by value, so the caller's page stays as it was, and swaps just the highlight
// line for its on or off form.
QStringList withHighlight(QStringList lines, bool on) {
    for (QString& line : lines)
        if (isHighlightLine(line))
            line = highlightLine(on);
    return lines;
}

// Every whole page the cycle can leave, as bytes on disk.
QSet<QByteArray> wholePages(const QString& scratch) {
    // The unmarked page plus one page for each of the five markings. With three highlight forms
    // each, that makes at most 18 byte strings; equal ones merge in the set.
    QList<QStringList> pages{kPageLines};
    for (Marking m : {Marking::SyllableColours, Marking::SyllableDashes, Marking::SilentLetters,
                      Marking::SentenceColours, Marking::Sound})
        pages.append(buildPage(m, kPageLines, u"ch"_qs));
    QSet<QByteArray> bytes;
    for (const QStringList& page : pages)
        for (const QStringList& form :
             {page, withHighlight(page, true), withHighlight(page, false)}) {
            // Going through the real writer and reading the file back gives the same encoding and
            // line ends as the files under test, so they can be compared byte for byte.
            writePageLines(scratch, form);
            bytes.insert(bytesOf(scratch));
        }
    return bytes;
}

// Returns an empty string for a whole sheet, otherwise the first fault found. The tests go from
// coarse to fine: last line end, number of lines, then the content of each line.
QString sheetProblem(const QByteArray& bytes) {
    if (!bytes.endsWith("\r\n"))
        return u"style.css ne finit pas par une fin de ligne"_qs;
    const QStringList lines = splitLines(decodeAnsi(bytes));
    if (lines.size() != kCssLines)
        return u"style.css a %1 lignes"_qs.arg(lines.size());
    // The marking lines may hold any state the cycle passes through, since a kill can leave the
    // old or the new sheet. The end mark has a single value because it is there before the first
    // kill.
    const QMap<int, QStringList> allowed{
        {kLineDashMarking, {QString(), kMarkDash, kMarkSilent}},
        {kLineColourMarking, {QString(), kMarkSyllable, kMarkPhrase, kMarkPhoneme}},
        {kLineEndMark, {kMarkEnd}}};
    for (int n = 1; n <= kCssLines; ++n) {
        const QString& line = lines.at(n - 1);
        if (allowed.contains(n) ? !allowed.value(n).contains(line) : line != u"ligne %1"_qs.arg(n))
            return u"style.css, ligne %1 : %2"_qs.arg(n).arg(line);
    }
    return QString();
}

} // namespace

class TestCrashCycle : public QObject {
    Q_OBJECT

private slots:
    void killedAnywhereLeavesWholeFiles();
};

// Each turn starts the looping program on the files the previous kill left, stops it at a random
// moment and checks the three files. They are checked one by one and not against each other, as a
// kill between two writes may leave them from different steps.
void TestCrashCycle::killedAnywhereLeavesWholeFiles() {
    // A memory file system makes a round short, so the kills land in every
    // step of it, between two renames included.
    const QString base = QDir(u"/dev/shm"_qs).exists() && QFileInfo(u"/dev/shm"_qs).isWritable()
                             ? u"/dev/shm/orvane-crash-XXXXXX"_qs
                             : QDir::tempPath() + u"/orvane-crash-XXXXXX"_qs;
    QTemporaryDir dir(base);
    QVERIFY(dir.isValid());
    const QString cheminW = dir.path() + u"/eleve/"_qs;
    QVERIFY(QDir().mkpath(cheminW));
    const QString pagePath = cheminW + u"Le chat.html"_qs;
    const QString linesPath = dir.path() + u"/lignes.txt"_qs;
    const QSet<QByteArray> pages = wholePages(dir.path() + u"/modele.html"_qs);

    // Each ordinary line carries its own number, so a shifted, lost or doubled line is recognised
    // by sheetProblem.
    QStringList sheet;
    for (int n = 1; n <= kCssLines; ++n)
        sheet.append(u"ligne %1"_qs.arg(n));
    sheet[kLineDashMarking - 1] = QString();
    sheet[kLineColourMarking - 1] = QString();
    sheet[kLineEndMark - 1] = kMarkEnd;
    writeLines(cheminW + kStyleSheetName, sheet);
    writeLines(linesPath, kPageLines);
    writePageLines(pagePath, kPageLines);
    // One marking first, so that an undo copy exists from then on.
    QStringList css = loadCss(cheminW);
    applyMarking(cheminW, pagePath, kPageLines, Marking::Sound, css, false, u"ch"_qs);
    SauveCSS(cheminW, css);

    // The seed is printed with a failure, which gives back the same series of waits; the exact
    // point where the kill lands still depends on the system's scheduling.
    const quint32 tirage = QRandomGenerator::global()->generate();
    QRandomGenerator random(tirage);
    // An unset or non-numeric variable reads as 0 and so falls back to 150 kills.
    const int kills = qEnvironmentVariableIntValue("ORVANE_CRASH_KILLS") > 0
                          ? qEnvironmentVariableIntValue("ORVANE_CRASH_KILLS")
                          : 150;
    int rounds = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess child;
        child.start(QStringLiteral(ORVANE_CRASHLOOP), {cheminW, pagePath, linesPath});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Wait for the first whole round, then let it run a random while.
        while (!child.canReadLine())
            QVERIFY2(child.waitForReadyRead(10000), "le programme de test ne tourne pas");
        // Between 0 and 4999 microseconds.
        QThread::usleep(random.bounded(5000));
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        // The loop has no normal end, so a crash exit confirms that the kill stopped it and not an
        // early return.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        rounds += child.readAllStandardOutput().count('\n');

        const QString where = u"coup %1, tirage %2"_qs.arg(kill).arg(tirage);
        QVERIFY2(pages.contains(bytesOf(pagePath)),
                 qPrintable(u"page manquante ou coupée (%1)"_qs.arg(where)));
        QVERIFY2(pages.contains(bytesOf(cheminW + kUndoPageName)),
                 qPrintable(u"copie manquante ou coupée (%1)"_qs.arg(where)));
        const QString problem = sheetProblem(bytesOf(cheminW + kStyleSheetName));
        QVERIFY2(problem.isEmpty(), qPrintable(problem + u" ("_qs + where + u")"_qs));
    }
    qInfo("%d coups, %d tours complets", kills, rounds);
}

// No widgets are used, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestCrashCycle)
#include "tst_crashcycle.moc"
