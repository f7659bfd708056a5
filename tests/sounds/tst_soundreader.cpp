// A page marked « Sons en couleurs » in a real browser engine at a tablet's
// size: the page's own word finder gives one word per word of the text, the
// colour pieces and liaison arcs inside a word never splitting it.
#include "common/textfile.h"
#include "maitre/marking/soundmarking.h"
#include "tests/support/webscript.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

using namespace orvane;

namespace {

const QString kSource = QStringLiteral(ORVANE_SOURCE_DIR "/resources/");
const QStringList kText = {
    QStringLiteral("Les amis voient l'oiseau sur le bateau, dans un grand enfant."),
    QStringLiteral("Ils mangent des gâteaux : peut-être vont-ils en reprendre ?"),
    QStringLiteral("Un petit élève dort, tout à coup il bondit !")};

QStringList wordsOf(const QString& text) {
    static const QRegularExpression word(
        QStringLiteral("[\\p{L}\\p{N}]+(?:(?:-+|['\\x{2019}])[\\p{L}\\p{N}]+)*"));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured();
    return words;
}

QString withoutTags(QString s) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression ref(QStringLiteral("&#([0-9]+);"));
    s.remove(tag).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    QString out;
    qsizetype from = 0;
    for (auto it = ref.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        const char32_t c = m.captured(1).toUInt();
        out += s.mid(from, m.capturedStart() - from) + QString::fromUcs4(&c, 1);
        from = m.capturedEnd();
    }
    return out + s.mid(from);
}

} // namespace

class TestSoundReader : public QObject {
    Q_OBJECT
private slots:
    void oneWordPerWordAtTabletSize() {
        QTemporaryDir dir;
        const QString reserve = kSource + QStringLiteral("reserve/");
        QStringList lines = readLines(reserve + QStringLiteral("entete.html"));
        lines << QStringLiteral("<img src=\"x.jpg\"  width=\"70\" height= \"70\">");
        for (const QString& l : kText)
            lines << l + QStringLiteral("<br>");
        lines << readLines(reserve + QStringLiteral("FinFichier.html"));
        soundcolours::Choice choice;
        for (const char* api : {"o", "ɑ̃", "wa", "e", "i", "l", "t"})
            choice.sounds.emplace_back(api, "");
        choice.silentLetters = choice.liaisons = choice.bdpq = true;
        soundcolours::completeColours(choice);
        const QByteArray marked = markSoundPageBytes(choice, pageBytes(lines));
        QVERIFY(marked.contains("class=\"liaison\""));
        const QString path = dir.filePath(QStringLiteral("page.html"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(marked) == marked.size());
        f.close();
        QStringList css = readLines(reserve + QStringLiteral("style.css"));
        while (css.size() < 71)
            css << QString();
        css[47] = kSoundColoursMarker;
        writeLines(dir.filePath(QStringLiteral("style.css")), css);

        QStringList expected = wordsOf(kText.join(u'\n'));
        for (const QString& line : splitLines(decodeAnsi(marked)))
            if (soundcolours::isLegend(encodeAnsi(line).toStdString()))
                expected << wordsOf(withoutTags(line));

        QWebEngineView view;
        view.resize(1024, 768);
        view.show();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(QUrl::fromLocalFile(path));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 90000);
        QVERIFY(loaded.first().first().toBool());
        const QString found =
            runScript(view.page(),
                      QStringLiteral("(function () { var n = OrvaneMots.nombre(), w = [];"
                                     "for (var i = 0; n > i; i++)"
                                     " w.push(OrvaneMots.surligne(i));"
                                     "return w.join('|'); })()"))
                .toString();
        QCOMPARE(found.split(u'|'), expected);
    }
};

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSoundReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundreader.moc"
