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
    QStringList copie() const { return readLines(file(kCopie)); }
    QString line(int n) const { return css.at(n - 1); }
};

} // namespace

class TestMarkingCycle : public QObject {
    Q_OBJECT

private slots:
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

void TestMarkingCycle::applyThenRemove_data() {
    QTest::addColumn<int>("marquage");
    QTest::addColumn<int>("ligne");
    QTest::addColumn<QString>("valeur");
    QTest::newRow("syllabes couleurs")
        << int(Marquage::SyllabesCouleurs) << 48 << u"/*SYLLABE*/"_qs;
    QTest::newRow("syllabes tirets") << int(Marquage::SyllabesTirets) << 47 << u"/*TIRET*/"_qs;
    QTest::newRow("lettres muettes") << int(Marquage::LettresMuettes) << 47 << u"/*MUET*/"_qs;
    QTest::newRow("phrases couleurs") << int(Marquage::PhrasesCouleurs) << 48 << u"/*PHRASE*/"_qs;
    QTest::newRow("son") << int(Marquage::Son) << 48 << u"/*PHONEME*/"_qs;
}

void TestMarkingCycle::applyThenRemove() {
    QFETCH(int, marquage);
    QFETCH(int, ligne);
    QFETCH(QString, valeur);
    const Marquage m = Marquage(marquage);
    Folder f;
    const QStringList before = f.page();

    appliquerMarquage(f.cheminW, f.pagePath, kPage, m, f.css, false, u"ch"_qs);
    QCOMPARE(f.page(), oracle::construirePage(m, kPage, u"ch"_qs));
    QVERIFY(f.page() != before);
    QCOMPARE(f.copie(), before);
    QVERIFY(!QFile::exists(f.file(kTravail)));
    QCOMPARE(f.css.size(), 71);
    QCOMPARE(f.line(ligne), valeur);
    QCOMPARE(f.line(55), u"/*FIN*/"_qs);
    QCOMPARE(f.line(ligne == 47 ? 48 : 47), u"ligne %1"_qs.arg(ligne == 47 ? 48 : 47));

    oterMarquage(f.cheminW, f.pagePath, m, f.css);
    QCOMPARE(f.page(), before);
    QVERIFY(!QFile::exists(f.file(kCopie)));
    QCOMPARE(f.line(ligne), QString());
    QCOMPARE(f.line(55), u"/*FIN*/"_qs);
    QCOMPARE(f.css.size(), 71);
}

void TestMarkingCycle::twoAppliesKeepFirstAsCopy() {
    Folder f;
    appliquerMarquage(f.cheminW, f.pagePath, kPage, Marquage::Son, f.css, false, u"c"_qs);
    const QStringList first = f.page();
    appliquerMarquage(f.cheminW, f.pagePath, kPage, Marquage::Son, f.css, false, u"ch"_qs);
    QCOMPARE(f.copie(), first);
    QCOMPARE(f.page(), oracle::pageSon(kPage, u"ch"_qs));
}

void TestMarkingCycle::removeWithoutCopy() {
    Folder f;
    oterMarquage(f.cheminW, f.pagePath, Marquage::SyllabesTirets, f.css);
    QCOMPARE(f.page(), kPage);
    QCOMPARE(f.line(47), QString());
    QCOMPARE(f.line(55), u"/*FIN*/"_qs);
    QVERIFY(!remettreCopie(f.cheminW, f.pagePath));
    QCOMPARE(f.page(), kPage);
}

void TestMarkingCycle::otherMarkingUndoneFirst() {
    // Dashes on, then syllables in colour: the page carries colours only and
    // the undo copy holds the page without any marking.
    Folder f;
    appliquerMarquage(f.cheminW, f.pagePath, kPage, Marquage::SyllabesTirets, f.css);
    QCOMPARE(f.line(47), u"/*TIRET*/"_qs);
    appliquerMarquage(f.cheminW, f.pagePath, kPage, Marquage::SyllabesCouleurs, f.css, true);
    QCOMPARE(f.page(), oracle::pageMotsMarques(kPage, MarquageMots::SyllabesCouleurs));
    QCOMPARE(f.copie(), kPage);
    QCOMPARE(f.line(47), QString());
    QCOMPARE(f.line(48), u"/*SYLLABE*/"_qs);

    // Silent letters over sentences empties line 48.
    appliquerMarquage(f.cheminW, f.pagePath, kPage, Marquage::LettresMuettes, f.css, true);
    QCOMPARE(f.line(47), u"/*MUET*/"_qs);
    QCOMPARE(f.line(48), QString());
    QCOMPARE(f.copie(), kPage);
}

void TestMarkingCycle::emptySoundPutsCopyBack() {
    Folder f;
    appliquerMarquage(f.cheminW, f.pagePath, kPage, Marquage::SyllabesCouleurs, f.css);
    appliquerMarquage(f.cheminW, f.pagePath, kPage, Marquage::Son, f.css, false, QString());
    // The copy (the unmarked page) went back, then the page was rebuilt and
    // that page became the copy again.
    QCOMPARE(f.page(), oracle::pageSon(kPage, QString()));
    QCOMPARE(f.copie(), kPage);
    QCOMPARE(f.line(48), u"/*PHONEME*/"_qs);
}

void TestMarkingCycle::refusedPageChangesNothing() {
    Folder f;
    appliquerMarquage(f.cheminW, f.pagePath, kPage, Marquage::SyllabesTirets, f.css);
    const QStringList shown = f.page();
    const QStringList css = f.css;
    const QStringList noEnd = kPage.mid(0, 4);
    for (Marquage m : {Marquage::SyllabesCouleurs, Marquage::LettresMuettes,
                       Marquage::PhrasesCouleurs, Marquage::Son}) {
        QVERIFY_THROWS_EXCEPTION(
            PageError, appliquerMarquage(f.cheminW, f.pagePath, noEnd, m, f.css, true, QString()));
        QCOMPARE(f.page(), shown);
        QCOMPARE(f.copie(), kPage);
        QCOMPARE(f.css, css);
        QVERIFY(!QFile::exists(f.file(kTravail)));
    }
}

void TestMarkingCycle::unwritableWorkFileMovesNothing() {
    Folder f;
    const QStringList css = f.css;
    const QString absent = f.cheminW + u"absent/"_qs; // no such folder
    QVERIFY_THROWS_EXCEPTION(
        FileError, appliquerMarquage(absent, f.pagePath, kPage, Marquage::SyllabesTirets, f.css));
    QCOMPARE(f.page(), kPage);
    QCOMPARE(f.css, css);
}

void TestMarkingCycle::pageOutsideFolderAndHtmlReferences() {
    Folder f;
    QTemporaryDir elsewhere;
    const QString pagePath = elsewhere.path() + u"/Autre.html"_qs;
    QStringList lines = kPage;
    lines[3] = u"flèche \u2192 ou<br>"_qs;
    writeLines(pagePath, lines);
    appliquerMarquage(f.cheminW, pagePath, lines, Marquage::Son, f.css, false, u"ou"_qs);
    QFile file(pagePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("fl\xE8"
                                    "che &#8594; <FONT color=\"red\"><B>ou</B></FONT><br>\r\n"));
    QVERIFY(QFile::exists(f.file(kCopie)));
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
    appliquerMarquage(f.cheminW, pagePath, kPage, Marquage::SyllabesTirets, f.css);
    QCOMPARE(readLines(pagePath),
             oracle::construirePage(Marquage::SyllabesTirets, kPage, QString()));
    QCOMPARE(f.copie(), kPage);
    QVERIFY(!QFile::exists(f.file(kTravail)));
    oterMarquage(f.cheminW, pagePath, Marquage::SyllabesTirets, f.css);
    QCOMPARE(readLines(pagePath), kPage);
    QVERIFY(!QFile::exists(f.file(kCopie)));
}

void TestMarkingCycle::fullDiskLeavesPageAndCopy() {
    SmallDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    const QString pagePath = disk.path() + u"Texte.html"_qs;
    QStringList css;
    for (int i = 1; i <= 71; ++i)
        css.append(QString());
    writeLines(pagePath, kPage);
    appliquerMarquage(disk.path(), pagePath, kPage, Marquage::SyllabesTirets, css);
    const QByteArray page = bytesOf(pagePath);
    const QByteArray copie = bytesOf(disk.path() + kCopie);
    const QStringList cssBefore = css;
    disk.fill();

    QVERIFY_THROWS_EXCEPTION(FileError, appliquerMarquage(disk.path(), pagePath, kPage,
                                                          Marquage::SyllabesCouleurs, css, true));
    QCOMPARE(bytesOf(pagePath), page);
    QCOMPARE(bytesOf(disk.path() + kCopie), copie);
    QCOMPARE(css, cssBefore);
}

QTEST_GUILESS_MAIN(TestMarkingCycle)
#include "tst_markingcycle.moc"
