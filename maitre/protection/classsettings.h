#pragma once
// Which classes are protected by a code, and their codes. The flag and the
// last checked state live in the settings file (group [protection], one key
// per remote class folder); the code is a secret: in the system keyring
// under the web space's host and the class folder, or kept for the run
// when there is no keyring. It is never written to a file or a log.

#include "maitre/protection/classprotection.h"

#include <QString>

class QWidget;

namespace orvane {

struct PublicationSettings;
class FtpClient;

namespace classcode {

// "Quenela_A_B_C": the current class of the workspace's class record;
// empty when there is none or it is refused.
QString currentClassFolder();
// "../Quenela_A_B_C/" as the remote class folder's name.
QString folderNameOf(const QString& remoteClassFolder);

bool enabled(const QString& classFolder);
void setEnabled(const QString& classFolder, bool on);
// « protégée », « non protégée », « non vérifiée », or empty.
QString state(const QString& classFolder);
void setState(const QString& classFolder, ProtectionState state);

bool known(const QString& host, const QString& classFolder, QString* code);
void remember(const QString& host, const QString& classFolder, const QString& code);
void forget(const QString& host, const QString& classFolder);

// The class folder on the web space of these settings.
ClassPlace placeOf(const PublicationSettings& s, const QString& classFolder);

// What the families receive: the class page's address, the user name and the code.
QString familyNote(const ClassPlace& place, const QString& code);

} // namespace classcode

// Before the class page or a pupil's files are sent (installed into the
// publication by installClassCode): the rule online when the class is to be
// protected, the code asked once and checked when another computer put a
// rule there. Returns false (the teacher told why) when nothing may be sent;
// note receives what to say once the files are online.
bool prepareClassFolder(QWidget* parent, FtpClient& client, const QString& remoteClassFolder,
                        QString* note);

// Hooks the class code into the publication and its settings dialog.
void installClassCode();

} // namespace orvane
