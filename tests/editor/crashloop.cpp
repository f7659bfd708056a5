// Not a test on its own: runs the editor's page rewrites on one pupil folder
// for ever, the way the editor does them (a marking, the style sheet, the
// highlight), and prints one line per round. tst_crashcycle kills it with
// SIGKILL at random moments and checks the files it leaves.
//
// crashloop <pupil folder/> <page path> <page lines file>

#include "common/textfile.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/marking/markingcycle.h"

#include <cstdio>

using namespace orvane;

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const QString cheminW = QString::fromLocal8Bit(argv[1]);
    const QString pagePath = QString::fromLocal8Bit(argv[2]);
    // The page lines as the editor holds them, fixed for the whole run.
    const QStringList pageLines = readLines(QString::fromLocal8Bit(argv[3]));
    QStringList css = loadCss(cheminW);
    const Marking markings[] = {Marking::SyllableColours, Marking::SyllableDashes,
                                Marking::SilentLetters, Marking::SentenceColours, Marking::Sound};
    for (unsigned round = 0;; ++round) {
        const Marking m = markings[round % 5];
        applyMarking(cheminW, pagePath, pageLines, m, css, round % 2 == 1, QStringLiteral("ch"));
        SauveCSS(cheminW, css);
        rewriteHighlight(cheminW, pagePath, round % 3 == 0);
        std::printf("%u\n", round);
        std::fflush(stdout);
    }
}
