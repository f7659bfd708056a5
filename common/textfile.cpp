/*
 * Turns files into lists of lines and back, and replaces, extends, copies and moves files without
 * leaving a half-done result under the target's name. Line writers first build all their bytes in
 * memory, then hand them to saveWholeTo or appendWholeTo. Rewrites and copies share writeOrCancel
 * and commitOrCancel, so the target changes only in the final commit. Appending works on the real
 * file instead and undoes itself on failure. Failures to open or write come out as FileError,
 * except in readLinesIfExists, which returns no lines.
 */
#include "common/textfile.h"

#include "common/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace orvane {

namespace {

QString openError(const QString& path) {
    return QStringLiteral("Impossible d'ouvrir le fichier « %1 ».").arg(QFileInfo(path).filePath());
}

QString writeError(const QString& path) {
    return QStringLiteral("Impossible d'écrire le fichier « %1 » (disque plein ou accès refusé).")
        .arg(QFileInfo(path).filePath());
}

QByteArray joinCrLf(const QStringList& lines) {
    QString text;
    // Two more units per line for CR LF, so that the text is built in a single allocation.
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return encodeAnsi(text);
}

// Qt buffers small writes, and QSaveFile::commit() does not see a buffer
// flush that fails (a full disk): it would put a short or empty file in
// place of the old one. So every write and the flush are checked here, and
// the save is cancelled, the old file kept, when one fails.
void writeOrCancel(QSaveFile& file, const char* data, qint64 size) {
    if (file.write(data, size) != size) {
        file.cancelWriting();
        throw FileError(writeError(file.fileName()));
    }
}

void commitOrCancel(QSaveFile& file) {
    // The error state is tested as well as the flush, and both before commit(): after it the old
    // file would already be replaced.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        throw FileError(writeError(file.fileName()));
    }
    if (!file.commit())
        throw FileError(writeError(file.fileName()));
}

void saveWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    saveWholeTo(file, bytes);
}

} // namespace

QStringList splitLines(const QString& text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    // "a\r\n\nb" gives "a", "" and "b": the LF right after a CR is skipped as part of the same
    // line end, while the next LF closes an empty line.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // When the text ends with a line end, start equals n here and no empty line is added.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(openError(path));
    return splitLines(decodeAnsi(file.readAll()));
}

QStringList readLinesIfExists(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return splitLines(decodeAnsi(file.readAll()));
}

QString lineAt(const QStringList& lines, int number) {
    if (number < 1 || number > lines.size())
        return QString();
    return lines.at(number - 1);
}

void writeLines(const QString& path, const QStringList& lines) {
    saveWhole(path, joinCrLf(lines));
}

void writeHtmlLines(const QString& path, const QStringList& lines) {
    // Encoded in one pass, references included, without a second copy of
    // the lines.
    qsizetype size = 0;
    // A first guess of one byte per character plus CR LF; references take more room, and the loop
    // below then enlarges the buffer.
    for (const QString& line : lines)
        size += line.size() + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype used = 0;
    for (const QString& line : lines) {
        // The most this line can take, CR LF included. encodeAnsiTo is given no buffer size, so
        // the room must be there before the call.
        const qsizetype most = line.size() * qsizetype(kMaxAnsiBytesPerUnit) + 2;
        if (bytes.size() - used < most)
            bytes.resize(std::max(bytes.size() * 2, used + most));
        // data() is taken after the resize, which may have moved the buffer. The call returns the
        // position just past the last byte written.
        char* end = encodeAnsiTo(line, bytes.data() + used, true);
        *end++ = '\r';
        *end++ = '\n';
        used = end - bytes.constData();
    }
    // Cuts off the spare room, whose bytes were never set.
    bytes.truncate(used);
    saveWhole(path, bytes);
}

void appendLines(const QString& path, const QStringList& lines) {
    QFile file(path);
    appendWholeTo(file, joinCrLf(lines));
}

void saveWholeTo(QSaveFile& file, const QByteArray& bytes) {
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(openError(file.fileName()));
    writeOrCancel(file, bytes.constData(), bytes.size());
    commitOrCancel(file);
}

void appendWholeTo(QFile& file, const QByteArray& bytes) {
    const QString path = file.fileName();
    // Must be asked before open(), which creates a missing file; it decides between cutting back
    // and removing below.
    const bool existed = QFileInfo::exists(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw FileError(openError(path));
    // Append mode does not truncate, so this is still the length before the new bytes.
    const qint64 oldSize = file.size();
    if (file.write(bytes) == bytes.size() && file.flush() && file.error() == QFileDevice::NoError) {
        file.close();
        return;
    }
    // Whole or absent: the part that reached the disk goes again, so that no
    // record is left cut in two.
    file.close();
    if (existed)
        QFile::resize(path, oldSize);
    else
        QFile::remove(path);
    throw FileError(writeError(path));
}

void copyTemplateText(const QString& source, const QString& target) {
    QStringList lines = readLines(source);
    // An empty list would be written as a file of no bytes; with one empty line the target holds a
    // single CR LF.
    if (lines.isEmpty())
        lines.append(QString());
    writeLines(target, lines);
}

void copyTemplateBytes(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(openError(source));
    saveWhole(target, in.readAll());
}

void copyOver(const QString& source, const QString& target) {
    // The source is opened first, so a missing one fails before anything is made beside the
    // target.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(openError(source));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw FileError(openError(target));
    // Copied in blocks of 64 KiB, so that memory use does not grow with the file.
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), block.size());
        // Leaving by an exception without commit() makes QSaveFile drop its temporary file, and
        // target stays as it was.
        if (got < 0)
            throw FileError(openError(source));
        if (got == 0)
            break;
        writeOrCancel(out, block.constData(), got);
    }
    commitOrCancel(out);
}

void moveOver(const QString& source, const QString& target) {
    std::error_code error;
    std::filesystem::rename(QFileInfo(source).filesystemFilePath(),
                            QFileInfo(target).filesystemFilePath(), error);
    if (!error)
        return;
    // Tells a missing source, which a copy cannot help, from a rename that failed for another
    // reason.
    if (!QFileInfo::exists(source))
        throw FileError(openError(source));
    // Most likely another file system (a page kept outside the pupil folder).
    copyOver(source, target);
    // Reached only once copyOver has committed; if it throws, source is still there.
    QFile::remove(source);
}

} // namespace orvane
