#pragma once
// Publishing to the web space: the connection sequence, the remote folders,
// the class index page and the upload core shared by both publishing buttons.

#include "maitre/publication/ftpclient.h"

#include <QStringList>
#include <functional>

class QWidget;

namespace orvane {
class TransferProgress;
}

namespace orvane {

// Connection sequence on one form's client: disconnect if connected, then
// connect with the publication settings (passive, binary). On failure the
// error's own text is shown and false returned; a cancel shows cancelText
// when one is given, kSendCancelled otherwise (client.lastCancelled() is
// then true).
bool connectionSequence(QWidget* parent, FtpClient& client, const QString& cancelText = QString());

// Makes sure the remote folder pathToForce ("../A/B/") exists: CWD to it;
// when refused, CWD then MKD for each prefix in turn ("../", "../A/",
// "../A/B/"). A refused MKD raises FtpError; the client stays connected.
// A cancel raises FtpError with cancelled() true, in whichever request.
void ForceFtpDirectories(FtpClient& client, const QString& pathToForce);

// The class index page: the head's lines, the new pupil's link (which
// continues the head's last "<a href="), a link per listed pupil, the tail.
// Each link goes to the pupil's online folder (its folder name folded) and
// shows « Prénom Nom », never the mail; a name shown twice is told apart,
// the new pupil's after the listed ones.
struct ClassIndex {
    QString publicUrl;            // no final "/"
    QString town, school, classe; // as stored (folded)
    QString nom, prenom, mail;    // the new pupil as typed
    QStringList listedPupils;     // pupil folder names already in the list
    QString identity = {};        // the new pupil's folder name; from the typed names if empty
    QStringList listedNames = {}; // the listed pupils' shown names; from their folders if missing
};
QStringList classIndexLines(const QStringList& head, const QStringList& tail, const ClassIndex& c);

// Keeps the new pupil's typed names in the class's "lecteurs/noms.txt" (when
// its identity is given), writes classFolder + "index.html" from the
// reserve's "Indexdeb.txt" and "Indexfin.txt" with the names of
// shownPupilNames, then uploads it to the remote class folder. A failed
// connection is shown, the local page stays and false is returned; file
// errors raise FileError, a failed upload FtpError. True once uploaded.
bool indexHtml(QWidget* parent, FtpClient& client, const QString& reserveFolder,
               const QString& classFolder, ClassIndex c);

// Writes classFolder + "index.html" from the reserve's head and tail with
// c's links (c.listedNames filled from "lecteurs/noms.txt" when missing)
// and gives that path. Throws FileError.
QString writeClassIndexPage(const QString& reserveFolder, const QString& classFolder, ClassIndex c);

// Public address of a pupil's table of contents from its remote folder
// ("../Quenela_A_B_C/D/" gives publicUrl + "/Quenela_A_B_C/D/_Tablematieres.html").
QString publicTableOfContentsAddress(const QString& publicUrl, const QString& remoteFolder);

// Runs after connecting and before the class page or a pupil's files are
// sent, given the remote class folder ("../Quenela_A_B_C/"). False stops
// the sending (the hook told the teacher why); note is shown once the
// files are online. None by default.
using ClassFolderHook = std::function<bool(QWidget*, FtpClient&, const QString&, QString* note)>;
void setClassFolderHook(ClassFolderHook hook);
// Runs the hook, when one is set; true when the sending may go on.
bool classFolderAllows(QWidget* parent, FtpClient& client, const QString& remoteClassFolder,
                       QString* note);

struct UploadOutcome {
    enum Status { ConnectionFailed, TransferFailed, Cancelled, Done };
    Status status = ConnectionFailed;
    QStringList filesSent;      // names of the files sent (ListBox1)
    QStringList entriesSkipped; // folder entries not sent (ListBox2): folders, private files
    QStringList remotePaths;    // remote folder + name of each file sent (editor's Memo2)
    QString error;              // the error's own text, already shown to the teacher
    QString browserAddress;     // address the browser was opened on (Done only)
};

// Connection sequence, the files of localFolder that a reader needs
// (publishableFiles) sent to remoteFolder with the copy beside the
// workspace, every other entry only listed; then the remote folder cleaned
// of what no longer belongs there and of the leftovers of cut transfers;
// disconnect, and the browser opened on the public table of contents.
// Messages go through Dialogs. A transfer that fails stops there: what was
// sent stays, the error is shown, the browser is not opened. A cancel gives
// the status Cancelled, after « Envoi annulé. ».
UploadOutcome publishPupilFolder(QWidget* parent, FtpClient& client, const QString& localFolder,
                                 const QString& remoteFolder);

// One pupil of a class-wide publication, on a client already connected:
// only the files of localFolder a reader needs that changed since the last
// successful publication (filesToPublish), the table of contents last, then
// the clean-up and the new record. Throws FtpError; FileError when the
// record cannot be written (the files are online then).
UploadOutcome sendPupilChanges(FtpClient& client, TransferProgress& progress,
                               const QString& localFolder, const QString& remoteFolder);

} // namespace orvane
