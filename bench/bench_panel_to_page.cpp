// From « Appliquer » in the « Sons en couleurs » panel to the new page shown
// in the editor's web view, the editor offscreen on a page of 1,000 words of
// everyday French: the panel is opened from « Sons en couleurs… », [o] is
// ticked or unticked beside [ɑ̃], [wa], the silent letters and the liaisons,
// and the time runs from the click on « Appliquer » (the page marked by the
// phonetic engine, its files moved, the style sheet saved) until the view's
// loadFinished. Needs no Google Benchmark.
//
//   QT_QPA_PLATFORM=offscreen bench_panel_to_page [CHANGES]
// prints the median in milliseconds, then the slowest, then every figure;
// then the same for the part until the page files are written.
#include "bench/editorbench.h"
#include "bench/editorrun.h"
#include "common/dialogs.h"
#include "common/gui.h"
#include "common/textfile.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/soundpanel.h"
#include "maitre/registry/unit2.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvane;

namespace {

QCheckBox* soundBox(QWidget* panel, const QString& api) {
    for (QCheckBox* b : panel->findChildren<QCheckBox*>())
        if (b->text().startsWith(QLatin1Char('[') + api + QStringLiteral("] ")))
            return b;
    return nullptr;
}

// Opens the panel from the editor's button, ticks or unticks `change`, and
// clicks « Appliquer » with the clock started; false when no panel came.
bool changeInPanel(TForm1& editor, const QStringList& change, QElapsedTimer& clock) {
    bool seen = false;
    QTimer::singleShot(0, &editor, [&] {
        auto* panel = editor.findChild<SoundPanel*>();
        if (!panel)
            return;
        for (const QString& name : change) {
            QCheckBox* box = soundBox(panel, name);
            if (!box)
                box = panel->findChild<QCheckBox*>(name);
            if (box)
                box->click();
        }
        seen = true;
        clock.start();
        panel->findChild<QPushButton*>(QStringLiteral("ButtonAppliquer"))->click();
    });
    editor.ButtonSons->click();
    return seen;
}

QString writeWorkspace(const QString& root) {
    const QString pupil = writeBenchPupil(root);
    QStringList text;
    for (int words = 0, i = 0; words < 1000; ++i) {
        const QString line = QString::fromUtf8(kBenchStory[i % std::size(kBenchStory)]);
        words += int(line.split(u' ').size());
        text << line;
    }
    const QString page = pupil + QStringLiteral("Le renard.html");
    writeBenchPage(page, text);
    return page;
}

} // namespace

int main(int argc, char** argv) {
    EditorRun run(argc, argv, "bench_panel_to_page");
    const int count = countArgument(argc, argv);

    const QString page = writeWorkspace(run.root());
    if (!run.open(page))
        return 1;
    TForm1& editor = run.editor();
    // A second showing of the page comes once the window is on screen.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    // The marking the teacher starts from, once, not timed.
    QElapsedTimer clock;
    if (!changeInPanel(editor,
                       {QStringLiteral("ɑ̃"), QStringLiteral("wa"),
                        QStringLiteral("CheckBoxSonsMuettes"), QStringLiteral("CheckBoxLiaisons")},
                       clock) ||
        !waitLoaded(editor.WebBrowser1))
        return run.fail("le panneau ne marque pas la page");
    if (!readLines(page).join(QLatin1Char('\n')).contains(QStringLiteral("class=\"son\"")))
        return run.fail("la page n'est pas en couleurs");

    // [o] ticked, then unticked: the page marked again at each change.
    std::vector<double> figures, written;
    for (int i = 0; i < count; ++i) {
        const bool changed = changeInPanel(editor, {QStringLiteral("o")}, clock);
        written.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!changed || !waitLoaded(editor.WebBrowser1))
            return run.fail("la page ne s'affiche plus");
        figures.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    printFigures(figures);
    // The part of it until the page and the style sheet are written.
    printFigures(written);
    return 0;
}
