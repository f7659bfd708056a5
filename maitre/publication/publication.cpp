#include "maitre/publication/publication.h"

#include "common/dialogs.h"
#include "common/folding.h"
#include "common/htmltext.h"
#include "common/publicaddress.h"
#include "common/pupilfolders.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/publication/publishable.h"
#include "maitre/publication/settings.h"
#include "maitre/publication/transferprogress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    return true;
}

void ForceFtpDirectories(FtpClient& client, const QString& pathToForce) {
    TransferProgress progress(QApplication::activeWindow(), client,
                              QStringLiteral("Création des dossiers sur l'espace web…"));
    auto changeDir = [&](const QString& path) {
        try {
            return client.changeDir(path);
        } catch (const FtpError& e) {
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

QStringList classIndexLines(const QStringList& head, const QStringList& tail, const ClassIndex& c) {
    // The address goes between the quotes of each link.
    const QString classAddress =
        escapeHtmlAttribute(publicClassAddress(c.publicUrl, c.town, c.school, c.classe));
    const QString typed = c.nom + QLatin1Char('_') + c.prenom + QLatin1Char('_') + c.mail;
    QStringList lines = head;
    // Addresses percent-encoded, names shown as typed.
    lines << QLatin1Char('"') + classAddress + urlPathSegment(EnleveAccentsCaseOfDoubles(typed)) +
                 QStringLiteral("/_Tablematieres.html\">") + escapeHtmlText(typed) +
                 QStringLiteral("</a><br>");
    for (const QString& item : c.listedPupils)
        lines << QStringLiteral("<a href=\"") + classAddress + urlPathSegment(item) +
                     QStringLiteral("/_Tablematieres.html\">") + escapeHtmlText(item) +
                     QStringLiteral("</a><br>");
    lines << tail;
    return lines;
}

bool indexHtml(QWidget* parent, FtpClient& client, const QString& reserveFolder,
               const QString& classFolder, ClassIndex c) {
    const QStringList head = readLines(reserveFolder + QStringLiteral("Indexdeb.txt"));
    const QStringList tail = readLines(reserveFolder + QStringLiteral("Indexfin.txt"));
    c.publicUrl = PublicationSettings::load().publicUrl;
    const QString local = classFolder + QStringLiteral("index.html");
    writeHtmlLines(local, classIndexLines(head, tail, c));
    TransferProgress progress(parent, client, QStringLiteral("Envoi de la page de la classe…"));
    if (!connectionSequence(parent, client))
        return false;
    const QString remote =
        EnleveAccentsCaseOfDoubles(remoteClassFolder(c.town, c.school, c.classe)) +
        QStringLiteral("index.html");
    progress.setFile(QStringLiteral("index.html"), 1, 1);
    client.upload(local, remote);
    client.disconnect();
    return true;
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
    const QString besideCopy = QDir::current().filePath(remote);
    if (!QFileInfo(besideCopy).dir().exists())
        return;
    try {
        copyOver(localFile, besideCopy);
    } catch (const FileError&) {
    }
}

// One clean-up of the remote pupil folder after a publication: what an
// earlier publication put there and no longer belongs (a text taken out,
// private files older versions sent), and the hidden leftovers of a cut
// transfer. A host's own ".ht" files stay.
QStringList remoteLeftovers(const QStringList& listed, const QStringList& sent,
                            const QString& remoteFolder) {
    QStringList out;
    for (const QString& name : listed) {
        if (sent.contains(name) || name.startsWith(QLatin1String(".ht")))
            continue;
        out << remoteFolder + name;
    }
    // Servers that do not list hidden files: our own hidden names of every
    // file named there, whether listed or not.
    QStringList named = sent;
    for (const QString& name : listed)
        if (!name.startsWith(QLatin1Char('.')) && !named.contains(name))
            named << name;
    for (const QString& name : std::as_const(named))
        for (const QString& hidden : {FtpClient::temporaryName(remoteFolder + name),
                                      FtpClient::asideName(remoteFolder + name)})
            if (!out.contains(hidden))
                out << hidden;
    return out;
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
    TransferProgress progress(parent, client, QStringLiteral("Connexion à l'espace web…"));
    if (!connectionSequence(parent, client))
        return out;
    const QDir dir(localFolder);
    const QFileInfoList entries =
        dir.exists()
            ? dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted)
            : QFileInfoList();
    const QStringList toSend =
        dir.exists() ? publishableFiles(dir.path() + QLatin1Char('/')) : QStringList();
    for (const QFileInfo& entry : entries)
        if (entry.isDir() || !toSend.contains(entry.fileName()))
            out.entriesSkipped << entry.fileName();
    try {
        for (const QString& name : toSend) {
            const QString remote = remoteFolder + name;
            out.filesSent << name;
            out.remotePaths << remote;
            copyBesideWorkspace(dir.filePath(name), remote);
            progress.setFile(name, int(out.filesSent.size()), int(toSend.size()));
            client.upload(dir.filePath(name), remote);
        }
        if (!toSend.isEmpty()) {
            progress.setStep(QStringLiteral("Nettoyage du dossier sur l'espace web…"));
            client.removeFiles(
                remoteLeftovers(client.listNames(remoteFolder), toSend, remoteFolder));
        }
    } catch (const FtpError& e) {
        out.status = e.cancelled() ? UploadOutcome::Cancelled : UploadOutcome::TransferFailed;
        out.error = e.message();
        progress.hideWindow();
        Dialogs::information(parent, e.message());
        return out;
    }
    if (!entries.isEmpty())
        client.disconnect();
    out.browserAddress =
        publicTableOfContentsAddress(PublicationSettings::load().publicUrl, remoteFolder);
    openInBrowser(out.browserAddress);
    out.status = UploadOutcome::Done;
    return out;
}

} // namespace orvane
