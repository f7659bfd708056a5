#include "maitre/publication/publication.h"

#include "common/dialogs.h"
#include "common/folding.h"
#include "common/htmltext.h"
#include "common/publicaddress.h"
#include "common/pupilfolders.h"
#include "common/pupilnames.h"
#include "common/textfile.h"
#include "common/tocentries.h"
#include "common/workspace.h"
#include "maitre/publication/pendingswaps.h"
#include "maitre/publication/publishable.h"
#include "maitre/publication/publishrecord.h"
#include "maitre/publication/settings.h"
#include "maitre/publication/transferprogress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>

namespace orvane {

bool connectionSequence(QWidget* parent, FtpClient& client, const QString& cancelText) {
    if (client.connected())
        client.disconnect();
    const PublicationSettings s = PublicationSettings::load();
    if (s.host.isEmpty() || s.user.isEmpty()) {
        Dialogs::information(
            parent, QStringLiteral("Le serveur FTP ou le nom d'utilisateur n'est pas réglé : "
                                   "indiquez-les avec le bouton « Réglages de publication »."));
        return false;
    }
    if (!s.publicUrlProblem.isEmpty()) {
        Dialogs::information(parent,
                             s.publicUrlProblem +
                                 QStringLiteral(" Elle n'est pas utilisée : corrigez-la "
                                                "avec le bouton « Réglages de publication »."));
        return false;
    }
    bool ok = false;
    const QString password = ftppassword::obtain(parent, s.user, s.hostSetting(), &ok);
    TransferProgress progress(parent, client,
                              QStringLiteral("Connexion à l'espace web %1…").arg(s.host));
    client.setStallSeconds(s.stallSeconds);
    if (!ok) {
        Dialogs::information(parent,
                             QStringLiteral("Connexion FTP annulée : aucun mot de passe saisi."));
        return false;
    }
    try {
        client.connect(s.host, s.port, s.user, password, true,
                       s.requireTls ? FtpClient::Tls::Required : FtpClient::Tls::IfOffered);
    } catch (const FtpError& e) {
        if (e.loginRefused())
            ftppassword::forget(s.user, s.hostSetting());
        progress.hideWindow();
        Dialogs::information(parent,
                             e.cancelled() && !cancelText.isEmpty() ? cancelText : e.message());
        return false;
    }
    // A page a killed run left offline, when the start could not mend it
    // (no password known then): mended now that the password is known.
    const QStringList mended = repairPendingSwapsOn(client);
    if (!mended.isEmpty())
        progress.hideWindow();
    for (const QString& sentence : mended)
        Dialogs::information(parent, sentence);
    return client.connected();
}

// Tries the whole path first, then walks it slash by slash, creating each level the server will
// not enter: for /A/B/ it handles /A/, then /A/B/. The path must end with a slash, since a name
// after the last one is never created. A refused creation or a cancel reaches the caller as
// FtpError.
void ForceFtpDirectories(FtpClient& client, const QString& pathToForce) {
    TransferProgress progress(QApplication::activeWindow(), client,
                              QStringLiteral("Création des dossiers sur l'espace web…"));
    auto changeDir = [&](const QString& path) {
        try {
            return client.changeDir(path);
        } catch (const FtpError& e) {
            // A cancel has to go on up; returned as false, it would be answered by creating
            // folders.
            if (e.cancelled())
                throw;
            return false; // any other failure is the signal to create
        }
    };
    if (changeDir(pathToForce))
        return;
    QString toCreate = QStringLiteral("/");
    for (qsizetype i = toCreate.size(); i < pathToForce.size(); ++i) {
        if (pathToForce.at(i) != QLatin1Char('/'))
            continue;
        toCreate = pathToForce.left(i + 1);
        if (!changeDir(toCreate))
            client.makeDir(toCreate);
        if (toCreate == pathToForce)
            break;
    }
}

namespace {
ClassFolderHook& classFolderHook() {
    static ClassFolderHook hook;
    return hook;
}

// The hook, when one is set; true when the sending may go on.
bool runClassFolderHook(QWidget* parent, FtpClient& client, const QString& remoteClassFolder,
                        QString* note) {
    return !classFolderHook() || classFolderHook()(parent, client, remoteClassFolder, note);
}
} // namespace

void setClassFolderHook(ClassFolderHook hook) {
    classFolderHook() = std::move(hook);
}

bool classFolderAllows(QWidget* parent, FtpClient& client, const QString& remoteClassFolder,
                       QString* note) {
    return runClassFolderHook(parent, client, remoteClassFolder, note);
}

QStringList classIndexLines(const QStringList& head, const QStringList& tail, const ClassIndex& c) {
    // The address goes between the quotes of each link.
    const QString classAddress =
        escapeHtmlAttribute(publicClassAddress(c.publicUrl, c.town, c.school, c.classe));
    const QString newFolder =
        c.identity.isEmpty() ? pupilIdentity(c.nom, c.prenom, c.mail) : c.identity;
    QStringList shown;
    for (qsizetype i = 0; i < c.listedPupils.size(); ++i)
        shown << (c.listedNames.value(i).isEmpty() ? shownFolderName(c.listedPupils[i])
                                                   : c.listedNames[i]);
    // An earlier pupil keeps the name the class knows; the new one is told apart.
    shown = distinctShownNames(shown << shownPupilName(c.prenom, c.nom));
    // Each address the pupil's online folder, percent-encoded.
    const auto link = [&](const QString& folder, const QString& name) {
        return classAddress + urlPathSegment(EnleveAccentsCaseOfDoubles(folder)) +
               QStringLiteral("/_Tablematieres.html\">") + escapeHtmlText(name) +
               QStringLiteral("</a><br>");
    };
    QStringList lines = head;
    lines << QLatin1Char('"') + link(newFolder, shown.takeLast());
    for (qsizetype i = 0; i < c.listedPupils.size(); ++i)
        lines << QStringLiteral("<a href=\"") + link(c.listedPupils[i], shown[i]);
    lines << tail;
    return lines;
}

bool indexHtml(QWidget* parent, FtpClient& client, const QString& reserveFolder,
               const QString& classFolder, ClassIndex c) {
    c.publicUrl = PublicationSettings::load().publicUrl;
    if (!c.identity.isEmpty())
        recordPupilName(classFolder + QStringLiteral("lecteurs/"), {c.identity, c.prenom, c.nom});
    c.listedNames.clear();
    const QString local = writeClassIndexPage(reserveFolder, classFolder, c);
    TransferProgress progress(parent, client, QStringLiteral("Envoi de la page de la classe…"));
    if (!connectionSequence(parent, client))
        return false;
    const QString folder =
        EnleveAccentsCaseOfDoubles(remoteClassFolder(c.town, c.school, c.classe));
    const QString remote = folder + QStringLiteral("index.html");
    QString note;
    if (!runClassFolderHook(parent, client, folder, &note)) {
        client.disconnect();
        return false;
    }
    progress.setFile(QStringLiteral("index.html"), 1, 1);
    client.upload(local, remote);
    client.disconnect();
    return true;
}

QString writeClassIndexPage(const QString& reserveFolder, const QString& classFolder,
                            ClassIndex c) {
    const QStringList head = readLines(reserveFolder + QStringLiteral("Indexdeb.txt"));
    const QStringList tail = readLines(reserveFolder + QStringLiteral("Indexfin.txt"));
    if (c.listedNames.size() != c.listedPupils.size())
        c.listedNames = shownPupilNames(classFolder + QStringLiteral("lecteurs/"), c.listedPupils);
    const QString local = classFolder + QStringLiteral("index.html");
    writeHtmlLines(local, classIndexLines(head, tail, c));
    return local;
}

QString publicTableOfContentsAddress(const QString& publicUrl, const QString& remoteFolder) {
    // The desktop's browser launcher needs the scheme, so the address keeps
    // its "http://".
    // its "http://". Each folder name is percent-encoded, as in the links.
    QStringList parts = remoteFolder.mid(2).split(QLatin1Char('/'));
    for (QString& part : parts)
        part = urlPathSegment(part);
    return publicUrl + parts.join(QLatin1Char('/')) + QStringLiteral("_Tablematieres.html");
}

namespace {

// The copy beside the workspace, when that folder exists; nothing creates
// it and a failed copy is not reported, but it never leaves a half copy in
// place of the old one.
void copyBesideWorkspace(const QString& localFile, const QString& remote) {
    // The remote path is reused as a local relative one: ../A/B/x.html lands in folder A/B next to
    // the current folder.
    const QString besideCopy = QDir::current().filePath(remote);
    if (!QFileInfo(besideCopy).dir().exists())
        return;
    try {
        copyOver(localFile, besideCopy);
    } catch (const FileError&) {
    }
}

// The list, online in each pupil folder, of what this program put there:
// the clean-up removes nothing else. Hidden, so never taken for a page and
// never sent from a pupil folder; one percent-encoded name a line.
const QString kPublishedList = QStringLiteral(".orvane_publies.txt");

// A name the clean-up may ever remove: a plain name of that folder, none of
// the host's ".ht" files, not the list itself.
bool removableName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.startsWith(QLatin1String(".ht")) && name != kPublishedList &&
           name != kPublicationRecord;
}

// The names on the list online; nullopt when the folder has none (published
// before the list existed, or never).
std::optional<QStringList> readPublishedList(FtpClient& client, const QString& remoteFolder) {
    QByteArray bytes;
    if (!client.download(remoteFolder + kPublishedList, &bytes))
        return std::nullopt;
    QStringList names;
    for (const QString& line : splitLines(decodeAnsi(bytes))) {
        const QString name = QUrl::fromPercentEncoding(line.trimmed().toLatin1());
        if (removableName(name) && !names.contains(name))
            names << name;
    }
    return names;
}

void writePublishedList(FtpClient& client, const QString& remoteFolder, const QStringList& names) {
    QTemporaryDir dir;
    if (!dir.isValid())
        throw FtpError(QStringLiteral("Impossible de préparer la liste des fichiers publiés : "
                                      "le dossier temporaire n'a pas pu être créé."));
    QStringList lines;
    for (const QString& name : names)
        lines << QString::fromLatin1(QUrl::toPercentEncoding(name));
    const QString local = dir.filePath(QStringLiteral("liste.txt"));
    try {
        writeLines(local, lines);
    } catch (const FileError& e) {
        throw FtpError(e.message());
    }
    client.upload(local, remoteFolder + kPublishedList);
}

// A folder published before the list existed: the earlier versions sent
// every file of the pupil folder, so only names found there can be ours.
QStringList namesOfEarlierVersions(const QFileInfoList& entries) {
    QStringList names;
    for (const QFileInfo& entry : entries)
        if (!entry.isDir() && removableName(entry.fileName()))
            names << entry.fileName();
    return names;
}

// What the clean-up removes: the names of ours that this publication no
// longer sends, and the hidden leftovers of cut transfers of any name of ours.
QStringList remoteLeftovers(const QStringList& ours, const QStringList& sent,
                            const QString& remoteFolder) {
    QStringList out;
    for (const QString& name : ours)
        if (!sent.contains(name))
            out << remoteFolder + name;
    QStringList named = sent;
    for (const QString& name : ours)
        if (!named.contains(name))
            named << name;
    for (const QString& name : std::as_const(named))
        for (const QString& hidden : {FtpClient::temporaryName(remoteFolder + name),
                                      FtpClient::asideName(remoteFolder + name)})
            if (!out.contains(hidden))
                out << hidden;
    return out;
}

// Sends the files of changed (all of toSend, what belongs online, unless
// only some changed), the list first grown by what is new when there is
// one, then the clean-up and the list as it now stands. Throws FtpError.
void sendAndClean(FtpClient& client, TransferProgress& progress, const QDir& dir,
                  const QFileInfoList& entries, const QStringList& toSend,
                  const QStringList& changed, const QString& remoteFolder, UploadOutcome& out) {
    const std::optional<QStringList> listed = readPublishedList(client, remoteFolder);
    // Without a list the local names cover every file a cut publication sent.
    const QStringList ours = listed ? *listed : namesOfEarlierVersions(entries);
    QStringList online = ours;
    for (const QString& name : toSend)
        if (!online.contains(name))
            online << name;
    // A list grown before the files go: a cut publication still knows them.
    if (listed && online != *listed)
        writePublishedList(client, remoteFolder, online);
    for (const QString& name : changed) {
        const QString remote = remoteFolder + name;
        out.filesSent << name;
        out.remotePaths << remote;
        copyBesideWorkspace(dir.filePath(name), remote);
        progress.setFile(name, int(out.filesSent.size()), int(changed.size()));
        client.upload(dir.filePath(name), remote);
    }
    progress.setStep(QStringLiteral("Nettoyage du dossier sur l'espace web…"));
    client.removeFiles(remoteLeftovers(ours, toSend, remoteFolder));
    if (!listed || online != toSend)
        writePublishedList(client, remoteFolder, toSend);
}

} // namespace

