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
QString writeMarkedPage(const QString& folder, const QStringList& text = kText) {
    soundcolours::Choice choice;
    for (const char* api : {"o", "ɑ̃", "wa", "e", "i", "l", "t"})
        choice.sounds.emplace_back(api, "");
    choice.silentLetters = choice.liaisons = choice.bdpq = true;
    soundcolours::completeColours(choice);
    const QByteArray marked =
        markSoundPageBytes(choice, pageBytes(webpage::textPage(QStringLiteral("x.jpg"), text)));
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

// Short words and many liaisons: on a narrow page, some line ends between
// the two words of a liaison.
const QStringList kArcText = {QStringLiteral("Les amis ont un ours et des ânes."),
                              QStringLiteral("Mes enfants aiment les oiseaux en été."),
                              QStringLiteral("Nos amis en ont vu un aux îles.")};

// Each arc: 1 when its pieces lie on more than one line, else 0, then its
// pieces' left, right and bottom edges (viewport pixels).
const QString kArcPieces = QStringLiteral(
    "Array.prototype.map.call(document.querySelectorAll('span.liaison'), function (e) {"
    " var r = e.getClientRects(), a = [0];"
    " for (var k = 0; r.length > k; k++) {"
    "  if (Math.abs(r[k].top - r[0].top) > 1) a[0] = 1;"
    "  a.push(Math.round(r[k].left), Math.round(r[k].right), Math.round(r[k].bottom)); }"
    " return a; })");

// The columns from left to right (viewport pixels) where the rows just
// above bottom show the arcs' grey.
int greyColumns(const QImage& shot, int left, int right, int bottom, int rows) {
    int grey = 0;
    for (int x = left; x < right; ++x)
        for (int y = bottom - rows; y <= bottom; ++y) {
            const QColor c = shot.pixelColor(x, y);
            if (qAbs(c.red() - 0x55) < 40 && qAbs(c.green() - 0x55) < 40 &&
                qAbs(c.blue() - 0x55) < 40) {
                ++grey;
                break;
            }
        }
    return grey;
}

// What is wrong with the arcs inside the view, as its picture shows them
// (empty: nothing): an arc cut by a line end with a mark under one of its
// pieces, an arc on one line without its grey. Counts the arcs seen whole
// and cut.
QString arcsFault(QWebEngineView* view, int& whole, int& cut) {
    const QVariantList arcs = runScript(view->page(), kArcPieces).toList();
    const QImage shot = view->grab().toImage();
    whole = cut = 0;
    for (const QVariant& a : arcs) {
        const QVariantList p = a.toList();
        const bool split = p.value(0).toInt() == 1;
        for (int k = 1; k + 2 < p.size(); k += 3) {
            const int left = p[k].toInt(), right = p[k + 1].toInt(), bottom = p[k + 2].toInt();
            if (bottom >= view->height() || bottom < 20)
                continue;
            if (k == 1)
                ++(split ? cut : whole);
            // The ends of an arc curve up; a cut piece shows no grey at all.
            const int inset = split ? 0 : 8;
            const int width = right - left - 2 * inset;
            const int grey = greyColumns(shot, left + inset, right - inset, bottom, 4);
            if (width > 0 && split == (grey * 2 >= width))
                return QStringLiteral("%1 arc piece %2..%3 at %4: %5 grey columns")
                    .arg(split ? QStringLiteral("cut") : QStringLiteral("whole"))
                    .arg(left)
                    .arg(right)
                    .arg(bottom)
                    .arg(grey);
        }
    }
    return QString();
}

// Each arc inside the view is drawn where its two words share a line, and
// nowhere where a line end cuts it; at least two are drawn.
void checkArcsDrawn(QWebEngineView* view) {
    int whole = 0, cut = 0;
    QString fault;
    QTRY_VERIFY2_WITH_TIMEOUT((fault = arcsFault(view, whole, cut)).isEmpty() && whole >= 2,
                              qPrintable(fault + QStringLiteral(" (%1 whole)").arg(whole)), 10000);
}

// Opens `url` in the reader's window as the pupil does: its address, then
// the button that goes there.
bool openInReader(orvane::reader::TForm2& form, const QString& url) {
    QSignalSpy loaded(form.WebBrowser1, &QWebEngineView::loadFinished);
    form.Edit7->setText(url);
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    return QTest::qWaitFor(
        [&] {
            return form.WebBrowser1->url() == QUrl(url) && !loaded.isEmpty() &&
                   loaded.last()[0].toBool();
        },
        kLoad);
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

        QVERIFY(openInReader(form, url));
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
        checkArcsDrawn(form.WebBrowser1);
        // The reading ends with nothing lit; the legend is still on the page.
        QCOMPARE(runScript(form.WebBrowser1->page(),
                           QStringLiteral("document.querySelectorAll('.orvane-mot-lu').length + "
                                          "document.querySelectorAll('.legende-sons').length"))
                     .toInt(),
                 1);
    }

    // The pupil narrows the page with the width bar until a line ends
    // between the two words of a liaison: that arc is drawn neither under
    // the consonant at the end of the line nor under the next word at the
    // start of the next one; the arcs whose words share a line stay drawn.
    void arcCutByLineEndLeavesNoMark() {
        const QString folder = m_space.root() + QStringLiteral("/etroite/");
        QVERIFY(!writeMarkedPage(folder, kArcText).isEmpty());
        orvane::reader::TForm2 form;
        form.resize(1024, 768);
        form.show();
        QVERIFY(openInReader(form, m_space.publicBaseUrl() + QStringLiteral("/etroite/sons.html")));
        QTRY_VERIFY_WITH_TIMEOUT(form.readAloud->wordCount() > 0, kLoad);

        QWebEngineView* view = form.WebBrowser1;
        int whole = 0, cut = 0;
        const int screenWidth = form.screen()->size().width();
        for (int value = view->width() * 100 / screenWidth; value >= 10 && cut == 0; --value) {
            form.TrackBar1->setValue(value);
            QTRY_COMPARE_WITH_TIMEOUT(
                runScript(view->page(), QStringLiteral("window.innerWidth")).toInt(), view->width(),
                kLoad);
            arcsFault(view, whole, cut);
        }
        QVERIFY2(cut > 0, "no line ends inside a liaison");
        checkArcsDrawn(view);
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
        // The page's own copy of the script draws the arcs as the reader does.
        checkArcsDrawn(&view);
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
