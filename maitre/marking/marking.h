#pragma once
// The markings for the editor: the page lines it holds as text are encoded
// once, as the page file holds them, and marked on their bytes by the page
// engine (pageengine.h), the one Orvane_Marquage runs. Both programs write
// the same bytes for the same page.

#include "common/textfile.h"
#include "kernels/kernels.h"
#include "maitre/marking/markings.h"
#include "maitre/marking/pageengine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvane {

// Raised for a page that the markings cannot work on; message() is French.
// A FileError, so that whoever shows file errors shows this one too.
class PageError : public FileError {
public:
    using FileError::FileError;
};

// The bytes of the page that marking m builds from the page file's bytes
// (sound: the sound searched for, for Marking::Sound), by the dispatcher's
// kernel unless another is given. Throws PageError.
QByteArray markPageBytes(Marking m, const QByteArray& page, const QString& sound = QString(),
                         const kernels::Kernels& kernel = kernels::dispatched());
// The page file's bytes for the page lines the editor holds.
QByteArray pageBytes(const QStringList& lines);

// Runs a marking of the page engine on the page file's bytes, read as a page
// file is: mark writes the page it builds from the lines (whose bounds the
// engine found) to the output, and those bytes are returned. The engine's
// refusals become PageError; every marking of the editor goes through here.
using PageMarker =
    std::function<void(byteengine::FileLines& lines, const byteengine::PageBounds& bounds,
                       byteengine::ByteOutput& output)>;
QByteArray markPageFile(const QByteArray& page, const PageMarker& mark);

// The lines (0-based) of the start marker and of the last end marker after
// the logo line, as the page engine finds them in the page lines. Throws
// PageError with the engine's French message for a page without them.
struct MarkerLines {
    int start = -1;
    int end = -1;
};
MarkerLines findMarkerLines(const QStringList& lines);

// Writes the page that marking m builds from the page lines to path, whole
// (temporary file, then rename). Throws PageError (nothing written) or
// FileError.
void writeMarkedPage(const QString& path, Marking m, const QStringList& lines,
                     const QString& sound = QString());

// The lines of that page, as they read back from its file.
QStringList buildPage(Marking m, const QStringList& lines, const QString& sound = QString());
QStringList wordMarkedPage(const QStringList& lines, WordMarking kind);

} // namespace orvane
