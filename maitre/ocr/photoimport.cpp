/*
 * Turns chosen files, clipboard contents and images in memory into one kind of job, a function
 * from ReadOptions to ReadText, and runs it on a worker thread. The job leaves its outcome in
 * m_result or m_error and sends its progress to the GUI thread as queued calls. When the thread
 * finishes, done joins it, takes the progress window down, then inserts the text or tells the
 * error. m_thread doubles as the busy flag, and the atomic m_cancel carries a stop request to the
 * job.
 */
#include "maitre/ocr/photoimport.h"

#include "common/dialogs.h"
#include "maitre/ocr/pagereader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QThread>
#include <QUrl>

namespace orvane::ocr {

namespace {

const QString kMsgNoPicture = QStringLiteral(
    "Le presse-papiers ne contient pas d'image : copiez d'abord une photo ou une capture "
    "d'écran de la page.");

// Copied picture files, when the clipboard holds some.
QStringList pictureFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    // Web addresses and files of other kinds are skipped; with nothing left, pasteImage goes on to
    // the clipboard's other forms.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && isPictureFile(url.toLocalFile()))
            files.append(url.toLocalFile());
    return files;
}

// The bytes of a copied picture file: unlike the toolkit's picture, they
// keep the photo's EXIF orientation.
QByteArray pictureBytes(const QMimeData* data) {
    // The first format with bytes wins; one that is offered but comes back empty gives way to the
    // next.
    for (const char* format : {"image/jpeg", "image/png", "image/tiff"})
        if (data && data->hasFormat(QLatin1String(format)))
            if (QByteArray bytes = data->data(QLatin1String(format)); !bytes.isEmpty())
                return bytes;
    return {};
}

} // namespace

PhotoImport::PhotoImport(QPlainTextEdit* edit, QWidget* window)
    : QObject(window), m_edit(edit), m_window(window), m_marks(new DoubtMarks(edit)) {}

PhotoImport::~PhotoImport() {
    // The job uses this object's members, so it must end before they go. Raising the flag first
    // shortens the wait, which lasts until the job next looks at it.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void PhotoImport::chooseFiles() {
    const QStringList paths = Dialogs::getOpenFileNames(
        m_window, QStringLiteral("Depuis une photo ou un scan"), QString(), pictureFilter());
    if (!paths.isEmpty())
        readFiles(paths);
}

void PhotoImport::pasteImage() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (const QStringList files = pictureFiles(data); !files.isEmpty())
        return readFiles(files);
    if (const QByteArray bytes = pictureBytes(data); !bytes.isEmpty())
        return start([bytes](const ReadOptions& options) { return readImageData(bytes, options); });
    const QImage image = QGuiApplication::clipboard()->image();
    // No job was started, so done will not run and the end is signalled here.
    if (image.isNull()) {
        Dialogs::information(m_window, kMsgNoPicture);
        emit finished();
        return;
    }
    readImage(image);
}

void PhotoImport::readFiles(const QStringList& paths) {
    // The job outlives this call, so it holds its own copy of the paths. The full name is needed
    // because the member readFiles hides the free function.
    start([paths](const ReadOptions& options) { return orvane::ocr::readFiles(paths, options); });
}

void PhotoImport::readImage(const QImage& image) {
    start([image](const ReadOptions& options) { return orvane::ocr::readImage(image, options); });
}

void PhotoImport::cancel() {
    m_cancel = true;
    if (m_progress)
        m_progress->setLabelText(QStringLiteral("Arrêt de la lecture…"));
}

