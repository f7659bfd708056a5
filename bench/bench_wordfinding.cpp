// Word finding in the reader: from the start of the page script's cutting to
// the page ready to be read, on text pages of the teacher's program (2,000,
// 10,000 and 100,000 words; plain and in coloured syllables), in the real web
// engine, offscreen. The time is the page script's own (performance.now()),
// slices and pauses between them included; "ns_par_mot" gives the cost per
// word, to compare between sizes.
#include "common/textfile.h"
#include "lecteur/speech/readaloud.h"
#include "maitre/marking/marking.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

const QString kReserve = QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/");
const QString kLine = QStringLiteral("Le petit chat gris dort sur le tapis, il rêve d'une souris.");
constexpr int kWordsPerLine = 12;

// A text page as the teacher's program writes it, with its style sheet.
QString writePage(const QString& folder, int words, std::optional<orvane::WordMarking> marking) {
    QStringList lines = orvane::readLines(kReserve + QStringLiteral("entete.html"));
    for (int i = 0; i < words / kWordsPerLine; ++i)
        lines << kLine + QStringLiteral("<br>");
    lines << orvane::readLines(kReserve + QStringLiteral("FinFichier.html"));
    if (marking)
        lines = orvane::wordMarkedPage(lines, *marking);
    const QString path = folder + QStringLiteral("/page%1.html").arg(words);
    orvane::writeLines(path, lines);
    QStringList css = orvane::readLines(kReserve + QStringLiteral("style.css"));
    orvane::writeLines(folder + QStringLiteral("/style.css"), css);
    return path;
}

QVariant run(QWebEnginePage* page, const QString& script) {
    QVariant value;
    bool done = false;
    page->runJavaScript(script, orvane::reader::ReadAloud::scriptWorld(), [&](const QVariant& v) {
        value = v;
        done = true;
    });
    QEventLoop loop;
    while (!done)
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return value;
}

void cutting(benchmark::State& state, std::optional<orvane::WordMarking> marking) {
    const int words = int(state.range(0)) / kWordsPerLine * kWordsPerLine;
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(writePage(dir.path(), words, marking));
    QWidget form;
    form.resize(1320, 772);
    auto* view = new QWebEngineView(&form);
    view->setGeometry(8, 48, 817, 705);
    // The reader's read-aloud, as in the reader: it starts the cutting once
    // the page has loaded.
    orvane::reader::ReadAloud readAloud(view, &form);
    form.show();
    int found = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        view->setUrl(url);
        view->reload();
        loop.exec();
        double ms = -1;
        while (ms < 0) {
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
            ms = run(view->page(), QStringLiteral("window.OrvaneMots ? OrvaneMots.duree() : -1"))
                     .toDouble();
        }
        state.SetIterationTime(ms / 1000.0);
        found = run(view->page(), QStringLiteral("OrvaneMots.nombre()")).toInt();
    }
    if (found != words)
        state.SkipWithError("the page was not cut into all its words");
    state.counters["mots"] = words;
    state.counters["ns_par_mot"] =
        benchmark::Counter(double(words) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WordFinding(benchmark::State& state) {
    cutting(state, std::nullopt);
}
void BM_WordFindingSyllableColours(benchmark::State& state) {
    cutting(state, orvane::WordMarking::SyllableColours);
}

BENCHMARK(BM_WordFinding)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordFindingSyllableColours)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
