// What one keystroke in the editor's sound field costs on disk: the page
// rebuilt from the page lines, the file moves, and the style sheet saved when
// a line of it changed (only the first keystroke marks line 48).
#include "common/textfile.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/marking/markingcycle.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orvane;

static void BM_SoundKeystroke(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString page = folder + QStringLiteral("Le loup.html");
    QStringList text;
    for (int i = 0; i < state.range(0); ++i)
        text << QStringLiteral(
            "Le petit loup joue dans la forêt avec ses amis, il court et chante.");
    const QStringList lines =
        buildTextPage({QStringLiteral("<html><body>"), kHeadEndMarker}, QStringLiteral("a.jpg"),
                      keptTextLines(text), {kTextEndMarker, QStringLiteral("</body></html>")});
    writePageLines(page, lines);
    QStringList css(kCssLines, QString());
    const QString sounds[] = {QStringLiteral("o"), QStringLiteral("ou")};
    QStringList saved;
    int i = 0;
    for (auto _ : state) {
        applyMarking(folder, page, lines, Marking::Sound, css, false, sounds[i++ % 2]);
        if (css != saved) {
            SauveCSS(folder, css);
            saved = css;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SoundKeystroke)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
