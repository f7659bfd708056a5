// The text-to-speech page as installed beside the reader: it loads nothing
// from the network, and reads sentence by sentence with the word being read
// highlighted. No speech engine runs here, so a stand-in for the browser's
// speech synthesis replays word boundaries as an engine reports them.
#include "tests/support/webscript.h"
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QtTest>

namespace {

// Milliseconds. The waits that use it stop as soon as their condition holds, so only a failing run
// lasts this long.
constexpr int kLoad = 90000;

// Speaks instantly: start, one boundary per word, end; pause and resume are
// recorded. Each highlighted word is noted in window.lus.
const char* kSpeechStandIn = R"(
(function () {
  window.lus = []; window.dits = []; window.appels = [];
  function Utterance(text) { this.text = text; }
  var synth = {
    getVoices: function () { return [{ name: "Amelie", lang: "fr-FR" }, { name: "Tom", lang: "en-US" }]; },
    speak: function (u) {
      window.dits.push({ text: u.text, lang: u.lang, rate: u.rate });
      setTimeout(function () {
        if (u.onstart) u.onstart({});
        var re = /\S+/g, m;
        while ((m = re.exec(u.text)) !== null) {
          u.onboundary({ name: "word", charIndex: m.index });
          var lu = document.querySelector("#lecture .mot-lu");
          window.lus.push(lu ? lu.textContent : "");
        }
        u.onend({});
      }, 0);
    },
    cancel: function () { window.appels.push("cancel"); },
    pause: function () { window.appels.push("pause"); },
    resume: function () { window.appels.push("resume"); }
  };
  Object.defineProperty(window, "speechSynthesis", { value: synth, configurable: true });
  window.SpeechSynthesisUtterance = Utterance;
})();
)";

} // namespace

class TestTtsReader : public QObject {
    Q_OBJECT

    static QVariant run(QWebEngineView& view, const QString& script) {
        return runScript(view.page(), script);
    }

    // Loads the page in the view and waits for the end of the load. With standIn, the page finds
    // the replayed speech synthesis in place of the browser's.
    void open(QWebEngineView& view, RequestLog& log, bool standIn) {
        view.page()->profile()->setUrlRequestInterceptor(&log);
        if (standIn) {
            QWebEngineScript script;
            script.setSourceCode(QString::fromUtf8(kSpeechStandIn));
            // Before the page's own scripts run, so that they never see the real speechSynthesis.
            script.setInjectionPoint(QWebEngineScript::DocumentCreation);
            // The page's own world: in an isolated one the script would have its own globals, and
            // the page would not see the replacement.
            script.setWorldId(QWebEngineScript::MainWorld);
            view.page()->scripts().insert(script);
        }
        view.resize(1000, 800);
        view.show();
        // Set up before load(), so that the signal cannot be missed.
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(QUrl::fromLocalFile(page()));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kLoad);
        // loadFinished also comes after a failed load; its argument tells the two apart.
        QVERIFY(loaded.first().first().toBool());
    }

    // ORVANE_READER_DIR has to be a quoted string literal from the build: the file name is joined
    // to it at compile time.
    static QString page() { return QStringLiteral(ORVANE_READER_DIR "/TTSReader.html"); }

