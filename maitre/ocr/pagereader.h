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
    const std::atomic<bool>* cancel = nullptr;       // stops the reading (ReadCancelled)
};

// The file names sorted as the teacher sees them ("page2" before "page10").
QStringList inNameOrder(const QStringList& paths);

// Throw ReadError with a French message, or ReadCancelled.
ReadText readFiles(const QStringList& paths, const ReadOptions& options = {});
ReadText readImage(const QImage& image, const ReadOptions& options = {});

// The file filter of the open dialog, and whether a file is one of those.
QString pictureFilter();

} // namespace orvane::ocr
