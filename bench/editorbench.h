#pragma once
// What the editor's benchmarks share: the pupil's style sheet they open the
// editor on, and the wait for the page shown again in the web view.
#include "bench/benchfigures.h"
#include "common/textfile.h"
#include "maitre/editor/pagefiles.h"

#include <QDir>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

// A short story of everyday French, said again until the page holds 1,000
// words: [o], [ɑ̃] and [wa] in their spellings, silent letters, liaisons.
inline const char* const kBenchStory[] = {
    "Ce matin, les enfants vont à l'école avec leurs amis.",
    "Le vent souffle sur le bateau et les oiseaux chantent au loin.",
    "Maman prend un gros gâteau au chocolat dans le four chaud.",
    "Trois petits chats boivent du lait devant la maison.",
    "Quand il pleut, nous restons au chaud et nous lisons des histoires.",
    "Le roi a vu un grand éléphant qui mangeait des oranges.",
    "Elles ont écrit une lettre à leur grand-mère pour son anniversaire.",
    "Tout à coup, un renard roux traverse le champ en courant.",
};

// How many figures the command line asks for: 20 unless told, 2 at least.
inline int countArgument(int argc, char** argv) {
    return argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
}

// Waits for the view's next loadFinished; false after five seconds.
inline bool waitLoaded(QWebEngineView* view) {
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(
        view, &QWebEngineView::loadFinished, &loop,
        [&] {
            loaded = true;
            loop.quit();
        },
        Qt::SingleShotConnection);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return loaded;
}

// A style sheet of the pupil folder: no marking, the page view 1200 x 600.
inline void writeBenchStyleSheet(const QString& pupilFolder) {
    QStringList sheet;
    for (int n = 1; n <= orvane::kCssLines; ++n)
        sheet.append(QStringLiteral("/* %1 */").arg(n));
    sheet[20] = QStringLiteral(" font-size: 100%; ");
    sheet[23] = QStringLiteral(" line-height: 44px; ");
    sheet[24] = QStringLiteral(" word-spacing: 8px; ");
    sheet[46] = sheet[47] = QString();
    sheet[48] = QStringLiteral("1200");
    sheet[49] = QStringLiteral("600");
    orvane::writeLines(pupilFolder + orvane::kStyleSheetName, sheet);
}

// The processor time of this thread, in milliseconds.
inline double benchThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A pupil folder under root with that style sheet; its path, ending with "/".
inline QString writeBenchPupil(const QString& root) {
    const QString pupil = root + QStringLiteral("/A_B_C/lecteurs/DURAND_Lea_lea@x.fr/");
    QDir().mkpath(pupil);
    writeBenchStyleSheet(pupil);
    return pupil;
}

// A text page as the import saves it, around these text lines.
inline void writeBenchPage(const QString& page, const QStringList& text) {
    using namespace orvane;
    writePageLines(page, buildTextPage({QStringLiteral("<html><body>"), kHeadEndMarker},
                                       QStringLiteral("a.jpg"), keptTextLines(text),
                                       {kTextEndMarker, QStringLiteral("</body></html>")}));
}

// Prints the median in milliseconds, then the slowest, then every figure.
inline void printFigures(const std::vector<double>& figures) {
    std::vector<double> sorted = figures;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%.2f %.2f", sorted[sorted.size() / 2], sorted.back());
    for (double f : figures)
        std::printf(" %.2f", f);
    std::printf("\n");
}