UploadOutcome publishPupilFolder(QWidget* parent, FtpClient& client, const QString& localFolder,
                                 const QString& remoteFolder) {
    UploadOutcome out;
    // The remote folder names the STOR targets and the copy beside the
    // workspace: one that does not come from checked names is refused.
    if (const QString refusal = publicationFoldersProblem(localFolder, remoteFolder);
        !refusal.isEmpty()) {
        out.error = refusal;
        Dialogs::information(parent, refusal);
        return out;
    }
    // Entries written before show their page's file name: their titles go
    // online instead.
    try {
        showTitlesInTableOfContents(localFolder);
    } catch (const FileError& e) {
        out.error = e.message();
        Dialogs::information(parent, e.message());
        return out;
    }
    TransferProgress progress(parent, client, QStringLiteral("Connexion à l'espace web…"));
    if (!connectionSequence(parent, client))
        return out;
    const QDir dir(localFolder);
    const QFileInfoList entries =
        dir.exists()
            ? dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted)
            : QFileInfoList();
    QString note;
    const QString classFolder =
        remoteFolder.left(remoteFolder.lastIndexOf(QLatin1Char('/'), -2) + 1);
    if (!runClassFolderHook(parent, client, classFolder, &note)) {
        client.disconnect();
        out.status = UploadOutcome::ConnectionFailed;
        return out;
    }
    QStringList leftOut;
    const QStringList toSend =
        dir.exists() ? publishableFiles(dir.path() + QLatin1Char('/'), &leftOut) : QStringList();
    for (const QFileInfo& entry : entries)
        if (entry.isDir() || !toSend.contains(entry.fileName()))
            out.entriesSkipped << entry.fileName();
    try {
        if (!toSend.isEmpty())
            sendAndClean(client, progress, dir, entries, toSend, toSend, remoteFolder, out);
        writePublicationRecord(dir.path() + QLatin1Char('/'), toSend);
    } catch (const FileError& e) {
        // Online all went well; only the record is missing, so the class
        // view shows the pupil « à publier » again.
        progress.hideWindow();
        Dialogs::information(parent, e.message());
    } catch (const FtpError& e) {
        out.status = e.cancelled() ? UploadOutcome::Cancelled : UploadOutcome::TransferFailed;
        out.error = e.message();
        progress.hideWindow();
        Dialogs::information(parent, e.message());
        return out;
    }
    if (!entries.isEmpty())
        client.disconnect();
    if (!leftOut.isEmpty()) {
        progress.hideWindow();
        Dialogs::information(parent, leftOutMessage(leftOut));
    }
    if (!note.isEmpty() && !toSend.isEmpty()) {
        progress.hideWindow();
        Dialogs::information(parent, note);
    }
    out.browserAddress =
        publicTableOfContentsAddress(PublicationSettings::load().publicUrl, remoteFolder);
    openInBrowser(out.browserAddress);
    out.status = UploadOutcome::Done;
    return out;
}

UploadOutcome sendPupilChanges(FtpClient& client, TransferProgress& progress,
                               const QString& localFolder, const QString& remoteFolder) {
    UploadOutcome out;
    if (const QString refusal = publicationFoldersProblem(localFolder, remoteFolder);
        !refusal.isEmpty())
        throw FtpError(refusal);
    showTitlesInTableOfContents(localFolder);
    const QDir dir(localFolder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
    const QString folder = dir.path() + QLatin1Char('/');
    const QStringList toSend = publishableFiles(folder);
    const QStringList changed = filesToPublish(folder, toSend);
    if (!changed.isEmpty()) {
        sendAndClean(client, progress, dir, entries, toSend, changed, remoteFolder, out);
        writePublicationRecord(folder, toSend);
    }
    out.status = UploadOutcome::Done;
    return out;
}

} // namespace orvane