private slots:
    void installedBesideTheReader() { QVERIFY(QFileInfo::exists(page())); }

    void loadsNothingFromTheNetwork() {
        RequestLog log;
        QWebEngineView view;
        open(view, log, false);
        QCOMPARE(run(view, "document.documentElement.lang").toString(), QStringLiteral("fr"));
        // With an empty log the loop below would pass without checking anything.
        QVERIFY(!log.urls.isEmpty());
        for (const QUrl& url : log.urls)
            QVERIFY2(url.isLocalFile(), qPrintable(url.toString()));
        // Large controls for a pupil.
        QVERIFY(run(view, "document.getElementById('lire').getBoundingClientRect().height")
                    .toDouble() >= 48);
        // The profile does not own the interceptor, and the log is local to this test: it is
        // detached before it goes.
        view.page()->profile()->setUrlRequestInterceptor(nullptr);
    }

    void readsAloudWithTheWordHighlighted() {
        RequestLog log;
        QWebEngineView view;
        open(view, log, true);
        // The double space, the line break, the apostrophes and the "!" standing alone each test
        // that word positions still match the displayed text.
        const QString text = QString::fromUtf8("Le chat  dort.\nIl rêve, c'est l'été !");
        // A JSON document holds an array or an object, not a bare string. The text goes in as
        // ["..."] and loses its brackets, which leaves a quoted script string with the line break
        // escaped as \n.
        run(view,
            "document.getElementById('texte').value = " +
                QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
                    .mid(1)
                    .chopped(1) +
                "; document.getElementById('lire').click();");
        QTRY_COMPARE_WITH_TIMEOUT(
            run(view, "document.getElementById('etat').textContent").toString(),
            QStringLiteral("Lecture terminée."), kLoad);
        QCOMPARE(run(view, "window.lus").toStringList(),
                 QStringList({"Le", "chat", "dort.", "Il", QString::fromUtf8("rêve,"), "c'est",
                              QString::fromUtf8("l'été"), "!"}));
        // Two sentences, in French, at the default speed.
        QCOMPARE(run(view, "window.dits.length").toInt(), 2);
        QCOMPARE(run(view, "window.dits[1].lang").toString(), QStringLiteral("fr-FR"));
        QCOMPARE(run(view, "window.dits[0].rate").toDouble(), 0.9);
        // Nothing of the text is lost in the reading area; only French voices are offered.
        QCOMPARE(run(view, "document.getElementById('lecture').textContent").toString(), text);
        QCOMPARE(run(view, "document.getElementById('voix').options.length").toInt(), 1);
        // The last word does not stay highlighted once the reading is over.
        QCOMPARE(run(view, "document.querySelectorAll('#lecture .mot-lu').length").toInt(), 0);
        QVERIFY(!run(view, "document.getElementById('lire').disabled").toBool());
    }

    // Every button shows a drawn icon (no font has the media symbols) and a
    // disabled button looks disabled.
    void buttonsDrawTheirIconsAndLookDisabledWhenOff() {
        RequestLog log;
        QWebEngineView view;
        open(view, log, true);
        for (const char* id : {"lire", "pause", "reprendre", "arreter"}) {
            const QString b =
                QStringLiteral("document.getElementById('%1')").arg(QLatin1String(id));
            QCOMPARE(run(view, b + ".querySelectorAll('svg path').length").toInt(), 1);
            const QString text = run(view, b + ".textContent").toString();
            // Accented Latin letters lie below U+2000, media symbols such as U+25B6 above it.
            for (QChar c : text)
                QVERIFY2(c.unicode() < 0x2000, qPrintable(text));
        }
        // The script's value is its last expression. It runs twice in the same page, which "var"
        // allows where "let" would fail on the second declaration.
        const QString style = "var s = getComputedStyle(document.getElementById('arreter'));"
                              "s.backgroundColor + ' ' + s.cursor";
        QCOMPARE(run(view, style).toString(), QStringLiteral("rgb(214, 214, 214) not-allowed"));
        // Set directly, without starting a reading, so that only the style is tested.
        run(view, "document.getElementById('arreter').disabled = false");
        QCOMPARE(run(view, style).toString(), QStringLiteral("rgb(198, 40, 40) pointer"));
    }

    void voiceOfFranceFirstAndAPlainSentenceWithoutFrench_data() {
        QTest::addColumn<QString>("voices");
        QTest::addColumn<QStringList>("offered");
        // Amelie comes last in the input and first in the list; Marie (fr-CA) and Luc (fr-BE)
        // follow in the order they were given.
        QTest::newRow("France preferred")
            << "[{name:'Marie',lang:'fr-CA'},{name:'Tom',lang:'en-US'},{name:'Luc',lang:'fr-BE'},"
               "{name:'Amelie',lang:'fr-FR'}]"
            << QStringList{"Amelie", "Marie", "Luc"};
        QTest::newRow("no French voice") << "[{name:'Tom',lang:'en-US'}]" << QStringList{};
    }
    void voiceOfFranceFirstAndAPlainSentenceWithoutFrench() {
        QFETCH(QString, voices);
        QFETCH(QStringList, offered);
        RequestLog log;
        QWebEngineView view;
        open(view, log, true);
        run(view, "speechSynthesis.getVoices = function () { return " + voices +
                      "; }; orvaneTts.remplirVoix();");
        // options is an HTMLCollection, which has no map of its own.
        QCOMPARE(run(view, "Array.prototype.map.call(document.getElementById('voix').options,"
                           " function (o) { return o.value; })")
                     .toStringList(),
                 offered);
        const bool hidden = run(view, "document.getElementById('sans-voix').hidden").toBool();
        // The message shows exactly when no voice is offered.
        QCOMPARE(hidden, !offered.isEmpty());
        if (offered.isEmpty()) {
            QVERIFY(run(view, "document.getElementById('sans-voix').textContent")
                        .toString()
                        .contains(QStringLiteral("sudo apt install speech-dispatcher espeak-ng")));
            // Nothing is said with a voice of another language.
            run(view, "document.getElementById('texte').value = 'Le chat dort.';"
                      "document.getElementById('lire').click();");
            QCOMPARE(run(view, "window.dits.length").toInt(), 0);
        } else {
            run(view, "document.getElementById('texte').value = 'Le chat dort.';"
                      "document.getElementById('lire').click();");
            // One sentence makes one utterance.
            QTRY_COMPARE_WITH_TIMEOUT(run(view, "window.dits.length").toInt(), 1, kLoad);
        }
    }

    void emptyTextAsksForOne() {
        RequestLog log;
        QWebEngineView view;
        open(view, log, true);
        run(view, "document.getElementById('lire').click()");
        QCOMPARE(run(view, "document.getElementById('etat').textContent").toString(),
                 QString::fromUtf8("Écris ou colle d'abord un texte."));
        QCOMPARE(run(view, "window.dits.length").toInt(), 0);
    }
};

int main(int argc, char* argv[]) {
    // Qt WebEngine needs shared contexts, and the attribute must be set before the application
    // object exists, hence a main written out here.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestTtsReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ttsreader.moc"