void PhotoImport::start(std::function<ReadText(const ReadOptions&)> work) {
    if (m_thread)
        return;
    // Cleared before the thread exists, so that a job cannot meet the last one's stop request or
    // outcome.
    m_cancel = false;
    m_result.reset();
    m_error.clear();
    // A range of 0 to 0 shows a busy bar until showPage knows the number of pages.
    m_progress = new QProgressDialog(QStringLiteral("Préparation de la lecture…"),
                                     QStringLiteral("Annuler"), 0, 0, m_window);
    m_progress->setObjectName(QStringLiteral("ProgressLecture"));
    m_progress->setWindowTitle(QStringLiteral("Lecture de la page"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    connect(m_progress, &QProgressDialog::canceled, this, &PhotoImport::cancel);
    m_progress->show();

    m_thread = QThread::create([this, work = std::move(work)] {
        ReadOptions options;
        options.dataPath = m_dataPath;
        options.cancel = &m_cancel;
        options.onPage = [this](int page, int count) {
            QMetaObject::invokeMethod(
                this, [this, page, count] { showPage(page, count); }, Qt::QueuedConnection);
        };
        options.onPageFound = [this] {
            QMetaObject::invokeMethod(
                this, [this] { showStep(QStringLiteral("Page trouvée et redressée")); },
                Qt::QueuedConnection);
        };
        // An exception leaving the thread's function would end the program. ReadCancelled leaves
        // neither result nor message, so done has nothing to show.
        try {
            m_result = work(options);
        } catch (const ReadError& error) {
            m_error = error.message();
        } catch (const ReadCancelled&) {
        } catch (const std::exception&) {
            m_error = QStringLiteral("La lecture de la page a échoué : la mémoire manque peut-être "
                                     "pour une image aussi grande.");
        }
    });
    // Connected before the start, so that even a very short job's end is heard.
    connect(m_thread, &QThread::finished, this, &PhotoImport::done, Qt::QueuedConnection);
    m_thread->start();
}

void PhotoImport::showPage(int page, int count) {
    // Page news still queued after a stop must not replace the label that cancel set.
    if (!m_progress || m_cancel)
        return;
    m_progress->setMaximum(count);
    // The bar counts pages already read: page 3 of 5 puts it at 2.
    m_progress->setValue(page - 1);
    m_progress->setLabelText(QStringLiteral("Lecture de la page %1 sur %2…").arg(page).arg(count));
}

int insertAsParagraph(QTextCursor& cursor, const QString& text) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // With the caret between "ab" and "cd" and the text "X", the break moves the position from 2
    // to 3, which is the offset returned; the area ends as "ab", "X", "cd".
    if (cursor.positionInBlock() > 0)
        cursor.insertText(QStringLiteral("\n"));
    const int offset = cursor.position();
    cursor.insertText(text);
    if (!cursor.atBlockEnd()) {
        cursor.insertText(QStringLiteral("\n"));
        // Back over the break, so that the caret rests at the end of the inserted text and not at
        // the start of the next paragraph.
        cursor.movePosition(QTextCursor::PreviousCharacter);
    }
    cursor.endEditBlock();
    return offset;
}

void PhotoImport::insert(const ReadText& text) {
    QTextCursor cursor = m_edit->textCursor();
    const int offset = insertAsParagraph(cursor, text.text);
    // textCursor gave a copy: the visible caret moves only when it is set back.
    m_edit->setTextCursor(cursor);
    m_marks->add(text.doubts, offset, text.hardToRead);
}

void PhotoImport::showStep(const QString& step) {
    if (m_progress && !m_cancel)
        m_progress->setLabelText(step);
}

void PhotoImport::done() {
    // The finished signal comes from the thread while it is still winding down; it must have ended
    // before it is deleted.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_progress->hide();
    m_progress->deleteLater();
    m_progress = nullptr;
    // An error is told even after a stop request, but a text that was completed despite one is
    // dropped.
    if (!m_error.isEmpty()) {
        Dialogs::information(m_window, m_error);
    } else if (m_result && !m_cancel) {
        insert(*m_result);
        for (const QString& note : readingNotes(*m_result))
            Dialogs::information(m_window, note);
    }
    m_result.reset();
    emit finished();
}

} // namespace orvane::ocr
