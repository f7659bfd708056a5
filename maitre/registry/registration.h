#pragma once
// Registration of a pupil without the window: the checks on the registry's
// fields, the class folders and records, the remote pupil folder, and the
// pupil folder with its templates, register line and class page. The
// registry form reads its fields, calls these and writes the results back.

#include <QString>
#include <QStringList>

class QWidget;

namespace orvane {

class FtpClient;

// The registry's fields as they stand when "Enregistrer cet élève" is pressed.
struct RegistrationFields {
    QString town, school, classe, nom, prenom, mail;
};

// The class of a registration: its names folded, and its folders.
struct RegistrationClass {
    QString town, school, classe; // NomVille, NomEcole, NomClasse
    QString classFolder;          // RepertoireWW, ends with "/"
    QString pupilsFolder;         // RepertoireW, ends with "/lecteurs/"
};

// The pupil of a registration.
struct RegistrationPupil {
    QString nom, prenom;  // folded
    QString mail;         // as typed
    QString identity;     // EleveAct: NOM_PRENOM_MAIL
    QString folder;       // pupil folder, ends with "/"
    QString remoteFolder; // CheminFTP
};

// The first message of the registration path: a field still holding its
// initial text, or a name that cannot be a folder name. Empty when accepted.
QString registrationFieldsProblem(const RegistrationFields& fields);
// The town, school and class (and, withPupil, the pupil's names) as folder
// names: the first refusal, empty when every name can be one. Empty fields
// are left to the messages that name them.
QString folderNamesProblem(const RegistrationFields& fields, bool withPupil);

RegistrationClass registrationClass(const RegistrationFields& fields);

// When the root class record or the class folder is missing: the second
// checks, then the pupils folder and both class records. Empty when the
// registration goes on, otherwise the message to show. Throws FileError.
QString prepareClassFolders(const RegistrationClass& c, const QString& root);

// The e-mail field still "@" or empty.
bool mailMissing(const QString& mail);

RegistrationPupil registrationPupil(const RegistrationClass& c, const RegistrationFields& fields);

// The listed pupil that `identity` is: the item equal to it, otherwise the
// first whose identity folds alike, letter case ignored (one online folder
// for both); empty for a new pupil.
QString registeredIdentity(const QStringList& listed, const QString& identity);
// A listed pupil of the class is named like the new one (folded surname and
// first name, letter case ignored), with another e-mail.
bool sameNameListed(const QStringList& listed, const RegistrationPupil& pupil);
// The pupil of a listed identity, under the names its folder has.
RegistrationPupil registeredPupil(const RegistrationClass& c, const QString& identity);

// Creates the remote pupil folder on the session just opened; the session
// is closed afterwards, also when an FtpError escapes.
void createRemotePupilFolder(FtpClient& client, const QString& remoteFolder);

// Where an unfinished registration is marked: a hidden folder of the class,
// so that no pupil folder can ever take a marker's name.
QString registrationMarkersFolder(const QString& pupilsFolder);
// Written before a registration's register line and removed once the class
// page is online: while it is there, pressing "Enregistrer cet élève" again
// finishes the registration.
QString unfinishedRegistrationMarker(const QString& pupilsFolder, const QString& identity);
// The marker, or a listed pupil whose folder lacks its templates (a
// registration that stopped before copying them).
bool registrationUnfinished(const QString& pupilsFolder, const QString& identity);

struct RegistrationResult {
    bool alreadyRegistered = false; // listed and whole: nothing was written
    bool newListItem = false;       // the identity goes to the end of the list
};

// The pupil's files: the pupil folder, then, unless the pupil is already
// registered, the marker, the register line, the class page (built and
// uploaded), the templates; last "fond.jpg", in every case. `listed` holds
// the list's items before the registration. A pupil folder made here is
// removed again, if still empty, when the registration stops before its
// marker is written. Throws FileError and FtpError (also when the class
// page is cancelled: the registration is then left unfinished).
RegistrationResult registerPupilFiles(QWidget* parent, FtpClient& client,
                                      const RegistrationClass& c, const RegistrationFields& typed,
                                      const RegistrationPupil& pupil, const QStringList& listed);

// The pupils the class page links after the new one (`identity`): every
// pupil folder of the class, in the order of `listed` (the registry's list),
// then the folders the list lacks, by name. Hidden folders and the folders
// of an unfinished registration are not pupils.
QStringList classPagePupils(const QString& pupilsFolder, const QStringList& listed,
                            const QString& identity);

// Sub-folders of a folder ("." and ".." excluded), in file-system order.
QStringList pupilFolderNames(const QString& pupilsFolder);

} // namespace orvane
