// The « Écouter » button that every published text page carries for tablets
// and browsers, run in a real browser engine (Qt WebEngine). No browser voice
// can run headless here, so a stand-in for the Web Speech API answers as a
// browser does: its voices, then one boundary event at each word's offset.
#include "common/textfile.h"
#include "maitre/marking/marking.h"
#include "tests/support/webscript.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QtTest>

namespace {

// Milliseconds: the longest a page load or a wait on the page may take. The waits end as soon as
// their condition holds.
constexpr int kLoad = 90000;
const QString kSource = QStringLiteral(ORVANE_SOURCE_DIR "/resources/");

// %1: the voices the browser offers.
const char* kSpeechStandIn = R"(
(function () {
  window.lus = []; window.dits = []; window.appels = [];
  var mot = /[\p{L}\p{N}]+(?:(?:-+|['\u2019])[\p{L}\p{N}]+)*/gu;
  function Utterance(text) { this.text = text; }
  var synth = {
    getVoices: function () { return %1; },
    speak: function (u) {
      window.dits.push({ text: u.text, lang: u.lang, rate: u.rate, voix: u.voice && u.voice.name });
      var offsets = [], m;
      mot.lastIndex = 0;
      while ((m = mot.exec(u.text)) !== null) offsets.push(m.index);
      var k = 0;
      (function suivant() {
        if (synth.enPause) { setTimeout(suivant, 5); return; }
        if (k === offsets.length) { u.onend({}); return; }
        u.onboundary({ name: "word", charIndex: offsets[k++] });
        var lu = document.querySelectorAll(".orvane-mot-lu");
        window.lus.push(Array.prototype.map.call(lu, function (e) { return e.textContent; }).join(""));
        setTimeout(suivant, 2);
      })();
    },
    cancel: function () { window.appels.push("cancel"); },
    pause: function () { window.appels.push("pause"); synth.enPause = true; },
    resume: function () { window.appels.push("resume"); synth.enPause = false; },
    addEventListener: function () {}
  };
  Object.defineProperty(window, "speechSynthesis", { value: synth, configurable: true });
  window.SpeechSynthesisUtterance = Utterance;
})();
)";

// The second sentence holds the hard cases: a hyphen and an apostrophe inside words, which must
// each stay one word, and punctuation set off by a space.
const QStringList kText = {QStringLiteral("Le petit chat dort dehors."),
                           QStringLiteral("Il rêve, peut-être, d'une souris !")};

} // namespace

// Each browser test writes a page, loads it in a view of its own through open() and works the
// buttons by script. The script in kSpeechStandIn keeps the traces they check: window.lus has the
// text lit after each boundary event, window.dits each utterance, window.appels the calls to
// cancel, pause and resume.
class TestBoutonPage : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // A published text page built from the page templates, with its style sheet.
    QString writePage(const QString& name, const QString& marker47,
                      std::optional<orvane::WordMarking> marking) {
        // Without a marking the lines stay as the template gives them; the style sheet goes into
        // the same folder as the page.
        QStringList lines = webpage::textPage(QStringLiteral("x.jpg"), kText);
        if (marking)
            lines = orvane::wordMarkedPage(lines, *marking);
        webpage::writeStyleSheet(m_dir.path(), marker47);
        const QString path = m_dir.filePath(name + QStringLiteral(".html"));
        orvane::writeLines(path, lines);
        return path;
    }

    static QVariant run(QWebEngineView& view, const QString& script) {
        return runScript(view.page(), script);
    }

    // The interceptor is set on the profile, which does not own it, so `log` must outlive its use
    // there: the callers reset it to nullptr before they return.
    void open(QWebEngineView& view, RequestLog& log, const QString& path, const QString& voices) {
        view.page()->profile()->setUrlRequestInterceptor(&log);
        QWebEngineScript script;
        script.setSourceCode(QString::fromUtf8(kSpeechStandIn).arg(voices));
        // At document creation our speechSynthesis is in place before the page's own scripts look
        // for it, and only in the main world do they share its window object; in an isolated one
        // they would not see it.
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        view.page()->scripts().insert(script);
        view.resize(1000, 700);
        view.show();
        // Watching starts before load(), so the signal cannot be missed.
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(QUrl::fromLocalFile(path));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kLoad);
        QVERIFY(loaded.first().first().toBool());
    }

private slots:
    // The page carries the reader's own page script, line for line
    // (scripts/script-de-page.py copies it there).
    void templateCarriesThePageScript() {
        const QStringList foot =
            orvane::readLines(kSource + QStringLiteral("reserve/FinFichier.html"));
        const qsizetype open = foot.indexOf(QStringLiteral("<script>"));
        const qsizetype close = foot.indexOf(QStringLiteral("</script>"));
        // indexOf() gives -1 for a line that is not there, so a foot without the opening or the
        // closing script tag fails here.
        QVERIFY(open > foot.indexOf(QStringLiteral("<!--FIN-->")) && close > open);
        QFile js(kSource + QStringLiteral("lecteur/orvane-lecture.js"));
        QVERIFY(js.open(QIODevice::ReadOnly));
        QStringList script = QString::fromUtf8(js.readAll()).split(QLatin1Char('\n'));
        // A file ending in a newline splits into one empty item too many: "a\nb\n" gives "a", "b"
        // and "".
        if (!script.isEmpty() && script.last().isEmpty())
            script.removeLast();
        QCOMPARE(foot.mid(open + 1, close - open - 1), script);
    }

