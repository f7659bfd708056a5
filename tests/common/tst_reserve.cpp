// The reserve shipped with the teacher's program: what the programs rely on
// in each template, and how a page built from them shows in the web engine.
#include "common/textfile.h"
#include "tests/support/webscript.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QtTest>

using namespace orvane;

namespace {

const QString kSource = QStringLiteral(ORVANE_SOURCE_DIR "/resources/");
const QString kReserve = kSource + QStringLiteral("reserve/");

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Line N (1-based) of a reserve file, as the programs read it.
QString lineOf(const QStringList& lines, int n) {
    return lineAt(lines, n);
}

// The editor's reading of a number: from position start (1-based) up to the
// first occurrence of mark, leading blanks skipped.
bool readsAsNumber(const QString& line, int start, const QString& mark) {
    const int p = line.indexOf(mark) + 1;
    if (p <= start)
        return false;
    bool ok = false;
    line.mid(start - 1, p - start).trimmed().toInt(&ok);
    return ok;
}

// True when line n stands inside a rule: more "{" than "}" before it.
bool insideRule(const QStringList& lines, int n) {
    int depth = 0;
    for (int i = 1; i < n; ++i)
        depth += lineOf(lines, i).count('{') - lineOf(lines, i).count('}');
    return depth > 0;
}

// Elements left open or closed out of order, "" when the page nests well.
QString nestingFault(const QString& html) {
    static const QSet<QString> empty{"img", "br", "meta", "link", "hr", "input", "!doctype"};
    static const QRegularExpression tag(
        QStringLiteral("<!--.*?-->|<(/?)([!A-Za-z][A-Za-z0-9]*)[^>]*>"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList open;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(2).toLower();
        if (name.isEmpty() || empty.contains(name))
            continue;
        if (m.captured(1).isEmpty()) {
            open << name;
        } else if (open.isEmpty() || open.last() != name) {
            return QStringLiteral("</%1> inside <%2>").arg(name, open.join('>'));
        } else {
            open.removeLast();
        }
    }
    return open.isEmpty() ? QString() : QStringLiteral("left open: ") + open.join(' ');
}

const QString kLogoLine = QStringLiteral("<img src=\"logo.jpg\"  width=\"70\" height= \"70\">");

// A text page as the import saves it: head, logo line, text lines, foot.
QStringList pageOf(const QStringList& textLines, const QString& logoLine = kLogoLine) {
    return readLines(kReserve + "entete.html") + QStringList{logoLine} + textLines +
           readLines(kReserve + "FinFichier.html");
}

} // namespace

class TestReserve : public QObject {
    Q_OBJECT

private slots:
    void styleSheetHasTheLinesTheEditorRewrites_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("pattern");
        const QString n = QStringLiteral("-?[0-9]+");
        QTest::newRow("7 font") << 7
                                << QStringLiteral(
                                       "font-family: \"(HelveticaNeueLT Std Lt|OpenDyslexic-"
                                       "Regular|Arial)\",\"sans-serif\";");
        QTest::newRow("21 size") << 21 << QStringLiteral(" font-size: %1%; ").arg(n);
        QTest::newRow("24 line height") << 24 << QStringLiteral(" line-height: %1px; ").arg(n);
        QTest::newRow("25 word spacing") << 25 << QStringLiteral(" word-spacing: %1px; ").arg(n);
        QTest::newRow("27 decoration")
            << 27 << QStringLiteral("text-decoration: (underline|underline overline|none);");
        QTest::newRow("28 upper case") << 28 << QStringLiteral("text-transform: (Uppercase|None);");
        QTest::newRow("29 letter gap") << 29 << QStringLiteral(" letter-spacing: %1px;}").arg(n);
        for (int empty : {47, 48, 55, 56, 57, 58})
            QTest::addRow("%d empty", empty) << empty << QString();
        QTest::newRow("49 view width") << 49 << QStringLiteral("[1-9][0-9]*");
        QTest::newRow("50 view height") << 50 << QStringLiteral("[1-9][0-9]*");
    }
    void styleSheetHasTheLinesTheEditorRewrites() {
        QFETCH(int, line);
        QFETCH(QString, pattern);
        const QStringList css = readLines(kReserve + "style.css");
        const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
        QVERIFY2(whole.match(lineOf(css, line)).hasMatch(), qPrintable(lineOf(css, line)));
    }

