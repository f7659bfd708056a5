// A page marked « Sons en couleurs » by the editor's own engine, read by the
// pupil: in the reader's window (its web view on a real HTTP web space, its
// « Écouter » with the real espeak-ng voice) and in a plain web view at a
// tablet's size. The page's word finder gives one word per word of the text:
// the colour pieces and liaison arcs inside a word never split it, and the
// legend under the text, which names sounds and is no part of the text, is
// shown but not read.
#include "common/dialogs.h"
#include "common/textfile.h"
#include "lecteur/lecteur.h"
#include "lecteur/speech/readaloud.h"
#include "lecteur/unit2.h"
#include "maitre/marking/soundmarking.h"
#include "tests/support/localwebspace.h"
#include "tests/support/webscript.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

using namespace orvane;
using orvane::reader::ReadAloud;
using webpage::wordsOf;

namespace {

constexpr int kLoad = 90000;

const QStringList kText = {
    QStringLiteral("Les amis voient l'oiseau sur le bateau, dans un grand enfant."),
    QStringLiteral("Ils mangent des gâteaux : peut-être vont-ils en reprendre ?"),
    QStringLiteral("Un petit élève dort, tout à coup il bondit !")};

// Every word the reader finds, in order (the page's word finder).
const QString kFoundWords =
    QStringLiteral("(function () { var n = OrvaneMots.nombre(), w = [];"
                   "for (var i = 0; n > i; i++) w.push(OrvaneMots.surligne(i));"
                   "OrvaneMots.efface(); return w.join('|'); })()");

// The page as the editor writes it for [o], [ɑ̃], [wa] and a few more
// sounds, silent letters in grey, liaisons, b d p q; with its style sheet
// saying the marking is on.
QString writeMarkedPage(const QString& folder) {
    soundcolours::Choice choice;
    for (const char* api : {"o", "ɑ̃", "wa", "e", "i", "l", "t"})
        choice.sounds.emplace_back(api, "");
    choice.silentLetters = choice.liaisons = choice.bdpq = true;
    soundcolours::completeColours(choice);
    const QByteArray marked =
        markSoundPageBytes(choice, pageBytes(webpage::textPage(QStringLiteral("x.jpg"), kText)));
    webpage::writeStyleSheet(folder, QString(), kSoundColoursMarker);
    QStringList css = readLines(folder + QStringLiteral("style.css"));
    css[20] = QStringLiteral(" font-size: 160%; ");
    css[23] = QStringLiteral(" line-height: 48px; ");
    writeLines(folder + QStringLiteral("style.css"), css);
    const QString path = folder + QStringLiteral("sons.html");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(marked) != marked.size())
        return QString();
    return path;
}

// What the page shows of its marking: coloured pieces, liaison arcs, and
// the legend with [o] and the silent letters.
void checkMarking(QWebEnginePage* page) {
    const QString shown =
        runScript(page, QStringLiteral("document.querySelectorAll('font.son').length + ' ' +"
                                       "document.querySelectorAll('span.liaison').length + ' ' +"
                                       "document.querySelector('.legende-sons').textContent"))
            .toString();
    const QStringList parts = shown.split(u' ');
    QVERIFY2(parts.size() > 2 && parts[0].toInt() > 40 && parts[1].toInt() >= 2, qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("[o] o, au, eau")) &&
                 shown.contains(QStringLiteral("lettres muettes")),
             qPrintable(shown));
}

// The arcs' bottom edges, one a line they stand on (viewport pixels).
const QString kArcBottoms = QStringLiteral(
    "Array.prototype.concat.apply([], Array.prototype.map.call("
    " document.querySelectorAll('span.liaison'), function (e) {"
    "  return Array.prototype.map.call(e.getClientRects(), function (r) {"
    "   return [Math.round(r.left), Math.round(r.right), Math.round(r.bottom)]; }); }))");