    // The rows share one expected list of words: whatever the marking does to the page, the same
    // words must be lit and said.
    void lightsTheWordsInOrderWithAFrenchVoice_data() {
        QTest::addColumn<QString>("marker47");
        QTest::addColumn<int>("marking"); // -1: none
        QTest::newRow("plain") << "" << -1;
        QTest::newRow("syllables in colour") << "" << int(orvane::WordMarking::SyllableColours);
        QTest::newRow("silent letters") << "/*MUET*/" << int(orvane::WordMarking::SilentLetters);
    }
    void lightsTheWordsInOrderWithAFrenchVoice() {
        QFETCH(QString, marker47);
        QFETCH(int, marking);
        std::optional<orvane::WordMarking> kind;
        if (marking >= 0)
            kind = orvane::WordMarking(marking);
        RequestLog log;
        QWebEngineView view;
        // The order of the voices is the test: taking the first would give Tom, taking the first
        // French one Marie, and only a preference for fr-FR gives Amelie.
        open(view, log, writePage(QStringLiteral("page"), marker47, kind),
             QStringLiteral("[{name:'Tom',lang:'en-US'},{name:'Marie',lang:'fr-CA'},"
                            "{name:'Amelie',lang:'fr-FR'}]"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !run(view, "document.getElementById('orvane-lecture').hidden").toBool(), kLoad);
        run(view, "document.getElementById('orvane-ecouter').click()");
        // The button takes back its first label once the reading is over, so window.lus is
        // complete when it is read below.
        QTRY_COMPARE_WITH_TIMEOUT(
            run(view, "document.getElementById('orvane-ecouter').textContent").toString(),
            QStringLiteral("Écouter"), kLoad);
        // One item per boundary event, the texts of all lit elements joined: a word spread over
        // several elements still makes one string.
        QStringList lus = run(view, "window.lus").toStringList();
        // The joiners that keep a word on one line are invisible.
        for (QString& w : lus)
            w.remove(QLatin1Char('-')).remove(QChar(0x2060));
        // « peut-être » has lost its hyphen to the clean-up above, while « d'une » keeps its
        // apostrophe. A word skipped, lit twice or out of order changes the list.
        QCOMPARE(lus, QStringList({"Le", "petit", "chat", "dort", "dehors", "Il", "rêve",
                                   "peutêtre", "d'une", "souris"}));
        // The voice of France, at the pupil's pace, one sentence at a time,
        // saying the words as written before the marking.
        QCOMPARE(run(view, "window.dits[0].voix").toString(), QStringLiteral("Amelie"));
        QCOMPARE(run(view, "window.dits[0].lang").toString(), QStringLiteral("fr-FR"));
        QCOMPARE(run(view, "window.dits[0].rate").toDouble(), 0.9);
        // kText has two sentences; a finer cut is accepted.
        QVERIFY(run(view, "window.dits.length").toInt() >= 2);
        // Joined, the utterances can be searched without knowing where the page cuts them.
        const QString said =
            run(view, "window.dits.map(function (d) { return d.text; }).join(' ')").toString();
        QVERIFY2(said.contains(QStringLiteral("petit chat dort dehors")), qPrintable(said));
        // Here the hyphen must be the plain one and no invisible joiner may be left, or the text
        // would not be found.
        QVERIFY2(said.contains(QStringLiteral("peut-être")), qPrintable(said));
        // No word stays lit after the end.
        QCOMPARE(run(view, "document.querySelectorAll('.orvane-mot-lu').length").toInt(), 0);
        // Only the page's own folder is read.
        for (const QUrl& url : log.urls)
            QVERIFY2(url.isLocalFile(), qPrintable(url.toString()));
        // The profile outlives this test, `log` does not.
        view.page()->profile()->setUrlRequestInterceptor(nullptr);
    }

    void pausesAndResumes() {
        RequestLog log;
        QWebEngineView view;
        open(view, log, writePage(QStringLiteral("pause"), QString(), std::nullopt),
             QStringLiteral("[{name:'Amelie',lang:'fr-FR'}]"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !run(view, "document.getElementById('orvane-lecture').hidden").toBool(), kLoad);
        // Held before the click, the voice sends no event until resume(). Otherwise the ten words,
        // 2 ms apart, could be over in some 20 ms, before the labels are checked. Setting enPause
        // directly also leaves no "pause" in window.appels, so those found there come from the
        // page.
        run(view,
            "speechSynthesis.enPause = true; document.getElementById('orvane-ecouter').click()");
        QCOMPARE(run(view, "document.getElementById('orvane-ecouter').textContent").toString(),
                 QStringLiteral("Pause"));
        QVERIFY(!run(view, "document.getElementById('orvane-arreter').disabled").toBool());
        run(view, "document.getElementById('orvane-ecouter').click()");
        QCOMPARE(run(view, "document.getElementById('orvane-ecouter').textContent").toString(),
                 QStringLiteral("Reprendre"));
        // The third click must reach resume(), which clears enPause and lets the waiting voice go
        // on to the end.
        run(view, "document.getElementById('orvane-ecouter').click()");
        // Calls to cancel are left out: this test is about one pause followed by one resume, in
        // that order.
        QCOMPARE(run(view, "window.appels.filter(function (a) { return a !== 'cancel'; })")
                     .toStringList(),
                 QStringList({"pause", "resume"}));
        QTRY_COMPARE_WITH_TIMEOUT(
            run(view, "document.getElementById('orvane-ecouter').textContent").toString(),
            QStringLiteral("Écouter"), kLoad);
        QVERIFY(run(view, "document.getElementById('orvane-arreter').disabled").toBool());
        view.page()->profile()->setUrlRequestInterceptor(nullptr);
    }

    void hidesItselfWithoutAFrenchVoice() {
        RequestLog log;
        QWebEngineView view;
        open(view, log, writePage(QStringLiteral("sans"), QString(), std::nullopt),
             QStringLiteral("[{name:'Tom',lang:'en-US'}]"));
        // Decided when the page has loaded: the voices are asked at once.
        QVERIFY(run(view, "document.getElementById('orvane-lecture').hidden").toBool());
        // The hidden attribute alone does not prove it: a display rule in the style sheet could
        // still show the bar, so the computed style is asked too.
        QCOMPARE(run(view, "getComputedStyle(document.getElementById('orvane-lecture')).display")
                     .toString(),
                 QStringLiteral("none"));
        view.page()->profile()->setUrlRequestInterceptor(nullptr);
    }
};

// Written out rather than left to a QTest macro because Qt WebEngine needs the shared OpenGL
// contexts attribute set before the QApplication exists.
int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestBoutonPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagebutton.moc"
