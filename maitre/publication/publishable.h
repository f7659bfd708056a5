#pragma once
// What of a pupil folder goes to the web space: exactly what a reader needs.
// Everything else stays on the teacher's computer: the used-images list (it
// holds the teacher's local paths), the table-of-contents list, the editor's
// working and undo pages, the page templates, copies, hidden files and the
// leftovers of interrupted writes.

#include <QString>
#include <QStringList>

namespace orvane {

// True for a name that never goes online, whatever links to it.
bool isPrivateFileName(const QString& name);

// The file names of pupilFolder (ending with "/") that a reader needs:
// "_Tablematieres.html", each page it links to with the page's ".txt" copy
// and ".jpg" logo, the pictures and style sheets those pages use (and the
// pictures the style sheets use), and "style.css". Only plain files directly
// in the folder that exist and are not private; each once, in the order in
// which they are sent: "_Tablematieres.html" last, so that it never links
// a page that is not online yet.
// Empty when the folder has no "_Tablematieres.html". A symbolic link (or
// shortcut, or junction) is never sent, whatever it points to; it goes into
// leftOut with every address of the pages read that leads out of the folder
// ("../x.jpg", "/etc/x", "C:\\x.jpg", "file:///x"), each once.
QStringList publishableFiles(const QString& pupilFolder, QStringList* leftOut = nullptr);

// The one message naming what leftOut holds; empty when nothing.
QString leftOutMessage(const QStringList& leftOut);

// The local names a page refers to, in order: the attributes href, src and
// background and the style sheet's url(), with character references and
// percent-encoding undone and any "?query" or "#place" dropped. Addresses
// with a scheme or a folder part are left out.
QStringList referencedNames(const QString& pageText);

} // namespace orvane