    void styleSheetDeclarationsSitInsideTheirRules() {
        const QStringList css = readLines(kReserve + "style.css");
        QVERIFY(css.size() <= 71);
        for (int n : {7, 21, 24, 25, 27, 28, 29})
            QVERIFY2(insideRule(css, n), qPrintable(QString::number(n)));
        // Line 29's "}" closes the rule that holds lines 21 to 29.
        QVERIFY(insideRule(css, 21));
        for (int n = 21; n <= 28; ++n)
            QVERIFY(!lineOf(css, n).contains('{') && !lineOf(css, n).contains('}'));
        QVERIFY(!insideRule(css, 30));
        // The editor reads its three numbers by position.
        QVERIFY(readsAsNumber(lineOf(css, 21), 12, "%"));
        QVERIFY(readsAsNumber(lineOf(css, 24), 14, "px"));
        QVERIFY(readsAsNumber(lineOf(css, 25), 15, "px"));
    }

    void headEndsWithTheStartMarkerAndHoldsTheHighlightAndLeftBorders() {
        const QStringList head = readLines(kReserve + "entete.html");
        QVERIFY(!head.isEmpty());
        QCOMPARE(head.last().trimmed(), QStringLiteral("<!--DEBUT-->"));
        QCOMPARE(head.filter("<!--DEBUT-->").size(), 1);
        // Unticked highlight at first: the plain form.
        QCOMPARE(head.filter("<span style=\"background-color:").size(), 1);
        QVERIFY(head.contains("\t\t\t<p> <span style=\"background-color:#ffffff;\" >"));
        // Both border boxes start ticked: full cells.
        QVERIFY(head.contains("<!--BORD 1--><TD width=30 BGCOLOR=\"#00FF00\">----</TD>"));
        QVERIFY(head.contains("<!--BORD 2--><TD width=30 background=\"fond.jpg\"></TD>"));
        const QString all = head.join('\n');
        QVERIFY(all.contains("href=\"style.css\""));
    }

    void footHoldsTheEndMarkerAndRightBorders() {
        const QStringList foot = readLines(kReserve + "FinFichier.html");
        const int fin = foot.indexOf("<!--FIN-->");
        QVERIFY(fin >= 0);
        // Sentences in colour drop the two lines before the end marker: they
        // must be the foot's own blank lines, not the pupil's text.
        QVERIFY(fin >= 2);
        QVERIFY(foot.at(fin - 1).trimmed().isEmpty() && foot.at(fin - 2).trimmed().isEmpty());
        QVERIFY(foot.contains("<!--BORD 3--><TD width=30 background=\"fond.jpg\"></TD>"));
        QVERIFY(foot.contains("<!--BORD 4--><TD width=30 BGCOLOR=\"#FF0000\">----</TD>"));
        const QStringList both = readLines(kReserve + "entete.html") + foot;
        for (int b = 1; b <= 4; ++b)
            QCOMPARE(both.filter(QStringLiteral("<!--BORD %1-->").arg(b)).size(), 1);
    }

