#pragma once
// The upload core shared by both publishing buttons.

#include "ftpclient.h"

#include <QStringList>

class QWidget;

namespace orvane {

struct UploadOutcome {
    enum Status { ConnectionFailed, TransferFailed, Done };
    Status status = ConnectionFailed;
    QStringList filesSent;      // names of the files sent (ListBox1)
    QStringList entriesSkipped; // folder entries not sent (ListBox2)
    QStringList remotePaths;    // remote folder + name of each file sent (editor's Memo2)
    QString error;              // the error's own text, already shown to the teacher
};

// Connection sequence, every plain file of localFolder sent to remoteFolder,
// the copy beside the workspace, disconnect, and the browser opened on the
// public table of contents. Messages go through Dialogs.
UploadOutcome publishPupilFolder(QWidget* parent, FtpClient& client, const QString& localFolder,
                                 const QString& remoteFolder);

} // namespace orvane
