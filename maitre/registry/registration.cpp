/*
 * Turns what was typed about a pupil into checked, folded names, and those into folders, class
 * records, a register line and a class page. The raw fields are checked first, then folded by
 * registrationClass and registrationPupil, and paths are built from the results.
 * registerPupilFiles does the writing between setting a marker file and removing it, so that an
 * interrupted registration can be recognised and resumed. No state is kept in memory between
 * calls: the folders and the marker on disk tell how far a pupil got. A refused field comes back
 * as a message, while a disk or FTP failure is thrown.
 */
#include "maitre/registry/registration.h"

#include "common/folding.h"
#include "common/pupilfolders.h"
#include "common/records.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/publication/ftpclient.h"
#include "maitre/publication/publication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

// These names are copied into a new pupil folder and also serve registrationUnfinished as the sign
// of a whole one. A name added here makes every pupil folder that lacks the file count as
// unfinished, and so drop out of classPagePupils.
const char* const kPupilTemplates[] = {"style.css", "entete.html", "FinFichier.html"};
const QString kRecordName = QStringLiteral("ecole.txt");

struct FieldCheck {
    const QString* value;
    const char* initial;
    const char* message;
};

// The first check that holds gives its message.
QString firstMatch(std::initializer_list<FieldCheck> checks, bool emptyToo) {
    // The comparison with the initial text is exact, letter case included. An empty value counts
    // as a match only when `emptyToo` is set, and the order of the checks decides which message
    // comes first.
    for (const FieldCheck& c : checks)
        if (*c.value == QString::fromUtf8(c.initial) || (emptyToo && c.value->isEmpty()))
            return QString::fromUtf8(c.message);
    return QString();
}

void makeFolder(const QString& folder) {
    // mkpath also makes missing parents and succeeds when the folder is already there, so a
    // resumed registration can pass here again.
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("Impossible de créer le dossier « %1 ».").arg(folder));
}

} // namespace

