#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <filesystem>
#include <system_error>

namespace orvane {

namespace {

constexpr const char* kCodePage = "windows-1252";

QString openError(const QString& path) {
    return QStringLiteral("Impossible d'ouvrir le fichier « %1 ».").arg(QFileInfo(path).filePath());
}

QString writeError(const QString& path) {
    return QStringLiteral("Impossible d'écrire le fichier « %1 » (disque plein ou accès refusé).")
        .arg(QFileInfo(path).filePath());
}

QByteArray joinCrLf(const QStringList& lines) {
    QString text;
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

bool isAnsiEncodable(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return true;
    switch (cp) {
    case 0x20AC:
    case 0x201A:
    case 0x0192:
    case 0x201E:
    case 0x2026:
    case 0x2020:
    case 0x2021:
    case 0x02C6:
    case 0x2030:
    case 0x0160:
    case 0x2039:
    case 0x0152:
    case 0x017D:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x2022:
    case 0x2013:
    case 0x2014:
    case 0x02DC:
    case 0x2122:
    case 0x0161:
    case 0x203A:
    case 0x0153:
    case 0x017E:
    case 0x0178:
        return true;
    default:
        return false;
    }
}

// Checked code unit by code unit, without a UCS-4 copy of the text: a
// character outside the basic plane never fits the code page.
static bool holdsOnlyAnsi(QStringView text) {
    for (QChar c : text)
        if (c.isSurrogate() || !isAnsiEncodable(c.unicode()))
            return false;
    return true;
}

QString decodeAnsi(const QByteArray& bytes) {
    QStringDecoder decoder(kCodePage);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray encodeAnsi(const QString& text) {
    QStringEncoder encoder(kCodePage);
    if (!encoder.isValid())
        return text.toLatin1();
    // The converter is only handed characters the code page holds, so that no
    // converter-specific substitution byte ever reaches a file.
    if (holdsOnlyAnsi(text))
        return encoder.encode(text);
    QString safe;
    safe.reserve(text.size());
    for (char32_t cp : text.toUcs4()) {
        if (isAnsiEncodable(cp))
            safe += QString::fromUcs4(&cp, 1);
        else
            safe += QLatin1Char('?');
    }
    return encoder.encode(safe);
}

QString toHtmlAnsiSafe(const QString& text) {
    // Most lines hold only code-page characters: they come back as they are.
    if (holdsOnlyAnsi(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (char32_t cp : text.toUcs4()) {
        if (isAnsiEncodable(cp))
            out += QString::fromUcs4(&cp, 1);
        else
            out += QStringLiteral("&#%1;").arg(static_cast<uint>(cp));
    }
    return out;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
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
    QStringList safe;
    safe.reserve(lines.size());
    for (const QString& line : lines)
        safe.append(toHtmlAnsiSafe(line));
    writeLines(path, safe);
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
    const bool existed = QFileInfo::exists(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw FileError(openError(path));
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
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(openError(source));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw FileError(openError(target));
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), block.size());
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
    if (!QFileInfo::exists(source))
        throw FileError(openError(source));
    // Most likely another file system (a page kept outside the pupil folder).
    copyOver(source, target);
    QFile::remove(source);
}

} // namespace orvane
