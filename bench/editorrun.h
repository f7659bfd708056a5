#pragma once
// The start the editor's benchmarks share: the web engine's settings, one
// application with dialogs in test mode, a scratch folder as the current one,
// and the editor opened on a page as the registry hands it over.
#include "common/dialogs.h"
#include "common/gui.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/registry/unit2.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

class EditorRun {
public:
    // `name` heads every message of the benchmark on stderr.
    EditorRun(int& argc, char** argv, const char* name)
        : m_prepared(prepare()), m_app(argc, argv), m_name(name) {
        orvane::Dialogs::setTestMode(true);
        QDir::setCurrent(m_dir.path());
    }

    QString root() const { return m_dir.path(); }

    // Opens the editor on `page` of its pupil folder; false, told on stderr,
    // when the page is never shown.
    bool open(const QString& page) {
        m_registry.Label1->setText(QFileInfo(page).path() + QLatin1Char('/'));
        m_registry.Edit5->setText(page);
        m_editor = std::make_unique<TForm1>(m_registry.pupilContext());
        m_editor->show();
        return waitLoaded(m_editor->WebBrowser1) || fail("la page ne s'affiche pas") == 0;
    }

    TForm1& editor() { return *m_editor; }

    // Tells `what` on stderr; the exit status of a failed benchmark.
    int fail(const char* what) const {
        std::fprintf(stderr, "%s : %s\n", m_name, what);
        return 1;
    }

private:
    static bool prepare() {
        orvane::prepareWebEngineEnvironment();
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return true;
    }

    bool m_prepared;
    QApplication m_app;
    const char* m_name;
    QTemporaryDir m_dir;
    TForm2 m_registry;
    std::unique_ptr<TForm1> m_editor;
};
