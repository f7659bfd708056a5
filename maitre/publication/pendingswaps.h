#pragma once
// Replacements left half done. On a server that will not rename over a
// file, the online page is moved aside before the new copy is renamed in;
// a program killed (or a link lost) between the two leaves the page
// offline. Each such replacement is noted on the teacher's computer before
// the move aside and crossed off once the page is back under its name, so
// that the next start of the program can put right what is still noted.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace orvane {
class FtpClient;
}

namespace orvane {

struct PendingSwap {
    QString host;
    int port = 21;
    QString user;
    QString remotePath; // "../Quenela_A_B_C/D/page.html", from the login folder
    qint64 size = 0;    // bytes of the new copy sent under its temporary name
    bool operator==(const PendingSwap&) const = default;
};

namespace pendingswaps {
// The note file, beside the settings file.
QString filePath();
QList<PendingSwap> all();
// Best effort: a note that cannot be written never stops a publication.
void record(const PendingSwap& swap);
void forget(const PendingSwap& swap);
} // namespace pendingswaps

// Puts right the noted replacements of the web space in the settings:
// a whole new copy under its temporary name is renamed in, otherwise the
// aside copy is renamed back. One French sentence per page put right;
// nothing when the web space cannot be reached (the notes stay for the next
// start). Blocks: runs on any thread; password as the run or keyring knows it.
QStringList repairPendingSwaps(const QString& password);

// The same on a client already connected to that web space (a publishing
// window's, once the password is known); the client stays connected
// unless the link is lost.
QStringList repairPendingSwapsOn(FtpClient& client);

// At start-up: the same on a worker thread when something is noted and the
// password is known without asking; the sentences are shown once it is done.
// Returns at once.
void repairPendingSwapsLater(QWidget* window);

} // namespace orvane