QString folderNamesProblem(const RegistrationFields& f, bool withPupil) {
    struct Name {
        QString value;
        const char* field;
    };
    QList<Name> names{{foldPlaceName(f.town), "« Ville »"},
                      {foldSchoolName(f.school), "« Ecole »"},
                      {foldPlaceName(f.classe), "« Classe »"}};
    if (withPupil)
        names << Name{foldPersonName(f.nom), "« Nom »"}
              << Name{foldPersonName(f.prenom), "« Prénom »"} << Name{f.mail, "« Mail »"};
    for (const Name& n : names) {
        if (n.value.isEmpty())
            continue;
        const QString refusal = checkFolderName(n.value, QString::fromUtf8(n.field));
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

QString registrationFieldsProblem(const RegistrationFields& f) {
    // A name of spaces only is no name: it counts as its field's marker.
    const auto orMarker = [](const QString& name, const char* marker) {
        return name.trimmed().isEmpty() ? QString::fromUtf8(marker) : name;
    };
    // The results are kept in locals because FieldCheck stores pointers to the strings. A surname
    // of three spaces becomes "Nom" here, matches its own marker below and gives "Entrez un Nom
    // valide".
    const QString nom = orMarker(f.nom, "Nom"), prenom = orMarker(f.prenom, "Prénom");
    const QString initial = firstMatch({{&f.classe, "Classe", "Entrez une Classe valide"},
                                        {&f.town, "Ville", "Entrez une Ville valide"},
                                        {&f.school, "Ecole", "Entrez une Ecole valide"},
                                        {&nom, "Nom", "Entrez un Nom valide"},
                                        {&prenom, "Prénom", "Entrez un Prénom valide"}},
                                       false);
    // Folder rules are tested once no field holds its marker. An empty town, school or class
    // passes both tests, since `emptyToo` is false and folderNamesProblem skips empty names.
    return initial.isEmpty() ? folderNamesProblem(f, true) : initial;
}

RegistrationClass registrationClass(const RegistrationFields& f) {
    RegistrationClass c;
    c.town = foldPlaceName(f.town);
    c.school = foldSchoolName(f.school);
    c.classe = foldPlaceName(f.classe);
    c.classFolder = classFolder(c.town, c.school, c.classe);
    c.pupilsFolder = c.classFolder + QStringLiteral("lecteurs/");
    return c;
}

QString prepareClassFolders(const RegistrationClass& c, const QString& root) {
    const QString rootRecord = root + QLatin1Char('/') + kRecordName;
    // Both must exist to skip the work. With the record present but the class folder absent, a new
    // class is being made, and the root record is rewritten for it below.
    if (QFileInfo::exists(rootRecord) && QFileInfo(c.classFolder).isDir())
        return QString();
    const QString refusal =
        firstMatch({{&c.town, "Ville", "Il faut mettre un nom de ville valide"},
                    {&c.school, "Ecole", "Il faut mettre un nom d'école valide"},
                    {&c.classe, "Classe", "Il faut mettre un nom de classe valide"}},
                   true);
    if (!refusal.isEmpty())
        return refusal;
    // Making the pupils folder makes the class folder too, as its parent. This has to come before
    // the first record, which is written inside it.
    if (!QFileInfo(c.classFolder).isDir())
        makeFolder(c.pupilsFolder);
    writeClassRecord(c.pupilsFolder + kRecordName, c.town, c.school, c.classe);
    // The root record is what the registry reads at its next start. Written last, it still names
    // the previous class if the record in the pupils folder could not be written.
    writeClassRecord(rootRecord, c.town, c.school, c.classe);
    return QString();
}

bool mailMissing(const QString& mail) {
    return mail == QLatin1String("@") || mail.isEmpty();
}

QString registeredIdentity(const QStringList& listed, const QString& identity) {
    // The exact match goes first, so that a pupil listed under this very identity is not replaced
    // by an earlier item that merely folds alike.
    if (listed.contains(identity))
        return identity;
    const QString key = pupilKey(identity);
    for (const QString& item : listed)
        if (pupilKey(item) == key)
            return item;
    return QString();
}

bool sameNameListed(const QStringList& listed, const RegistrationPupil& p) {
    // The closing "_" marks the end of the first name: the prefix X_LEO_ does not find a pupil
    // listed as X_LEON_ and an address.
    const QString name = pupilKey(p.nom + QLatin1Char('_') + p.prenom + QLatin1Char('_'));
    for (const QString& item : listed)
        if (pupilKey(item).startsWith(name))
            return true;
    return false;
}

RegistrationPupil registeredPupil(const RegistrationClass& c, const QString& identity) {
    const IdentityParts parts = splitIdentity(identity);
    RegistrationPupil p;
    p.nom = parts.nom;
    p.prenom = parts.prenom;
    p.mail = parts.mail;
    p.identity = identity;
    p.folder = pupilFolder(c.pupilsFolder, identity);
    p.remoteFolder = remotePupilFolder(c.town, c.school, c.classe, identity);
    return p;
}

RegistrationPupil registrationPupil(const RegistrationClass& c, const RegistrationFields& f) {
    RegistrationPupil p;
    p.nom = foldPersonName(f.nom);
    p.prenom = foldPersonName(f.prenom);
    p.mail = f.mail;
    p.identity = pupilIdentity(p.nom, p.prenom, p.mail);
    p.folder = pupilFolder(c.pupilsFolder, p.identity);
    p.remoteFolder = remotePupilFolder(c.town, c.school, c.classe, p.identity);
    return p;
}

void createRemotePupilFolder(FtpClient& client, const QString& remoteFolder) {
    try {
        ForceFtpDirectories(client, remoteFolder);
    } catch (...) {
        // The session is closed on the way out, and the bare throw keeps the exception's type, by
        // which Button1Click tells an FtpError from a FileError.
        client.disconnect();
        throw;
    }
    client.disconnect();
}

QString registrationMarkersFolder(const QString& pupilsFolder) {
    // cleanPath removes the "lecteurs/.." pair and the final slash: "C/lecteurs/" becomes
    // "C/lecteurs/.." and then "C", giving "C/.inscriptions_en_cours/".
    return QDir::cleanPath(pupilsFolder + QStringLiteral("..")) +
           QStringLiteral("/.inscriptions_en_cours/");
}

QString unfinishedRegistrationMarker(const QString& pupilsFolder, const QString& identity) {
    return registrationMarkersFolder(pupilsFolder) + identity;
}

bool registrationUnfinished(const QString& pupilsFolder, const QString& identity) {
    if (QFileInfo(unfinishedRegistrationMarker(pupilsFolder, identity)).isFile())
        return true;
    const QString folder = pupilFolder(pupilsFolder, identity);
    for (const char* name : kPupilTemplates)
        if (!QFileInfo::exists(folder + QLatin1String(name)))
            return true;
    return false;
}

RegistrationResult registerPupilFiles(QWidget* parent, FtpClient& client,
                                      const RegistrationClass& c, const RegistrationFields& typed,
                                      const RegistrationPupil& p, const QStringList& listed) {
    // Read before the folder is made: the cleanup below may remove only a folder this call
    // created.
    const bool folderWasThere = QFileInfo(p.folder).isDir();
    makeFolder(p.folder);
    // A registration stopped half-way (the class page not online, the
    // templates not copied) is finished by the same button, without a
    // second register line.
    const bool inList = listed.contains(p.identity);
    const QStringList others = classPagePupils(c.pupilsFolder, listed, p.identity);
    const QString marker = unfinishedRegistrationMarker(c.pupilsFolder, p.identity);
    // Has to be worked out before the marker is written, or every new pupil would look resumed. A
    // listed pupil lacking a template is resumed even without a marker; an unlisted one needs the
    // marker, otherwise a folder found without templates is a new registration.
    const bool resumed = registrationUnfinished(c.pupilsFolder, p.identity) &&
                         (inList || QFileInfo(marker).isFile());
    RegistrationResult result;
    result.alreadyRegistered = inList && !resumed;
    if (!result.alreadyRegistered) {
        try {
            makeFolder(registrationMarkersFolder(c.pupilsFolder));
            writeLines(marker, {p.identity});
        } catch (...) {
            // Refused before anything of the pupil was written: no empty
            // folder is left to be listed as a pupil.
            if (!folderWasThere)
                QDir().rmdir(p.folder);
            throw;
        }
        appendPupilRegister(c.pupilsFolder, p.nom, p.prenom, c.classe, p.mail);
        // A false result without a cancellation does not stop the registration: the templates are
        // still copied and the pupil is listed, but the marker stays, so the next press builds and
        // sends the class page again.
        const bool online = indexHtml(parent, client, reserveFolder(), c.classFolder,
                                      {QString(), c.town, c.school, c.classe, typed.nom,
                                       typed.prenom, typed.mail, others, p.identity});
        // « Annuler » while the class page was being sent ends the
        // registration there, whatever step it stopped.
        if (!online && client.observer() && client.observer()->cancelRequested())
            throw FtpError(QStringLiteral("Inscription annulée."));
        makeFolder(p.folder);
        // A resumed registration keeps the pupil's own style sheet.
        for (const char* name : kPupilTemplates)
            if (!resumed || !QFileInfo::exists(p.folder + QLatin1String(name)))
                copyTemplateText(reserveFolder() + QLatin1String(name),
                                 p.folder + QLatin1String(name));
        result.newListItem = !inList;
        if (online) // finished, as silently as a registration in one go
            QFile::remove(marker);
    }
    copyTemplateBytes(reserveFolder() + QStringLiteral("fond.jpg"),
                      p.folder + QStringLiteral("fond.jpg"));
    return result;
}

QStringList classPagePupils(const QString& pupilsFolder, const QStringList& listed,
                            const QString& identity) {
    QStringList folders;
    for (const QString& name : visiblePupilFolders(pupilsFolder))
        if (name != identity && !registrationUnfinished(pupilsFolder, name))
            folders << name;
    QStringList pupils;
    // The list gives the order, the disk decides who exists: items without a folder and repeated
    // items are dropped. With folders A, B, C, D and a list of C, A, the result is C, A, B, D.
    for (const QString& item : listed)
        if (folders.contains(item) && !pupils.contains(item))
            pupils << item;
    QStringList unlisted;
    for (const QString& name : std::as_const(folders))
        if (!pupils.contains(name))
            unlisted << name;
    unlisted.sort();
    return pupils + unlisted;
}

QStringList pupilFolderNames(const QString& pupilsFolder) {
    return QDir(pupilsFolder)
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
}

} // namespace orvane
