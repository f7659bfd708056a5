// Orvane_Marquage opens the speech library only for the commands that read
// by pronunciation: the dynamic loader's own trace says which it loaded.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "common/textfile.h"

namespace {

// The loader's trace of one run: every library it opened, on stderr.
QByteArray loaderTrace(const QStringList& args, const QByteArray& input) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With glibc, LD_DEBUG=files makes the loader report each shared object it opens on stderr,
    // whether linked in or opened later at run time, so the tool needs no test hook.
    env.insert(u"LD_DEBUG"_qs, u"files"_qs);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVANE_MARQUAGE), args);
    p.write(input);
    // Closing the channel sends end of file once the queued input is written; a command that reads
    // stdin to its end would otherwise wait.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // The word stands in for the trace after a nonzero exit. An empty trace would lack the library
    // too, and rows expecting false would pass on a run that failed.
    return p.exitCode() == 0 ? p.readAllStandardError() : QByteArray("failed");
}

} // namespace

class TestMarkingToolSpeech : public QObject {
    Q_OBJECT
private slots:
    void speechLoadedOnlyWhenUsed_data();
    void speechLoadedOnlyWhenUsed();
};

// PAGE is only a placeholder, since the temporary folder does not exist yet when the rows are
// built. The same command appears with and without --prononciation to show that the option alone
// flips the result.
void TestMarkingToolSpeech::speechLoadedOnlyWhenUsed_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("speech");
    const QString page = u"PAGE"_qs;
    QTest::newRow("syllabes") << QStringList{u"syllabes"_qs} << false;
    QTest::newRow("page syllabes-couleurs")
        << QStringList{u"page"_qs, u"syllabes-couleurs"_qs, page} << false;
    QTest::newRow("page lettres-muettes")
        << QStringList{u"page"_qs, u"lettres-muettes"_qs, page} << false;
    QTest::newRow("page son=ou") << QStringList{u"page"_qs, u"son=ou"_qs, page} << false;
    QTest::newRow("sons") << QStringList{u"sons"_qs} << true;
    QTest::newRow("syllabes --prononciation")
        << QStringList{u"syllabes"_qs, u"--prononciation"_qs} << true;
    QTest::newRow("page sons") << QStringList{u"page"_qs, u"sons"_qs, page} << true;
    QTest::newRow("page syllabes-tirets --prononciation")
        << QStringList{u"page"_qs, u"syllabes-tirets"_qs, page, u"--prononciation"_qs} << true;
}

void TestMarkingToolSpeech::speechLoadedOnlyWhenUsed() {
    QFETCH(QStringList, args);
    QFETCH(bool, speech);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_qs);
    // Each row gets its own folder and a new page, so what one command does to the page cannot
    // reach the next row.
    orvane::writeHtmlLines(path, {u"<!--DEBUT-->"_qs, u"Le chat dort.<br>"_qs, u"<!--FIN-->"_qs});
    // The match is case sensitive, so the subcommand "page" stays as it is.
    args.replaceInStrings(u"PAGE"_qs, path);
    const QByteArray trace = loaderTrace(args, "le chat dort\n");
    QVERIFY(trace != "failed");
    // The check works both ways: a missing library fails the rows expecting true. The prefix
    // leaves out the version suffix.
    QCOMPARE(trace.contains("file=libespeak-ng"), speech);
}

QTEST_GUILESS_MAIN(TestMarkingToolSpeech)
#include "tst_markingtoolspeech.moc"
