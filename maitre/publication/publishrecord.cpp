/*
 * Writes down the size and SHA-1 hash of each file sent, then compares the folder with that list
 * to find what has to be sent again. The writer first reads the earlier list, to carry over the
 * times of unchanged files. Nothing is cached between calls: each one goes back to the disk.
 */
#include "maitre/publication/publishrecord.h"

#include "common/textfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

// The file is read through the device, not loaded whole into memory. One that cannot be opened
// gives an empty string, not an error.
QString contentHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&f);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

QVector<PublishedFile> readPublicationRecord(const QString& pupilFolder) {
    QVector<PublishedFile> out;
    for (const QString& line : readLinesIfExists(pupilFolder + kPublicationRecord)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 4)
            continue;
        bool ok = false;
        PublishedFile f{parts[0], parts[1].toLongLong(&ok), parts[2],
                        QDateTime::fromString(parts[3], Qt::ISODate)};
        // The time is not checked here: a line whose time is unreadable still counts when files
        // are compared, with an invalid sentAt that writePublicationRecord then refuses to carry
        // over.
        if (ok && !f.name.isEmpty())
            out << f;
    }
    return out;
}

void writePublicationRecord(const QString& pupilFolder, const QStringList& sent,
                            const QDateTime& now) {
    // Has to come before writeLines, which replaces the very file read here.
    const QVector<PublishedFile> before = readPublicationRecord(pupilFolder);
    QStringList lines;
    for (const QString& name : sent) {
        const QString path = pupilFolder + name;
        const qint64 size = QFileInfo(path).size();
        const QString hash = contentHash(path);
        // A file that did not change keeps the time it was last sent.
        QDateTime at = now;
        for (const PublishedFile& f : before)
            if (f.name == name && f.size == size && f.sha1 == hash && f.sentAt.isValid())
                at = f.sentAt;
        lines << name + QLatin1Char('\t') + QString::number(size) + QLatin1Char('\t') + hash +
                     QLatin1Char('\t') + at.toUTC().toString(Qt::ISODate);
    }
    writeLines(pupilFolder + kPublicationRecord, lines);
}

QStringList filesToPublish(const QString& pupilFolder, const QStringList& files) {
    const QFileInfo recordFile(pupilFolder + kPublicationRecord);
    if (!recordFile.exists())
        return files;
    // A record without one usable line has the same effect as no record: no name is found, so
    // every file is returned.
    const QVector<PublishedFile> record = readPublicationRecord(pupilFolder);
    QStringList out;
    for (const QString& name : files) {
        const QString path = pupilFolder + name;
        const auto it = std::find_if(record.begin(), record.end(),
                                     [&](const PublishedFile& f) { return f.name == name; });
        // The size first: the hash is only read when it could still match.
        if (it == record.end() || it->size != QFileInfo(path).size() ||
            it->sha1 != contentHash(path))
            out << name;
    }
    return out;
}

} // namespace orvane
