#pragma once
// Bringing a page in from a photo, a scan or a picture on the clipboard: the
// reading runs on a worker thread behind a progress window that can stop it;
// the text goes into the text area at the caret, its doubtful words
// underlined; errors are told in French and leave the text area as it was.

#include "maitre/ocr/doubtmarks.h"
#include "maitre/ocr/ocrtypes.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

class QPlainTextEdit;
class QProgressDialog;
class QThread;

namespace orvane::ocr {

struct ReadOptions;

// Text read from a picture goes in at the cursor as a paragraph of its own
// (replacing the selection): what came before and after the cursor stay
// paragraphs of their own, an empty area gets no empty first line, and one
// undo takes the whole insertion away. Returns where the text starts.
int insertAsParagraph(QTextCursor& cursor, const QString& text);

class PhotoImport : public QObject {
    Q_OBJECT
public:
    // `edit` receives the text; `window` owns the progress window and the messages.
    PhotoImport(QPlainTextEdit* edit, QWidget* window);
    ~PhotoImport() override;

    void chooseFiles(); // the file dialog, then readFiles
    void pasteImage();  // the clipboard's picture, then readImage
    void readFiles(const QStringList& paths);
    void readImage(const QImage& image);
    void cancel();
    bool isReading() const { return m_thread != nullptr; }
    DoubtMarks* marks() const { return m_marks; }
    // Where the language data is read from; empty for the system's.
    void setDataPath(const QString& path) { m_dataPath = path; }

signals:
    // The reading is over: text inserted, error told or reading stopped.
    void finished();

private:
    void start(std::function<ReadText(const ReadOptions&)> work);
    void showPage(int page, int count);
    void showStep(const QString& step);
    void insert(const ReadText& text);
    void done();

    QPlainTextEdit* m_edit;
    QWidget* m_window;
    DoubtMarks* m_marks;
    QString m_dataPath;
    QThread* m_thread = nullptr;
    QProgressDialog* m_progress = nullptr;
    std::atomic<bool> m_cancel{false};
    std::optional<ReadText> m_result;
    QString m_error;
};

} // namespace orvane::ocr
