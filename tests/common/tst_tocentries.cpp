// Table-of-contents entries: the title read from either form, and the
// files rewritten to show titles.
#include "common/textfile.h"
#include "common/tocentries.h"

#include <QtTest>

using namespace orvane;

namespace {
// Link and text go in as given, so a caller writes percent escapes or character references itself.
// The blank after the opening tag is part of the entry; the expected titles have none, so reading
// must trim it.
QString entry(const QString& link, const QString& text) {
    return "<img src=\" x.jpg\"  width=\"70\" height= \"70\"><a href=\"" + link + "\"> " + text +
           "</a><br>";
}
} // namespace

class TestTocEntries : public QObject {
    Q_OBJECT
private slots:
    // An entry is rewritten when its text is the page name of its own link, or is empty: "Le
    // loup.html" linking to that same page becomes "Le loup", while "Le petit loup.html" on
    // another link stays.
    void titles_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("title as typed") << entry("Le%20loup.html", "Le loup") << "Le loup" << false;
        QTest::newRow("page name, older")
            << entry("Le loup.html", "Le loup.html") << "Le loup" << true;
        QTest::newRow("title with .html, older")
            << entry("Qui%20_.html", "Qui ?.html") << "Qui ?" << true;
        QTest::newRow("references, older")
            << entry("L%C3%A9a%20%26%20moi.html", "L&#233;a &amp; moi.html") << "Léa & moi" << true;
        QTest::newRow("a text that is not its page's name")
            << entry("Le%20loup.html", "Le petit loup.html") << "Le petit loup.html" << false;
        // A title that itself ends with ".html" stays whole.
        QTest::newRow("typed a.html") << entry("a.html.html", "a.html") << "a.html" << false;
        // Just one ".html" comes off: the page a.html.html belongs to the title a.html.
        QTest::newRow("typed a.html, older")
            << entry("a.html.html", "a.html.html") << "a.html" << true;
        QTest::newRow("empty text") << entry("conte.html", "") << "conte" << true;
        QTest::newRow("no link") << "<p>Mes textes</p>"
                                 << "" << false;
        QTest::newRow("a template's link") << "<a href=\"aide.html\"> aide.html</a>"
                                           << "aide" << false;
    }
    void titles() {
        QFETCH(QString, line);
        QFETCH(QString, title);
        QFETCH(bool, rewritten);
        QCOMPARE(tocEntryTitle(line), title);
        const QString shown = tocEntryShowingTitle(line);
        QCOMPARE(shown != line, rewritten);
        // A rewritten line keeps its title and its link target, and a second pass leaves it
        // unchanged, so the rewrite can run again on the same file.
        if (rewritten) {
            QCOMPARE(tocEntryTitle(shown), title);
            QCOMPARE(tocLinkTarget(shown), tocLinkTarget(line));
            QCOMPARE(tocEntryShowingTitle(shown), shown);
        }
    }

    void filesShowTitles() {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        QVERIFY(!showTitlesInTableOfContents(folder)); // no file: none made
        QVERIFY(!QFile::exists(folder + kTocListName));
        // The code point of Ł is 321, beyond Latin-1, so the file holds it as &#321; and toLatin1
        // loses nothing in the comparison. The next call finds no entry to change and returns
        // false.
        writeHtmlLines(folder + kTocListName, {entry("%C5%81odz.html", "Łodz.html")});
        QVERIFY(showTitlesInTableOfContents(folder));
        QFile list(folder + kTocListName);
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(),
                 entry("%C5%81odz.html", "&#321;odz").toLatin1() + QByteArray("\r\n"));
        QVERIFY(!showTitlesInTableOfContents(folder));
        QVERIFY(!QFile::exists(folder + kTocPageName));
    }
};

QTEST_MAIN(TestTocEntries)
#include "tst_tocentries.moc"
