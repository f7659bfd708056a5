#pragma once
// The entry lines of a pupil's table of contents, the same in the list
// "_Tablematieres.txt" and the page "_Tablematieres.html":
// <img src=" LOGO"  width="70" height= "70"><a href="PAGE"> TITLE</a><br>
// The link shows the title as typed ("Le loup"); entries written by earlier
// versions show the page file name ("Le loup.html"). Both are read.

#include "common/htmltext.h"

#include <QString>

namespace orvane {

inline const QString kTocListName = QStringLiteral("_Tablematieres.txt");
inline const QString kTocPageName = QStringLiteral("_Tablematieres.html");

// The page file name an entry links to: the text between its first
// `<a href="` and the next `"`, as written; empty when the line has no link.
QString tocLinkTarget(const QString& line);
// The same name with its percent-encoding and references undone.
QString tocLinkPage(const QString& line);

// The title an entry shows, references undone, in either form: a link text
// that is the page name ("Le loup.html" linking to "Le loup.html") gives
// the title without ".html"; an empty text gives the page name without it.
// Empty when the line has no link.
QString tocEntryTitle(const QString& line);

// An entry line showing its title as typed; any other line, or an entry
// already in that form, comes back as it is.
QString tocEntryShowingTitle(const QString& line);

// Rewrites the pupil folder's two table-of-contents files (each atomically)
// where an entry still shows a page file name; every other line stays.
// A missing file is left missing. True when a file was rewritten. Throws
// FileError.
bool showTitlesInTableOfContents(const QString& pupilFolder);

} // namespace orvane
