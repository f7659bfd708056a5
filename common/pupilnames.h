#pragma once
// The names a child reads on the class page: first name and surname as the
// teacher typed them, kept in the class's "lecteurs/noms.txt" (one line a
// pupil: folder name;first name;surname), which never goes online. Folder
// names, the register and the links keep the folded names.

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

inline const QString kPupilNamesName = QStringLiteral("noms.txt");

struct TypedPupilName {
    QString folder; // the pupil folder's name, its identity
    QString prenom;
    QString nom;
};

// The lines of pupilsFolder + "noms.txt"; a missing file gives none, a line
// without its three fields is skipped.
QList<TypedPupilName> readPupilNames(const QString& pupilsFolder);

// Keeps the typed names of one pupil, in place of its earlier line (a new
// pupil's line goes last). The file is rewritten whole, atomically; a ";",
// a "&" or a character Windows-1252 cannot hold is written as a character
// reference. Throws FileError.
void recordPupilName(const QString& pupilsFolder, const TypedPupilName& name);

// « Léa Dupré »: the first name, then the surname, blanks run together.
QString shownPupilName(const QString& prenom, const QString& nom);

// A folder name NOM_PRENOM_MAIL read as « PRENOM NOM », "_" read as a
// space; the mail is never shown.
QString shownFolderName(const QString& folder);

// The names the pupils of `folders` (folder names, already registered) are
// shown under, in that order: each one's line of "noms.txt"; else its line
// of "ListeLecteurs.txt" (surname and first-name fields, "_" read as a
// space); else its folder name read the same way.
QStringList shownPupilNames(const QString& pupilsFolder, const QStringList& folders);

// The same names, each told apart from the ones before it: the shown name
// holds the whole surname already, so a name given before gets « (2) »,
// « (3) »..., skipping any that another pupil is shown under.
QStringList distinctShownNames(const QStringList& names);

} // namespace orvane
