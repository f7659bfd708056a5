// From one keystroke in the sound field to the new page shown in the
// editor's web view, the editor offscreen on a page of about 1,000 words: the
// key is sent, the page is marked and its files moved, and the time runs
// until the view's loadFinished. Needs no Google Benchmark.
//
//   QT_QPA_PLATFORM=offscreen bench_key_to_page [KEYSTROKES]
// prints the median in milliseconds, then the slowest, then every figure.
#include "bench/editorbench.h"
#include "common/dialogs.h"
#include "common/gui.h"
#include "common/textfile.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/registry/unit2.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvane;

int main(int argc, char** argv) {
    prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Dialogs::setTestMode(true);
    const int count = countArgument(argc, argv);

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString pupil = dir.path() + QStringLiteral("/A_B_C/lecteurs/DURAND_Lea_lea@x.fr/");
    QDir().mkpath(pupil);
    writeBenchStyleSheet(pupil);
    // 84 lines of 12 words.
    QStringList text;
    for (int i = 0; i < 84; ++i)
        text << QStringLiteral("Le petit loup joue dans la forêt, il court vers ses amis.");
    const QString page = pupil + QStringLiteral("Le loup.html");
    writePageLines(page, buildTextPage({QStringLiteral("<html><body>"), kHeadEndMarker},
                                       QStringLiteral("a.jpg"), keptTextLines(text),
                                       {kTextEndMarker, QStringLiteral("</body></html>")}));

    TForm2 registry;
    registry.Label1->setText(pupil);
    registry.Edit5->setText(page);
    TForm1 editor(registry.pupilContext());
    editor.show();
    editor.Label3->setText(page);
    if (!waitLoaded(editor.WebBrowser1)) {
        std::fputs("bench_editeur_frappe : la page ne s'affiche pas\n", stderr);
        return 1;
    }
    QTest::keyClick(editor.Edit6, Qt::Key_O);
    waitLoaded(editor.WebBrowser1);

    // "ou", then "o" again: two sounds in turn, never an empty field.
    std::vector<double> figures;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(editor.Edit6, i % 2 == 0 ? Qt::Key_U : Qt::Key_Backspace);
        if (!waitLoaded(editor.WebBrowser1)) {
            std::fputs("bench_editeur_frappe : la page ne s'affiche plus\n", stderr);
            return 1;
        }
        figures.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    printFigures(figures);
    return 0;
}
