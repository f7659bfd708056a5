/*
 * Spots pupil folders whose names fold to the same key and words the French refusal. pupilKey is
 * the one measure of likeness, both for a list handed to foldedTwins and for the siblings on disk
 * that foldedTwinProblem lists. An empty string means no objection, which lets
 * publicationFoldersProblem chain the checks.
 */
#include "common/pupilfolders.h"

#include "common/folding.h"
#include "common/workspace.h"

#include <QDir>

namespace orvane {

QString pupilKey(const QString& identity) {
    return EnleveAccentsCaseOfDoubles(identity).toCaseFolded();
}

QStringList visiblePupilFolders(const QString& pupilsFolder) {
    return QDir(pupilsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

QList<QStringList> foldedTwins(const QStringList& names) {
    QList<QStringList> groups;
    QStringList keys;
    for (const QString& name : names) {
        const QString key = pupilKey(name);
        // keys and groups grow together, so a key's index is its group's too. An exact repeat is
        // not added again: "A", "A" stays a group of one and is dropped below.
        const qsizetype at = keys.indexOf(key);
        if (at < 0) {
            keys << key;
            groups << QStringList{name};
        } else if (!groups[at].contains(name)) {
            groups[at] << name;
        }
    }
    QList<QStringList> twins;
    for (const QStringList& group : std::as_const(groups))
        if (group.size() > 1)
            twins << group;
    return twins;
}

QString foldedTwinsMessage(const QList<QStringList>& groups) {
    if (groups.isEmpty())
        return QString();
    QStringList shown;
    for (const QStringList& group : groups) {
        QStringList quoted;
        for (const QString& name : group)
            quoted << QStringLiteral("« %1 »").arg(name);
        // Needs a group that is not empty, as takeLast requires; three names read « A », « B » et
        // « C ».
        const QString last = quoted.takeLast();
        shown << quoted.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last;
    }
    return QStringLiteral("Deux dossiers d'élèves ne diffèrent que par un accent ou une "
                          "majuscule : %1. Rien n'a été supprimé.")
        .arg(shown.join(QStringLiteral(" ; ")));
}

QString foldedTwinProblem(const QString& pupilFolder) {
    const QDir folder(pupilFolder);
    const QString name = folder.dirName();
    QDir pupils = folder;
    if (name.isEmpty() || !pupils.cdUp())
        return QString();
    // In the order the registry's list shows them.
    QStringList twins;
    for (const QString& other : visiblePupilFolders(pupils.path()))
        if (pupilKey(other) == pupilKey(name))
            twins << other;
    // A visible folder finds itself in the listing, so a single match is no clash.
    if (twins.size() < 2)
        return QString();
    return foldedTwinsMessage({twins}) +
           QStringLiteral(" Ces dossiers ne sont pas publiés tant que l'un d'eux n'est pas "
                          "renommé ou supprimé.");
}

QString publicationFoldersProblem(const QString& localFolder, const QString& remoteFolder) {
    const QString refusal = remotePupilFolderProblem(remoteFolder);
    // The class folder is listed only once the remote folder has passed.
    return refusal.isEmpty() ? foldedTwinProblem(localFolder) : refusal;
}

} // namespace orvane
