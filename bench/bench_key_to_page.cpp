// From one keystroke in the sound field to the new page shown in the
// editor's web view, the editor offscreen on a page of about 1,000 words, in
// paired rounds: the key sent to the editor (the page marked by the page
// engine, its files moved, the view told to load it), and the same keystroke
// as the editor made it before, through the text engine the tests keep as
// their reference (the page built by it and written whole, the same file
// moves, the same view loading the page). Each round is timed from its start
// to the view's loadFinished (wall); the processor time on the editor's thread
// is taken for the keystroke's work (the key, the marking, the file moves)
// and for the whole round. The two rounds of a pair run in
// turn, each first in every other pair. Needs no Google Benchmark.
//
//   QT_QPA_PLATFORM=offscreen bench_key_to_page [PAIRS]
// prints, in milliseconds, the medians over the pairs of the wall time
// (engine, text engine), of the keystroke's processor time (engine, text
// engine) and of the round's (engine, text engine), then the slowest wall
// time of the engine.
#include "bench/benchfigures.h"
#include "bench/editorbench.h"
#include "bench/editorrun.h"
#include "common/dialogs.h"
#include "common/gui.h"
#include "common/textfile.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/registry/unit2.h"
#include "tests/marking/oracle/oracle_stream.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace orvane;

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Round {
    double wall = 0; // from the key to the page shown
    double work = 0; // processor time of the key, the marking and the moves
    double cpu = 0;  // processor time of the whole round on this thread
};

// The key to the editor: its handler marks, moves and asks for the page.
bool engineRound(TForm1& editor, Qt::Key key, Round& r) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadCpuMs();
    QTest::keyClick(editor.Edit6, key);
    r.work = threadCpuMs() - cpu;
    const bool shown = waitLoaded(editor.WebBrowser1);
    r.cpu = threadCpuMs() - cpu;
    r.wall = double(clock.nsecsElapsed()) / 1e6;
    return shown;
}

// The same keystroke as the editor made it with the text engine: the key
// typed in the field (its handler held back), the page built by the text
// engine and written whole, the same file moves, the view told to load it.
bool textEngineRound(TForm1& editor, Qt::Key key, const QString& folder, const QString& page, int n,
                     Round& r) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadCpuMs();
    {
        const QSignalBlocker held(editor.Edit6);
        QTest::keyClick(editor.Edit6, key);
    }
    oracle::writeMarkedPageOracle(folder + kWorkPageName, Marking::Sound, editor.pageLines(),
                                  editor.Edit6->text());
    copyOver(page, folder + kUndoPageName);
    moveOver(folder + kWorkPageName, page);
    r.work = threadCpuMs() - cpu;
    QUrl url = QUrl::fromLocalFile(page);
    url.setQuery(QStringLiteral("text=%1").arg(n));
    editor.WebBrowser1->setUrl(url);
    const bool shown = waitLoaded(editor.WebBrowser1);
    r.cpu = threadCpuMs() - cpu;
    r.wall = double(clock.nsecsElapsed()) / 1e6;
    return shown;
}

} // namespace

int main(int argc, char** argv) {
    EditorRun run(argc, argv, "bench_key_to_page");
    const int count = countArgument(argc, argv);

    const QString pupil = writeBenchPupil(run.root());
    // 84 lines of 12 words.
    QStringList text;
    for (int i = 0; i < 84; ++i)
        text << QStringLiteral("Le petit loup joue dans la forêt, il court vers ses amis.");
    const QString page = pupil + QStringLiteral("Le loup.html");
    writeBenchPage(page, text);
    if (!run.open(page))
        return 1;
    TForm1& editor = run.editor();
    editor.Label3->setText(page);
    QTest::keyClick(editor.Edit6, Qt::Key_O);
    waitLoaded(editor.WebBrowser1);

    // The field holds "o"; a pair types "u" then erases it, the two rounds
    // taking the two keys in turn: each engine marks "ou" and "o" as often,
    // and goes first in every other pair.
    std::vector<double> wall, work, cpu, textWall, textWork, textCpu;
    for (int i = 0; i < count; ++i) {
        Round ours, text;
        const bool shown =
            i % 2 == 0 ? textEngineRound(editor, Qt::Key_U, pupil, page, i, text) &&
                             engineRound(editor, Qt::Key_Backspace, ours)
                       : engineRound(editor, Qt::Key_U, ours) &&
                             textEngineRound(editor, Qt::Key_Backspace, pupil, page, i, text);
        if (!shown)
            return run.fail("la page ne s'affiche plus");
        wall.push_back(ours.wall);
        work.push_back(ours.work);
        cpu.push_back(ours.cpu);
        textWall.push_back(text.wall);
        textWork.push_back(text.work);
        textCpu.push_back(text.cpu);
    }
    std::printf("%.2f %.2f %.3f %.3f %.2f %.2f %.2f\n", benchMedian(wall), benchMedian(textWall),
                benchMedian(work), benchMedian(textWork), benchMedian(cpu), benchMedian(textCpu),
                *std::max_element(wall.begin(), wall.end()));
    return 0;
}
