#pragma once
// Renaming and deleting a saved text of a pupil, without any window. The
// text keeps its place in the table of contents; a deleted text goes to the
// class's bin, never straight away; the card it used stays used.

#include <QDateTime>
#include <QString>

namespace orvane {

// Renames the text whose page is `pagePath` (in `pupilFolder`, ending with
// "/") to `newTitle`: its page, plain text, logo and backup page, the
// page's logo line and both tables of contents. Gives the new page path.
// Throws FileError with the French reason (a reserved title, « / » or
// « \ », a title already taken); the folder is then as it was.
QString renameText(const QString& pupilFolder, const QString& pagePath, const QString& newTitle);

// Moves the text's files into binEntryFolder(classFolder, identity, when)
// and takes its entry out of both tables of contents. Gives that folder.
// Throws FileError; the folder is then as it was.
QString deleteText(const QString& pupilFolder, const QString& pagePath, const QString& classFolder,
                   const QString& identity, const QDateTime& when = QDateTime::currentDateTime());

} // namespace orvane
