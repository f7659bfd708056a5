#pragma once
// The pupil folders of a class as registration, the registry's list and
// publication see them. A pupil's online folder is its identity folded once
// more (the e-mail too), and a web space may ignore letter case: two
// identities that fold alike, letter case aside, are one pupil.

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// The identity as its online folder is named, letter case ignored: two
// identities with the same key would share one online folder.
QString pupilKey(const QString& identity);

// The visible sub-folders of a pupils folder, in file-system order: hidden
// folders are the program's own, never pupils.
QStringList visiblePupilFolders(const QString& pupilsFolder);

// Groups of two or more of `names` with the same key, each group and its
// names in the order of `names`.
QList<QStringList> foldedTwins(const QStringList& names);

// « Deux dossiers d'élèves ne diffèrent que par un accent ou une majuscule :
// « A » et « B ». Rien n'a été supprimé. », one group after another; empty
// when there is none.
QString foldedTwinsMessage(const QList<QStringList>& groups);

// Empty when the pupil folder (ending with "/") may go online: no other
// visible folder of its class has its key. Otherwise the French message:
// neither folder is published until one is renamed or removed.
QString foldedTwinProblem(const QString& pupilFolder);

// What publication checks before it connects: the remote folder's shape
// (remotePupilFolderProblem), then foldedTwinProblem. Empty when both pass.
QString publicationFoldersProblem(const QString& localFolder, const QString& remoteFolder);

} // namespace orvane
