/*
 * Keeps a small text file of page replacements under way on the web space and, from those notes,
 * has the FTP client finish or undo the ones that were cut. Each change to the notes rereads the
 * whole file, edits the list and writes it back under one lock, since a worker thread and a window
 * may both reach it. A repair takes the notes matching the host, port and user of the current
 * settings, asks the client to settle each page, and drops a note once the server has given an
 * outcome. The start-up path does this on its own thread and hands the resulting sentences back to
 * the application's thread.
 */
#include "maitre/publication/pendingswaps.h"

#include "common/dialogs.h"
#include "common/textfile.h"
#include "maitre/publication/ftpclient.h"
#include "maitre/publication/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QWidget>

namespace orvane {

namespace pendingswaps {

namespace {

// Not recursive: readAll and writeAll leave the locking to their callers, and a function holding
// it must not call all, record or forget.
QMutex& fileLock() {
    static QMutex lock;
    return lock;
}

// One note a line: host, port, user, remote path, size, tab-separated,
// each field percent-encoded so that no name can break the line.
QString lineOf(const PendingSwap& s) {
    // The field order must match readAll. A tab inside a name becomes %09, so splitting the line
    // on tabs still gives five fields.
    QStringList fields{s.host, QString::number(s.port), s.user, s.remotePath,
                       QString::number(s.size)};
    for (QString& f : fields)
        f = QString::fromLatin1(QUrl::toPercentEncoding(f));
    return fields.join(QLatin1Char('\t'));
}

// Size is left out, so a later replacement of the same page supersedes the earlier note even when
// the new copy has another length.
bool sameFile(const PendingSwap& a, const PendingSwap& b) {
    return a.host == b.host && a.port == b.port && a.user == b.user && a.remotePath == b.remotePath;
}

QList<PendingSwap> readAll() {
    QList<PendingSwap> out;
    for (const QString& line : readLinesIfExists(filePath())) {
        QStringList f = line.split(QLatin1Char('\t'));
        // A damaged line is skipped here, and so disappears from the file at the next writeAll.
        if (f.size() != 5)
            continue;
        for (QString& field : f)
            field = QUrl::fromPercentEncoding(field.toLatin1());
        out << PendingSwap{f[0], f[1].toInt(), f[2], f[3], f[4].toLongLong()};
    }
    return out;
}

void writeAll(const QList<PendingSwap>& swaps) {
    QStringList lines;
    for (const PendingSwap& s : swaps)
        lines << lineOf(s);
    try {
        QDir().mkpath(QFileInfo(filePath()).path());
        // With no note left the file itself goes; readAll then gives an empty list.
        if (lines.isEmpty())
            QFile::remove(filePath());
        else
            writeLines(filePath(), lines);
    } catch (const FileError&) {
    }
}

} // namespace

QString filePath() {
    return QFileInfo(settingsFilePath()).dir().filePath(QStringLiteral("renommages_en_cours.txt"));
}

QList<PendingSwap> all() {
    QMutexLocker lock(&fileLock());
    return readAll();
}

void record(const PendingSwap& swap) {
    QMutexLocker lock(&fileLock());
    QList<PendingSwap> swaps = readAll();
    swaps.removeIf([&](const PendingSwap& s) { return sameFile(s, swap); });
    swaps << swap;
    writeAll(swaps);
}

void forget(const PendingSwap& swap) {
    QMutexLocker lock(&fileLock());
    QList<PendingSwap> swaps = readAll();
    // The file is rewritten only if a note was really removed.
    if (swaps.removeIf([&](const PendingSwap& s) { return sameFile(s, swap); }) > 0)
        writeAll(swaps);
}

} // namespace pendingswaps

namespace {

QString whereOf(const QString& remotePath) {
    const qsizetype slash = remotePath.lastIndexOf(QLatin1Char('/'));
    // "../Quenela_A_B_C/D/page.html" gives « page.html » (dossier « Quenela_A_B_C/D »): mid(3)
    // drops the leading "../".
    return QStringLiteral("« %1 » (dossier « %2 »)")
        .arg(remotePath.mid(slash + 1), remotePath.left(slash).mid(3));
}

} // namespace

namespace {
QList<PendingSwap> pendingOf(const PublicationSettings& s) {
    QList<PendingSwap> ours;
    for (const PendingSwap& p : pendingswaps::all())
        if (p.host == s.host && p.port == s.port && p.user == s.user)
            ours << p;
    return ours;
}
} // namespace

QStringList repairPendingSwapsOn(FtpClient& client) {
    const QList<PendingSwap> ours = pendingOf(PublicationSettings::load());
    QStringList told;
    const QString offline =
        QStringLiteral("La page %1 était restée hors ligne après une publication interrompue : ");
    for (const PendingSwap& p : ours) {
        // Checked again for each page: if the link drops midway, the remaining pages count as
        // Unreachable and keep their notes.
        const FtpClient::SwapRepair r = client.connected() ? client.finishSwap(p.remotePath, p.size)
                                                           : FtpClient::SwapRepair::Unreachable;
        if (r == FtpClient::SwapRepair::Unreachable)
            continue;
        // Any outcome but Unreachable settles the note, including those that add no sentence
        // below.
        pendingswaps::forget(p);
        if (r == FtpClient::SwapRepair::NewRenamedIn)
            told << offline.arg(whereOf(p.remotePath)) +
                        QStringLiteral("sa nouvelle version est maintenant en ligne.");
        else if (r == FtpClient::SwapRepair::OldRenamedBack)
            told << offline.arg(whereOf(p.remotePath)) +
                        QStringLiteral("sa nouvelle version n'était pas arrivée entière, sa "
                                       "version précédente a été remise en ligne. Publiez à "
                                       "nouveau pour envoyer la nouvelle.");
    }
    return told;
}

QStringList repairPendingSwaps(const QString& password) {
    const PublicationSettings s = PublicationSettings::load();
    if (pendingOf(s).isEmpty())
        return {};
    FtpClient client;
    // Caps the wait for this repair: a setting of 30 becomes 10, a setting of 5 stays 5.
    client.setStallSeconds(qMin(s.stallSeconds, 10));
    try {
        client.connect(s.host, s.port, s.user, password, true,
                       s.requireTls ? FtpClient::Tls::Required : FtpClient::Tls::IfOffered);
    } catch (const FtpError&) {
        return {}; // unreachable: said nothing, noted still
    }
    const QStringList told = repairPendingSwapsOn(client);
    client.disconnect();
    return told;
}

void repairPendingSwapsLater(QWidget* window) {
    if (pendingswaps::all().isEmpty())
        return;
    const PublicationSettings s = PublicationSettings::load();
    QString password;
    if (s.host.isEmpty() || !ftppassword::known(s.user, s.hostSetting(), &password))
        return; // asking at start-up would stop the teacher: the next start tries again
    // Becomes null if the window is destroyed before the repair ends; the sentences are then shown
    // without a parent.
    QPointer<QWidget> shownOn(window);
    QThread* worker = QThread::create([password, shownOn] {
        const QStringList told = repairPendingSwaps(password);
        if (told.isEmpty())
            return;
        // Widgets may only be used on the application's main thread, so the dialogs are queued to
        // qApp instead of opened from the worker.
        QMetaObject::invokeMethod(
            qApp,
            [told, shownOn] {
                for (const QString& sentence : told)
                    Dialogs::information(shownOn.data(), sentence);
            },
            Qt::QueuedConnection);
    });
    // The worker object frees itself after its run, which also removes the quit connection below,
    // as the worker is its context.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Bounded by the requests' time limit; the program never ends under it.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, worker, [worker] { worker->wait(); });
    // Started last, so that even a very short run finds both connections in place.
    worker->start();
}

} // namespace orvane
