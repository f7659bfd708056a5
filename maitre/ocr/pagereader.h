#pragma once
// Photos, scans and PDF files in, the text the import form receives out.
// Several files make one text in the order of their names, a PDF in the
// order of its pages; a PDF page that holds text is read as it is.

#include "maitre/ocr/ocrtypes.h"

#include <QImage>
#include <QStringList>
#include <atomic>
#include <functional>

namespace orvane::ocr {

struct ReadOptions {
    QString dataPath;                                // language data; empty for the system's
    std::function<void(int page, int count)> onPage; // before each page, from 1
    std::function<void()> onPageFound;               // a photo's page found and flattened
    const std::atomic<bool>* cancel = nullptr;       // stops the reading (ReadCancelled)
};

// The file names sorted as the teacher sees them ("page2" before "page10").
QStringList inNameOrder(const QStringList& paths);

// Throw ReadError with a French message, or ReadCancelled.
ReadText readFiles(const QStringList& paths, const ReadOptions& options = {});
ReadText readImage(const QImage& image, const ReadOptions& options = {});
// A picture file's bytes (a JPEG, a PNG copied to the clipboard): upright as
// its EXIF orientation says, large ones decoded scaled.
ReadText readImageData(const QByteArray& bytes, const ReadOptions& options = {});

// What the teacher is told once the text is in: a page hard to read, parts
// of a photo left out.
QStringList readingNotes(const ReadText& text);

// The size in pixels a PDF page without text is drawn at: the resolution of
// the file's largest picture of the page's shape, at most 300 dpi (300 dpi
// without any), at most 50 megapixels (lower than 72 dpi if need be). Throws
// ReadError when 72 dpi would pass 100 megapixels.
QSize pdfPictureSize(const QString& path, const QSizeF& points);

// The file filter of the open dialog, and whether a file is one of those.
QString pictureFilter();
bool isPictureFile(const QString& path);

} // namespace orvane::ocr
