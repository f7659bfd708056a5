#pragma once
// What a pupil's last successful publication sent, kept in the pupil folder
// as ".publie.txt": one line a file, "name<TAB>size<TAB>sha1<TAB>time".
// Hidden, so it never goes online and the clean-up never sees it. From it,
// what is « à publier »: the files a reader needs whose size or content
// changed since.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace orvane {

inline const QString kPublicationRecord = QStringLiteral(".publie.txt");

struct PublishedFile {
    QString name;
    qint64 size = 0;
    QString sha1; // lower-case hex of the content
    QDateTime sentAt;
};

// The record of pupilFolder (ending with "/"); empty when there is none or a
// line cannot be read.
QVector<PublishedFile> readPublicationRecord(const QString& pupilFolder);

// After a successful publication of sent (names in pupilFolder): those
// files as they stand now, sent at now; lines of files not sent are
// dropped (no longer online after the clean-up). Atomic; throws FileError.
void writePublicationRecord(const QString& pupilFolder, const QStringList& sent,
                            const QDateTime& now = QDateTime::currentDateTimeUtc());

// Of files (names in pupilFolder), those whose size or content hash differs
// from the record; all of them when the folder has no record.
QStringList filesToPublish(const QString& pupilFolder, const QStringList& files);

} // namespace orvane
