// From the key that ticks « Syllabes tirets » to the page shown in the
// editor's web view, the editor offscreen on a page of 1,008 words drawn
// from wfrench, in paired rounds: the page marked by pronunciation
// (« Selon la prononciation » ticked) and by the letter rules, each first in
// every other pair. After each round the key unticks the box again (not
// timed). The first pair meets the phonetic engine cold (every word new);
// the others find its word cache warm, as a teacher's second click does.
// Needs no Google Benchmark.
//
//   QT_QPA_PLATFORM=offscreen bench_spoken_key_to_page [PAIRS]
// prints, in milliseconds: the medians over the pairs of the wall time
// (pronunciation, letter rules) and of the key's processor time
// (pronunciation, letter rules), then the first pair's wall times.
#include "bench/editorbench.h"
#include "bench/editorrun.h"
#include "common/dialogs.h"
#include "common/gui.h"
#include "common/textfile.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/registry/unit2.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

using namespace orvane;

namespace {

// 84 lines of 12 words of wfrench, the same every run.
QStringList benchText() {
    QFile list(QStringLiteral("/usr/share/dict/french"));
    QStringList words;
    if (list.open(QIODevice::ReadOnly))
        words = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (words.isEmpty())
        words = QStringList{QStringLiteral("bateau"), QStringLiteral("montagne")};
    QRandomGenerator random(7);
    QStringList text;
    for (int i = 0; i < 84; ++i) {
        QStringList line;
        for (int k = 0; k < 12; ++k)
            line << words.at(int(random.bounded(quint32(words.size()))));
        text << line.join(QLatin1Char(' ')) + QLatin1Char('.');
    }
    return text;
}

// One round: the mode set (no page marked meanwhile), the key that ticks
// the box timed to the page shown, then the key that unticks it.
bool round(TForm1& editor, bool byPronunciation, double& wall, double& work) {
    editor.CheckBoxPrononciation->setChecked(byPronunciation);
    QElapsedTimer clock;
    clock.start();
    const double cpu = benchThreadCpuMs();
    QTest::keyClick(editor.CheckBox6, Qt::Key_Space);
    work = benchThreadCpuMs() - cpu;
    const bool shown = waitLoaded(editor.WebBrowser1);
    wall = double(clock.nsecsElapsed()) / 1e6;
    QTest::keyClick(editor.CheckBox6, Qt::Key_Space);
    return shown && waitLoaded(editor.WebBrowser1);
}

} // namespace

int main(int argc, char** argv) {
    EditorRun run(argc, argv, "bench_spoken_key_to_page");
    const int count = countArgument(argc, argv);

    const QString page = writeBenchPupil(run.root()) + QStringLiteral("Mots.html");
    writeBenchPage(page, benchText());
    if (!run.open(page))
        return 1;
    TForm1& editor = run.editor();
    std::vector<double> wall[2], work[2]; // [0] pronunciation, [1] letter rules
    double firstWall[2] = {0, 0};
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 2; ++k) {
            const int which = (i + k) % 2;
            double w = 0, c = 0;
            if (!round(editor, which == 0, w, c))
                return run.fail("la page ne s'affiche plus");
            if (i == 0)
                firstWall[which] = w;
            else {
                wall[which].push_back(w);
                work[which].push_back(c);
            }
        }
    }
    std::printf("%.2f %.2f %.3f %.3f %.2f %.2f\n", benchMedian(wall[0]), benchMedian(wall[1]),
                benchMedian(work[0]), benchMedian(work[1]), firstWall[0], firstWall[1]);
    return 0;
}
