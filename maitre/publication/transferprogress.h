#pragma once
// The window shown while the web space is written: the file being sent, how
// many files, and « Annuler ». Requests run on a worker thread while the
// window's thread keeps serving events, so the program never freezes.

#include "maitre/publication/ftpclient.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <atomic>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace orvane {

// Watches a client for the life of one publishing operation. A second one
// on a client already watched only passes its texts to the first.
class TransferProgress : public TransferObserver {
public:
    TransferProgress(QWidget* parent, FtpClient& client, const QString& step);
    ~TransferProgress() override;
    TransferProgress(const TransferProgress&) = delete;
    TransferProgress& operator=(const TransferProgress&) = delete;

    void setStep(const QString& text);
    // The file being sent, index from 1 out of count.
    void setFile(const QString& name, int index, int count);

    int run(const std::function<int()>& request) override;
    void bytesMoved(qint64 sent, qint64 total) override;
    bool cancelRequested() const override { return m_cancel.load(); }
    void hideWindow() override;

    // The window appears once requests have run this long (ms): quick
    // exchanges do not flash it.
    static constexpr int kShowAfterMs = 400;

private:
    void showWindow();
    void refresh();
    void cancel();

    FtpClient& m_client;
    TransferProgress* m_outer = nullptr; // the one that owns the window, when nested
    QPointer<QWidget> m_parent;
    QDialog* m_window = nullptr;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QString m_step;
    QString m_file;
    int m_index = 0, m_count = 0;
    bool m_shown = false;
    qint64 m_runMs = 0; // time spent in requests so far
    std::atomic<bool> m_cancel{false};
    std::atomic<qint64> m_sent{0}, m_total{0};
};

} // namespace orvane
