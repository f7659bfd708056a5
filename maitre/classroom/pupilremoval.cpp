/*
 * Moves a pupil's folder into a dated folder of the class's bin, lists the pupils found there, and
 * moves a chosen one back. These steps share one layout, an "IDENTITY-stamp" folder holding a
 * folder named IDENTITY, so a change to it must be made in all of them and in binEntryFolder().
 * The online folder is handled apart, through a client that the caller has connected.
 */
#include "maitre/classroom/pupilremoval.h"

#include "common/pupilfolders.h"
#include "common/textfile.h"
#include "maitre/classroom/filemoves.h"
#include "maitre/publication/ftpclient.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace orvane {

namespace {

// Must stay the format binEntryFolder() writes; its 14 digits are also what the pattern in
// removedPupils() looks for.
const QString kStamp = QStringLiteral("yyyyMMddHHmmss");

} // namespace

QString removePupil(const QString& pupilsFolder, const QString& identity, const QDateTime& when) {
    const QString entry = binEntryFolder(classFolderOf(pupilsFolder), identity, when);
    const QString from = pupilsFolder + identity;
    // The identity names a folder of the class, never a path.
    if (identity.isEmpty() || identity.contains(QLatin1Char('/')) ||
        identity.contains(QLatin1Char('\\')) || identity.startsWith(QLatin1Char('.')) ||
        !QFileInfo(from).isDir() || QFileInfo(from).isSymLink())
        throw FileError(QStringLiteral("Le dossier de l'élève « %1 » est introuvable. Rien n'a été "
                                       "changé.")
                            .arg(identity));
    // A removal under the same identity in the same second shares this folder, so the clean-up
    // below is kept to a folder this call made.
    const bool existed = QFileInfo::exists(entry);
    // A rename does not create missing parent folders, so the dated folder has to be there before
    // the move.
    if (!QDir().mkpath(entry))
        throw FileError(QStringLiteral("Le dossier « %1 » n'a pas pu être créé. Rien n'a été "
                                       "changé.")
                            .arg(QDir::toNativeSeparators(entry)));
    FileMoves moves;
    moves.add(from, entry + identity);
    try {
        moves.run();
    } catch (const FileError&) {
        if (!existed)
            QDir().rmdir(entry);
        throw;
    }
    return entry + identity + QLatin1Char('/');
}

QList<RemovedPupil> removedPupils(const QString& pupilsFolder) {
    // The first group is greedy and the stamp is tied to the end, so hyphens in an identity
    // survive: "A-B-20240105093000" gives "A-B" and "20240105093000".
    static const QRegularExpression entryName(QStringLiteral("^(.+)-(\\d{14})$"));
    QList<RemovedPupil> pupils;
    const QDir bin(binFolder(classFolderOf(pupilsFolder)));
    for (const QFileInfo& entry : bin.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = entryName.match(entry.fileName());
        const QString folder = entry.absoluteFilePath() + QLatin1Char('/') + m.captured(1);
        if (!m.hasMatch() || !QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
            continue; // a deleted text's files, or something else
        RemovedPupil pupil{m.captured(1), folder + QLatin1Char('/'),
                           QDateTime::fromString(m.captured(2), kStamp), QString()};
        pupil.caption =
            QStringLiteral("%1 (retiré le %2)")
                .arg(pupil.identity, pupil.when.toString(QStringLiteral("dd/MM/yyyy à HH:mm")));
        pupils << pupil;
    }
    std::stable_sort(pupils.begin(), pupils.end(),
                     [](const RemovedPupil& a, const RemovedPupil& b) { return a.when > b.when; });
    return pupils;
}

void restorePupil(const QString& pupilsFolder, const RemovedPupil& pupil) {
    // Compared by key and not by spelling: a folder written differently but with the same key also
    // blocks the return, which run()'s own test for an existing target would not catch.
    const QString key = pupilKey(pupil.identity);
    for (const QString& name : visiblePupilFolders(pupilsFolder))
        if (pupilKey(name) == key)
            throw FileError(QStringLiteral("La classe a déjà un élève « %1 » : « %2 » reste dans "
                                           "la corbeille.")
                                .arg(name, pupil.identity));
    FileMoves moves;
    // pupil.folder ends with "/". Without cleanPath(), absolutePath() below would give the pupil's
    // own folder instead of the dated one around it.
    moves.add(QDir::cleanPath(pupil.folder), pupilsFolder + pupil.identity);
    moves.run();
    // The dated folder is empty now.
    QDir().rmdir(QFileInfo(QDir::cleanPath(pupil.folder)).absolutePath());
}

bool removeRemotePupilFolder(FtpClient& client, const QString& remotePupilFolder) {
    // What publication leaves there under hidden names: many servers list
    // no hidden file, and a folder that still holds one stays.
    return client.removeFolder(
        remotePupilFolder, {QStringLiteral(".orvane_publies.txt"), QStringLiteral(".htaccess")});
}

} // namespace orvane
