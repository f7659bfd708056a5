#pragma once
// Text files of both programs: Windows-1252, one line per record, every line
// written ends with CR LF. Whole rewrites go through a temporary file in the
// same folder so that a crash never leaves a half-written file behind.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QFile;
class QSaveFile;

namespace orvane {

// Raised when a file cannot be read or written. what() is the French message.
class FileError : public std::exception {
public:
    explicit FileError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const char* what() const noexcept override { return m_utf8.constData(); }
    const QString& message() const { return m_message; }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Windows-1252 conversion. Characters the code page cannot hold become '?'.
QString decodeAnsi(const QByteArray& bytes);
QByteArray encodeAnsi(const QString& text);
bool isAnsiEncodable(char32_t codePoint);

// For HTML pages: every character Windows-1252 cannot hold becomes "&#N;".
QString toHtmlAnsiSafe(const QString& text);

// Splits on CR LF, LF or CR. A last line without a line end is a line; a
// final line end does not start another line; an empty input gives no line.
QStringList splitLines(const QString& text);

// Reads every line of a file. Throws FileError when it cannot be opened.
QStringList readLines(const QString& path);
// Like readLines, but a missing or unreadable file gives no line.
QStringList readLinesIfExists(const QString& path);
// Line N (1-based) or an empty string when the file has fewer lines.
QString lineAt(const QStringList& lines, int number);

// Rewrites the file whole (temporary file then rename). Throws FileError.
void writeLines(const QString& path, const QStringList& lines);
// Same, for an HTML page: characters outside Windows-1252 become references.
void writeHtmlLines(const QString& path, const QStringList& lines);
// Adds whole lines at the end, creating the file when missing. Throws FileError.
void appendLines(const QString& path, const QStringList& lines);

// The checked steps under every whole rewrite and every append, on a file
// object the caller made, not yet open (tests hand in one that fails on
// demand). A whole rewrite checks every write and the flush, and on failure
// cancels the save: the old file stays. An append is whole or absent: on
// failure the file is cut back to its old size, or removed when the append
// created it. Both throw FileError.
void saveWholeTo(QSaveFile& file, const QByteArray& bytes);
void appendWholeTo(QFile& file, const QByteArray& bytes);

// Template copies. The text copy re-encodes line by line and gives one empty
// line for an empty source; the byte copy is exact. Both throw FileError.
void copyTemplateText(const QString& source, const QString& target);
void copyTemplateBytes(const QString& source, const QString& target);

// Puts source in place of target with one rename over it, so that target is
// the old file or the new one at every instant, never missing. Across file
// systems the bytes go through a temporary file beside target instead, with
// the same guarantee; source is then removed. Throws FileError.
void moveOver(const QString& source, const QString& target);
// Replaces target with a byte copy of source, put in place the same way.
// Throws FileError.
void copyOver(const QString& source, const QString& target);

} // namespace orvane
