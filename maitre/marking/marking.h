#pragma once
// The markings for the editor: the page lines it holds as text are encoded
// once, as the page file holds them, and marked on their bytes by the page
// engine (pageengine.h), the one Orvane_Marquage runs. Both programs write
// the same bytes for the same page.

#include "common/textfile.h"
#include "maitre/marking/kernels/kernels.h"
#include "maitre/marking/markingkinds.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Writes the page that marking m builds from the page lines to path, whole
// (temporary file, then rename). Throws PageError (nothing written) or
// FileError.
void writeMarkedPage(const QString& path, Marking m, const QStringList& lines,
                     const QString& sound = QString());

// The lines of that page, as they read back from its file.
QStringList buildPage(Marking m, const QStringList& lines, const QString& sound = QString());
QStringList wordMarkedPage(const QStringList& lines, WordMarking kind);

} // namespace orvane
