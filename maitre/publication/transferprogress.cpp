/*
 * Runs a client's blocking requests on a worker thread while the calling window thread spins a
 * local event loop, and puts up a modal window once the requests have lasted long enough in total.
 * The two threads share atomics: bytesMoved stores the counts, a 50 ms timer has refresh draw
 * them, and cancel raises a flag that cancelRequested reports. Cancelling does not break off a
 * request by itself, since run waits for it to return. When two objects watch one client, the
 * inner one forwards its texts to the outer.
 */
#include "maitre/publication/transferprogress.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <thread>

namespace orvane {

namespace {

// Escape and the window's close button cancel, as « Annuler » does; the
// window stays until the request has stopped.
class ProgressWindow : public QDialog {
public:
    ProgressWindow(QWidget* parent, std::function<void()> onCancel)
        : QDialog(parent), m_onCancel(std::move(onCancel)) {}
    void reject() override { m_onCancel(); }

private:
    std::function<void()> m_onCancel;
};

// False without a QApplication as well as on another thread; run then calls the request in place,
// with no window.
bool onGuiThread() {
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

} // namespace

TransferProgress::TransferProgress(QWidget* parent, FtpClient& client, const QString& step)
    : m_client(client), m_parent(parent), m_step(step) {
    // The cast gives null for no observer or one of another type, and this object then takes over
    // the watch.
    if (auto* outer = dynamic_cast<TransferProgress*>(client.observer())) {
        m_outer = outer;
        outer->setStep(step);
    } else {
        client.setObserver(this);
    }
}

TransferProgress::~TransferProgress() {
    if (m_outer)
        return;
    // Detaches only itself: an observer set since then stays in place.
    if (m_client.observer() == this)
        m_client.setObserver(nullptr);
    delete m_window;
}

void TransferProgress::setStep(const QString& text) {
    if (m_outer) {
        m_outer->setStep(text);
        return;
    }
    m_step = text;
    m_file.clear();
    m_index = m_count = 0;
    refresh();
}

void TransferProgress::setFile(const QString& name, int index, int count) {
    if (m_outer) {
        m_outer->setFile(name, index, count);
        return;
    }
    m_file = name;
    m_index = index;
    m_count = count;
    // The counts restart, or the bar would open on the previous file's bytes.
    m_sent = 0;
    m_total = 0;
    refresh();
}

void TransferProgress::bytesMoved(qint64 sent, qint64 total) {
    m_sent = sent;
    m_total = total;
}

void TransferProgress::cancel() {
    // refresh returns early once this flag is up, so the text set below stays on screen.
    m_cancel = true;
    if (m_cancelButton) {
        m_cancelButton->setEnabled(false);
        m_text->setText(QStringLiteral("Annulation en cours…"));
    }
}

void TransferProgress::hideWindow() {
    if (m_outer)
        m_outer->hideWindow();
    else if (m_window)
        m_window->hide();
}

int TransferProgress::run(const std::function<int()>& request) {
    if (!onGuiThread())
        return request();
    std::atomic<bool> done{false};
    int result = 0;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            result = request();
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is carried
            // over and thrown again after the join.
            error = std::current_exception();
        }
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // Time adds up over requests: after two of 150 ms, the window is due 100 ms into the third.
    const auto timeToShow = [&] { return !m_shown && m_runMs + clock.elapsed() >= kShowAfterMs; };
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        refresh();
        // The loop also ends when the window is due, so that it restarts with user input let
        // through.
        if (done || timeToShow())
            loop.quit();
    });
    tick.start();
    while (!done) {
        if (timeToShow())
            showWindow();
        // Until the window shows, clicks wait: nothing can start a second
        // operation meanwhile. Once it shows, it is modal.
        loop.exec(m_shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    m_runMs += clock.elapsed();
    refresh();
    if (error)
        std::rethrow_exception(error);
    return result;
}

void TransferProgress::showWindow() {
    m_shown = true;
    auto* window = new ProgressWindow(m_parent, [this] { cancel(); });
    m_window = window;
    window->setObjectName(QStringLiteral("ProgressionEnvoi"));
    window->setWindowTitle(QStringLiteral("Envoi vers l'espace web"));
    window->setWindowModality(Qt::ApplicationModal);
    window->setMinimumWidth(420);
    m_text = new QLabel(window);
    m_text->setObjectName(QStringLiteral("texteEnvoi"));
    m_text->setWordWrap(true);
    m_bar = new QProgressBar(window);
    m_bar->setObjectName(QStringLiteral("barreEnvoi"));
    m_cancelButton = new QPushButton(QStringLiteral("Annuler"), window);
    m_cancelButton->setObjectName(QStringLiteral("Annuler"));
    QObject::connect(m_cancelButton, &QPushButton::clicked, window, [this] { cancel(); });
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancelButton, 0, Qt::AlignRight);
    if (m_cancel)
        cancel();
    refresh();
    window->show();
}

void TransferProgress::refresh() {
    if (!m_window || m_cancel)
        return;
    if (m_count > 0) {
        m_text->setText(QStringLiteral("Envoi de « %1 »\nFichier %2 sur %3")
                            .arg(m_file)
                            .arg(m_index)
                            .arg(m_count));
        // Each file is worth 1000 steps: file 3 of 5 with 250 of 1000 bytes sent gives 2 * 1000 +
        // 250 = 2250 out of 5000. A zero total adds nothing.
        const qint64 total = m_total, sent = m_total > 0 ? qMin<qint64>(m_sent, total) : 0;
        m_bar->setRange(0, m_count * 1000);
        m_bar->setValue((m_index - 1) * 1000 + int(total > 0 ? sent * 1000 / total : 0));
    } else {
        m_text->setText(m_step);
        m_bar->setRange(0, 0); // busy: nothing to count
    }
}

} // namespace orvane