// Most of each arc's bottom edge shows its grey in the view's picture.
void checkArcsDrawn(QWebEngineView* view) {
    const QVariantList arcs = runScript(view->page(), kArcBottoms).toList();
    QVERIFY(arcs.size() >= 2);
    const QImage shot = view->grab().toImage();
    for (const QVariant& a : arcs) {
        const QVariantList r = a.toList();
        const int left = r[0].toInt() + 8, right = r[1].toInt() - 8, bottom = r[2].toInt();
        int grey = 0;
        for (int x = left; x < right; ++x)
            for (int y = bottom - 4; y <= bottom; ++y) {
                const QColor c = shot.pixelColor(x, y);
                if (qAbs(c.red() - 0x55) < 40 && qAbs(c.green() - 0x55) < 40 &&
                    qAbs(c.blue() - 0x55) < 40) {
                    ++grey;
                    break;
                }
            }
        QVERIFY2(right <= left || grey * 2 >= right - left,
                 qPrintable(QStringLiteral("arc %1..%2 at %3: %4 grey columns")
                                .arg(left)
                                .arg(right)
                                .arg(bottom)
                                .arg(grey)));
    }
}

} // namespace

class TestSoundReader : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    LocalWebSpace m_space;
    QString m_oldCurrent;

private slots:
    void initTestCase() {
        QVERIFY(m_space.start());
        m_oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        Dialogs::setTestMode(true);
        orvane::reader::writeBaseUrlSetting(m_space.publicBaseUrl());
    }
    void cleanupTestCase() { QDir::setCurrent(m_oldCurrent); }

    // In the reader's window, as the pupil opens a page and clicks
    // « Écouter »: every word of the text is lit in turn, each whole, and the
    // voice says exactly the text.
    void readerReadsEachWordInTurn() {
        const QString folder = m_space.root() + QStringLiteral("/eleve/");
        QVERIFY(!writeMarkedPage(folder).isEmpty());
        const QString url = m_space.publicBaseUrl() + QStringLiteral("/eleve/sons.html");

        orvane::reader::TForm2 form;
        form.resize(1024, 768);
        form.show();
        ReadAloud* readAloud = form.readAloud;
        QVERIFY(readAloud);
        readAloud->setSilentClock(true); // no sound card here: the voice's own pace
        readAloud->TrackBarVitesse->setValue(150);
        QList<QPair<int, QString>> lit;
        connect(readAloud, &ReadAloud::wordLit, this, [&](int i, const QString& anyWritten) {
            lit.append({i, anyWritten});
        });

        QSignalSpy loaded(form.WebBrowser1, &QWebEngineView::loadFinished);
        form.Edit7->setText(url);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(form.WebBrowser1->url() == QUrl(url) && !loaded.isEmpty() &&
                                     loaded.last()[0].toBool(),
                                 kLoad);
        checkMarking(form.WebBrowser1->page());

        readAloud->ButtonEcouter->click();
        QTRY_COMPARE_WITH_TIMEOUT(readAloud->state(), ReadAloud::State::Reading, kLoad);
        QTRY_COMPARE_WITH_TIMEOUT(readAloud->state(), ReadAloud::State::Stopped, kLoad);

        const QStringList words = wordsOf(kText.join(u'\n'));
        QCOMPARE(readAloud->wordCount(), words.size());
        QCOMPARE(wordsOf(readAloud->spokenText()), words);
        QCOMPARE(lit.size(), words.size());
        for (int i = 0; i < words.size(); ++i) {
            QCOMPARE(lit.at(i).first, i);
            QCOMPARE(lit.at(i).second, words.at(i));
        }
        // Each liaison arc is drawn under its letters once the page is cut
        // into words (large letters, lines close together).
        // The reading has scrolled the page to its last words: back to the
        // top, where the arcs are.
        runScript(form.WebBrowser1->page(), QStringLiteral("window.scrollTo(0, 0)"));
        QTest::qWait(300);
        checkArcsDrawn(form.WebBrowser1);
        // The reading ends with nothing lit; the legend is still on the page.
        QCOMPARE(runScript(form.WebBrowser1->page(),
                           QStringLiteral("document.querySelectorAll('.orvane-mot-lu').length + "
                                          "document.querySelectorAll('.legende-sons').length"))
                     .toInt(),
                 1);
    }

    // The published page alone, in a browser engine at a tablet's size.
    void oneWordPerWordAtTabletSize() {
        const QString path = writeMarkedPage(m_dir.filePath(QStringLiteral("tablette/")));
        QVERIFY(!path.isEmpty());
        QWebEngineView view;
        view.resize(1024, 768);
        view.show();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(QUrl::fromLocalFile(path));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kLoad);
        QVERIFY(loaded.first().first().toBool());
        checkMarking(view.page());
        QCOMPARE(runScript(view.page(), kFoundWords).toString().split(u'|'),
                 wordsOf(kText.join(u'\n')));
    }
};

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSoundReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundreader.moc"