    // What the markings put into the text lines must not break the page.
    void pagesNestWellWithEveryMarking_data() {
        QTest::addColumn<QString>("logoLine");
        QTest::addColumn<QStringList>("text");
        QTest::addColumn<bool>("bareBorders");
        QTest::newRow("plain") << kLogoLine << QStringList{"Le chat dort.<br>"} << false;
        QTest::newRow("syllables in colour")
            << kLogoLine
            << QStringList{" <FONT color=\"red\">Le</FONT> <FONT color=\"red\">dor</FONT><FONT "
                           "color=\"green\">t.</FONT><br>"}
            << false;
        QTest::newRow("dashes") << kLogoLine << QStringList{" Le peti--t cha--t dort.<br>"} << true;
        QTest::newRow("sound") << kLogoLine
                               << QStringList{"Le l<FONT color=\"red\"><B>ou</B></FONT>p.<br>"}
                               << false;
        // Sentences in colour: one red element from the logo line to the end marker.
        QTest::newRow("sentences")
            << kLogoLine + "<FONT color=\"red\">"
            << QStringList{"<FONT color=\"red\">Le chat dort</FONT><FONT color=\"green\">. Il "
                           "rêve<br></FONT>",
                           "</FONT>"}
            << false;
    }
    void pagesNestWellWithEveryMarking() {
        QFETCH(QString, logoLine);
        QFETCH(QStringList, text);
        QFETCH(bool, bareBorders);
        QStringList page = pageOf(text, logoLine);
        if (bareBorders) {
            for (QString& line : page)
                if (line.startsWith("<!--BORD "))
                    line = line.left(line.indexOf("-->") + 3);
        }
        const QString fault = nestingFault(page.join("\r\n"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void classIndexTemplatesOpenAndCloseTheLinks() {
        const QStringList deb = readLines(kReserve + "Indexdeb.txt");
        const QStringList fin = readLines(kReserve + "Indexfin.txt");
        QVERIFY(!deb.isEmpty() && !fin.isEmpty());
        QVERIFY(deb.last().endsWith("<a href="));
        const QStringList page =
            QStringList(deb.mid(0, deb.size() - 1))
            << deb.last() + "\"http://h/Quenela_A_B_C/Le_Bris_Anais_m/_Tablematieres.html\">Le "
                            "Bris_Anaïs_m</a><br>"
            << "<a href=\"http://h/Quenela_A_B_C/X_Y_m/_Tablematieres.html\">X_Y_m</a><br>" << fin;
        const QString fault = nestingFault(page.join("\r\n"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Pupils' names stand on a public web space: the class page, the tables
    // of contents and the text pages (all built on these heads) ask search
    // engines to keep out.
    void publicPagesAreNotIndexed_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("class page") << "Indexdeb.txt";
        QTest::newRow("pupil pages and tables of contents") << "entete.html";
    }
    void publicPagesAreNotIndexed() {
        QFETCH(QString, name);
        const QStringList head = readLines(kReserve + name);
        const qsizetype meta =
            head.indexOf(QStringLiteral("<meta name=\"robots\" content=\"noindex, nofollow\">"));
        QVERIFY(meta > 0);
        QVERIFY(meta < head.indexOf(QStringLiteral("</head>")));
    }

    void textFilesAreWindows1252WithCrLf_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("wholePage"); // declares its code page
        for (const char* name :
             {"reserve/style.css", "reserve/FinFichier.html", "reserve/Indexfin.txt"})
            QTest::newRow(name) << kSource + QString::fromLatin1(name) << false;
        for (const char* name : {"reserve/entete.html", "reserve/Indexdeb.txt",
                                 "reserve/A_lire_une_Fois.htm", "atelier/travaux.html"})
            QTest::newRow(name) << kSource + QString::fromLatin1(name) << true;
    }
    void textFilesAreWindows1252WithCrLf() {
        QFETCH(QString, path);
        QFETCH(bool, wholePage);
        const QByteArray bytes = bytesOf(path);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes.endsWith("\r\n"));
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar c = uchar(bytes[i]);
            if (c == '\n')
                QVERIFY2(i > 0 && bytes[i - 1] == '\r', "LF without CR");
            if (c == '\r')
                QVERIFY2(i + 1 < bytes.size() && bytes[i + 1] == '\n', "CR without LF");
            // Bytes that Windows-1252 leaves undefined.
            QVERIFY2(c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D,
                     "not Windows-1252");
        }
        if (wholePage)
            QVERIFY(bytes.contains("<meta charset=\"windows-1252\">"));
    }

    void picturesLoad() {
        QVERIFY(!QImage(kReserve + "fond.jpg").isNull());
        const QFileInfoList cards =
            QDir(kReserve + "Cartes").entryInfoList({"*.jpg"}, QDir::Files, QDir::Name);
        QVERIFY2(cards.size() >= 40, qPrintable(QString::number(cards.size())));
        QSet<QByteArray> seen;
        qint64 total = 0;
        for (const QFileInfo& card : cards) {
            const QByteArray bytes = bytesOf(card.filePath());
            const QImage image = QImage::fromData(bytes, "JPG");
            QVERIFY2(!image.isNull(), qPrintable(card.fileName()));
            QVERIFY(image.width() >= 100 && image.width() <= 400 && image.height() >= 100 &&
                    image.height() <= 400);
            seen.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
            total += bytes.size();
        }
        QCOMPARE(seen.size(), cards.size());
        QVERIFY(total < 2 * 1024 * 1024);
    }

    // A page built from the reserve, shown by the same engine as the editor's
    // view: the rules after the two bare numbers of lines 49 and 50 still
    // apply, the borders stand beside the text, and the dyslexia font name
    // resolves.
    void pageShowsInTheWebEngine() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString d = dir.path() + "/";
        QVERIFY(QFile::copy(kReserve + "style.css", d + "style.css"));
        QVERIFY(QFile::copy(kReserve + "fond.jpg", d + "fond.jpg"));
        QVERIFY(QFile::copy(kReserve + "Cartes/chat.jpg", d + "logo.jpg"));
        // The same word in the page's font and in the installed family.
        QStringList page = pageOf({"Le <span id=\"mot\">petit</span> chat <span id=\"famille\" "
                                   "style=\"font-family: OpenDyslexic\">petit</span>.<br>"});
        page.insert(page.size() - 2, "<script>document.fonts.ready.then(() => "
                                     "{ document.body.dataset.pret = '1'; });</script>");
        writeHtmlLines(d + "page.html", page);

        QWebEnginePage web;
        QSignalSpy loaded(&web, &QWebEnginePage::loadFinished);
        web.load(QUrl::fromLocalFile(d + "page.html"));
        QVERIFY(loaded.wait(60000));
        QVERIFY(loaded.first().first().toBool());

        auto js = [&web](const QString& script) {
            return runScript(&web, script, QWebEngineScript::MainWorld, 30000);
        };
        QTRY_COMPARE_WITH_TIMEOUT(js("document.body.dataset.pret || ''").toString(),
                                  QStringLiteral("1"), 30000);
        const QString style = "getComputedStyle(document.querySelector('%1')).%2";
        // Line 59, after the bare numbers.
        QCOMPARE(js(style.arg("td.texte img", "borderTopLeftRadius")).toString(),
                 QStringLiteral("14px"));
        // Lines 21 to 29.
        QCOMPARE(js(style.arg("td.texte", "lineHeight")).toString(), QStringLiteral("44px"));
        QCOMPARE(js(style.arg("td.texte", "wordSpacing")).toString(), QStringLiteral("8px"));
        // Green, picture, text, picture, red: one row of five cells.
        QCOMPARE(js("Array.from(document.querySelectorAll('table.page tr > td'))"
                    ".map(c => c.className || c.getAttribute('bgcolor') || 'fond').join(',')")
                     .toString(),
                 QStringLiteral("#00FF00,fond,texte,fond,#FF0000"));
        QVERIFY(js("!!document.querySelector('td.texte span #mot')").toBool());

        if (!QFontDatabase::families().contains("OpenDyslexic"))
            QSKIP("OpenDyslexic is not installed (Debian: fonts-opendyslexic)");
        const QString width = "document.getElementById('%1').getBoundingClientRect().width";
        QCOMPARE(js(width.arg("mot")).toDouble(), js(width.arg("famille")).toDouble());
    }
};

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    TestReserve test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reserve.moc"
