/*
 * Sends pupils' changed files to the web space over one client and reports the result in a single
 * summary. Both public functions build a list of targets and hand it to publishTargets(), which
 * connects, checks the class code, sends the pupils and runs an optional class-wide step. For the
 * whole class, that step deletes the online folders of removed pupils and then sends the class
 * page. The helpers share a Run, whose outcome collects successes and failures; a cancellation
 * noted there stops the steps that follow.
 */
#include "maitre/classview/publishall.h"

#include "common/dialogs.h"
#include "common/folding.h"
#include "common/pupilfolders.h"
#include "common/pupilnames.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/classroom/pupilremoval.h"
#include "maitre/publication/publication.h"
#include "maitre/publication/settings.h"
#include "maitre/publication/transferprogress.h"

#include <functional>

namespace orvane {

namespace {

// One pupil to send: the pupil folder and its folder on the web space.
struct Target {
    QString identity, local, remote;
};

// Holds references to objects of publishTargets() and its caller, so it must not outlive that
// call.
struct Run {
    QWidget* parent;
    FtpClient& client;
    const ClassContext& c;
    TransferProgress& progress;
    PublishAllOutcome& out;
};

QList<Target> classTargets(const ClassContext& c) {
    QList<Target> targets;
    for (const QString& identity : c.pupils)
        targets.append({identity, pupilFolder(c.pupilsFolder, identity),
                        remotePupilFolder(c.town, c.school, c.classe, identity)});
    return targets;
}

// A refused file ends the client's connection: the next pupil gets a new
// one, with the password already given (nothing is asked again).
bool stillConnected(Run& r) {
    // The connection sequence runs only when the client has dropped; a live connection is reused
    // as it is.
    return r.client.connected() || connectionSequence(r.parent, r.client);
}

void sendPupils(Run& r, const QList<Target>& targets) {
    const qsizetype count = targets.size();
    // A cancellation noted in one round ends the loop before the next pupil. Other failures are
    // noted against the pupil and the loop goes on.
    for (qsizetype i = 0; i < count && !r.out.cancelled; ++i) {
        const QString& identity = targets[i].identity;
        r.progress.setStep(
            QStringLiteral("Elève %1 sur %2 : %3").arg(i + 1).arg(count).arg(identity));
        if (!stillConnected(r)) {
            r.out.failed << identity + QStringLiteral(" : non connecté au serveur FTP.");
            continue;
        }
        // Names reach the summary once the whole call has returned. An FtpError can carry the
        // user's cancellation, while a FileError concerns this pupil alone and leaves the flag as
        // it was.
        try {
            const UploadOutcome sent =
                sendPupilChanges(r.client, r.progress, targets[i].local, targets[i].remote);
            for (const QString& name : sent.filesSent)
                r.out.sent << identity + QStringLiteral(" : ") + name;
        } catch (const FtpError& e) {
            r.out.cancelled = e.cancelled();
            r.out.failed << identity + QStringLiteral(" : ") + e.message();
        } catch (const FileError& e) {
            r.out.failed << identity + QStringLiteral(" : ") + e.message();
        }
    }
}

// The removed pupils not back in the class under the same online folder.
void removeRemovedPupils(Run& r) {
    // Starts with the pupils now in the class. Someone removed and then registered again under the
    // same key is skipped, since deleting that online folder would take away the current pupil's
    // pages.
    QStringList keys;
    for (const QString& identity : r.c.pupils)
        keys << pupilKey(identity);
    for (const RemovedPupil& p : removedPupils(r.c.pupilsFolder)) {
        // The connection is tested last, so no reconnection is tried for an entry that would be
        // skipped anyway.
        if (r.out.cancelled || keys.contains(pupilKey(p.identity)) || !stillConnected(r))
            continue;
        // The bin can hold several removals of one pupil, all leading to the same online folder;
        // adding the key here means it is tried once.
        keys << pupilKey(p.identity);
        r.progress.setStep(QStringLiteral("Retrait de %1 de l'espace web…").arg(p.identity));
        try {
            // False means the web space had no such folder, so nothing is reported. This is the
            // usual answer for a pupil whose folder an earlier publication deleted.
            if (removeRemotePupilFolder(
                    r.client, remotePupilFolder(r.c.town, r.c.school, r.c.classe, p.identity)))
                r.out.removedOnline << p.identity;
        } catch (const FtpError& e) {
            r.out.cancelled = e.cancelled();
            r.out.failed << p.identity + QStringLiteral(" (retiré) : ") + e.message();
        }
    }
}

void sendClassPage(Run& r, const QString& remoteClass) {
    // An empty class is turned away here because writeClassPage() would throw for it.
    if (r.c.pupils.isEmpty() || r.out.cancelled || !stillConnected(r))
        return;
    try {
        // The page is written afresh on the disk before it is sent, so it carries the current
        // pupils and shown names.
        const QString local = writeClassPage(r.c);
        r.progress.setStep(QStringLiteral("Envoi de la page de la classe…"));
        r.progress.setFile(QStringLiteral("index.html"), 1, 1);
        r.client.upload(local, remoteClass + QStringLiteral("index.html"));
        // Reached only when the upload has not thrown, so the summary does not announce a page
        // that failed.
        r.out.classPageSent = true;
    } catch (const FtpError& e) {
        r.out.cancelled = e.cancelled();
        r.out.failed << QStringLiteral("page de la classe : ") + e.message();
    } catch (const FileError& e) {
        r.out.failed << QStringLiteral("page de la classe : ") + e.message();
    }
}

QString summaryOf(const PublishAllOutcome& out) {
    QStringList lines;
    lines << (out.sent.isEmpty()
                  ? QStringLiteral("Aucun fichier n'était à publier.")
                  : QStringLiteral("Mis en ligne (%1 fichiers) :").arg(out.sent.size()));
    lines << out.sent;
    for (const QString& identity : out.removedOnline)
        lines << QStringLiteral("Dossier retiré de l'espace web : %1").arg(identity);
    if (out.classPageSent)
        lines << QStringLiteral("La page de la classe est en ligne.");
    if (out.cancelled)
        lines << QStringLiteral("Envoi annulé.");
    if (!out.failed.isEmpty())
        lines << QStringLiteral("Non publié :") << out.failed;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The first pupil takes the place of the page's first link, as a new pupil
// does at registration.
QString writeClassPage(const ClassContext& c) {
    // Needed before the first() calls below, which require a list that is not empty.
    if (c.pupils.isEmpty())
        throw FileError(QStringLiteral("La classe n'a aucun élève : sa page n'est pas écrite."));
    const QStringList shown = shownPupilNames(c.pupilsFolder, c.pupils);
    // The first pupil is passed apart from the others, and names and folders are cut the same way
    // to stay paired: with pupils A, B, C, A goes alone and B, C follow, as do their shown names.
    const ClassIndex index{PublicationSettings::load().publicUrl,
                           c.town,
                           c.school,
                           c.classe,
                           QString(),
                           shown.first(),
                           QString(),
                           c.pupils.mid(1),
                           c.pupils.first(),
                           shown.mid(1)};
    return writeClassIndexPage(reserveFolder(), c.classFolder, index);
}

namespace {

// One connection under the class code's rule: the pupils, then `rest`
// (the class-wide steps); one summary at the end.
PublishAllOutcome publishTargets(QWidget* parent, FtpClient& client, const ClassContext& c,
                                 const QString& remoteClass, const QList<Target>& targets,
                                 const std::function<void(Run&)>& rest) {
    PublishAllOutcome out;
    TransferProgress progress(parent, client, QStringLiteral("Connexion à l'espace web…"));
    // Without a connection the outcome goes back with connected false and no summary is shown.
    if (!connectionSequence(parent, client))
        return out;
    out.connected = true;
    // Filled in by the class code check and held back until the end, where it is added to the
    // summary if at least one file was sent.
    QString note;
    // The class code's rule, as at every publication.
    if (!classFolderAllows(parent, client, remoteClass, &note)) {
        // connected stays true here although nothing was sent, so a caller cannot read it as a
        // sign that the publication took place.
        client.disconnect();
        return out;
    }
    Run r{parent, client, c, progress, out};
    sendPupils(r, targets);
    // An empty function tests false; that is how publishPupils() leaves out the class-wide steps.
    if (rest)
        rest(r);
    // A failed transfer may already have ended the connection, hence the test.
    if (client.connected())
        client.disconnect();
    // The progress window goes before the summary dialog opens, so the two are not on screen
    // together.
    progress.hideWindow();
    out.summary = summaryOf(out);
    if (!note.isEmpty() && !out.sent.isEmpty())
        out.summary += QLatin1Char('\n') + note;
    Dialogs::information(parent, out.summary);
    return out;
}

} // namespace

PublishAllOutcome publishAll(QWidget* parent, FtpClient& client, const ClassContext& c) {
    const QString remoteClass =
        EnleveAccentsCaseOfDoubles(remoteClassFolder(c.town, c.school, c.classe));
    // The class page goes last, after the pupil folders it links to have had their turn.
    return publishTargets(parent, client, c, remoteClass, classTargets(c), [&](Run& r) {
        removeRemovedPupils(r);
        sendClassPage(r, remoteClass);
    });
}

PublishAllOutcome publishPupils(QWidget* parent, FtpClient& client, const QString& pupilsFolder,
                                const QString& remoteClassFolder, const QStringList& identities) {
    // remoteClassFolder must end with "/", since the folded identity is added straight after it.
    QList<Target> targets;
    for (const QString& identity : identities)
        targets.append(
            {identity, pupilFolder(pupilsFolder, identity),
             remoteClassFolder + EnleveAccentsCaseOfDoubles(identity) + QLatin1Char('/')});
    // Only these two fields are filled. That is enough because no class-wide step runs here; such
    // a step would need the town, school and class as well.
    ClassContext c;
    c.pupilsFolder = pupilsFolder;
    c.pupils = identities;
    return publishTargets(parent, client, c, remoteClassFolder, targets, {});
}

} // namespace orvane
