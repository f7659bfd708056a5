/*
 * Runs an FTP session on one libcurl handle and replaces online files by renaming, so that a cut
 * transfer does not leave half a page under its real name. connect comes first; each request then
 * goes through prepare and perform. upload sends to a hidden name and swapIn renames it into
 * place, while settle, finishSwap and the pendingswaps notes deal with a swap cut midway.
 * m_replies holds the server's lines for the latest request and feeds both decisions and messages.
 * fail and failSwap close the session before they throw, so connect is needed again.
 */
#include "maitre/publication/ftpclient.h"

#include "common/textfile.h"
#include "maitre/publication/pendingswaps.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <curl/curl.h>

namespace orvane {

namespace {

void initCurlOnce() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

// Every reply line of the server comes here (libcurl hands FTP replies to
// the header callback); kept for the messages.
size_t onReply(char* data, size_t size, size_t count, void* user) {
    // The data has no terminating zero, hence the explicit length. Trimming takes off the line
    // ending and the leading space of feature lines, so connect can compare with "UTF8" directly.
    static_cast<QList<QByteArray>*>(user)->append(
        QByteArray(data, qsizetype(size * count)).trimmed());
    return size * count;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    const qint64 got = static_cast<QFile*>(user)->read(buffer, qint64(size * count));
    // 0 at the end of the file tells libcurl that the upload is complete. A read error gives -1,
    // which would become a huge count as size_t, so it is turned into an abort.
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// A CR or LF would end the FTP command early and make the rest of the name a command of its own; a
// zero byte would cut the C string handed to libcurl. Callers test the encoded bytes, which are
// the ones sent.
bool hasLineBreak(const QByteArray& bytes) {
    return bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0');
}

// One path shared by all clients and read in connect, so it must be set before connecting.
QByteArray& trustedCertificates() {
    static QByteArray path;
    return path;
}

} // namespace

// Joins libcurl's C callback to the client. Bytes of both directions are added up as the sign that
// the link is alive; those sent are also passed apart, for the progress display.
struct FtpProgressAccess {
    static int tick(void* client, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
        return static_cast<FtpClient*>(client)->progressTick(qint64(dlnow + ulnow), qint64(ulnow),
                                                             qint64(ultotal));
    }
};

namespace {
int onProgress(void* client, curl_off_t, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    return FtpProgressAccess::tick(client, dlnow, ultotal, ulnow);
}
} // namespace

FtpClient::FtpClient() = default;

void FtpClient::setTrustedCertificatesForTests(const QString& pemFile) {
    trustedCertificates() = QFile::encodeName(pemFile);
}

FtpClient::~FtpClient() {
    disconnect();
}

void FtpClient::disconnect() {
    close();
}

// Can be called without a connection and more than once. m_utf8 and m_tls describe a single
// session, so they go back to false with it.
void FtpClient::close() {
    if (m_curl) {
        curl_easy_cleanup(m_curl); // sends QUIT on a live connection
        m_curl = nullptr;
    }
    m_password.fill('\0');
    m_password.clear();
    m_utf8 = false;
    m_tls = false;
}

void FtpClient::requireConnection() const {
    if (!m_curl)
        throw FtpError(QStringLiteral("Non connecté au serveur FTP."));
}

void FtpClient::connect(const QString& host, int port, const QString& user, const QString& password,
                        bool passive, Tls tls) {
    // An open session is dropped first, so the same client can connect again, to another host as
    // well.
    close();
    initCurlOnce();
    m_host = host;
    m_port = port;
    m_user = user.toUtf8();
    m_password = password.toUtf8();
    m_curl = curl_easy_init();
    if (!m_curl)
        throw FtpError(QStringLiteral("Connexion FTP impossible : libcurl n'a pas pu démarrer."));
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    curl_easy_setopt(m_curl, CURLOPT_PROXY, "");
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_password.constData());
    // Paths go whole into each command, so libcurl sends no CWD of its own and
    // the session's folder is where our own CWD requests left it.
    curl_easy_setopt(m_curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(m_curl, CURLOPT_PATH_AS_IS, 1L); // keep the "../"
    // CURLUSESSL_TRY carries on unencrypted when the server has no TLS; CURLUSESSL_ALL fails
    // instead, with the CURLE_USE_SSL_FAILED that describe explains.
    curl_easy_setopt(m_curl, CURLOPT_USE_SSL,
                     long(tls == Tls::Required ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!trustedCertificates().isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, trustedCertificates().constData());
    // Active mode: the server opens the data connection, and "-" lets libcurl choose the local
    // address to announce.
    if (!passive)
        curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, onReply);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_replies);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, discard);
    // A stalled server must not hold the teacher's window: the progress
    // callback gives up when no byte moves and lets the teacher cancel.
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    // Backs up progressTick with libcurl's own limits: less than one byte a second, or no reply to
    // a command, for m_stallSeconds. At zero, neither these nor the test in progressTick apply.
    if (m_stallSeconds > 0) {
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, long(m_stallSeconds));
        curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_stallSeconds));
    }

    // Log in and read the server's features in one go.
    const int rc = performQuote("FEAT");
    // performQuote lets a refused FEAT through, so a server that does not know the command still
    // connects; what ends here is a failed login or link.
    if (rc != CURLE_OK)
        fail(rc, QStringLiteral("Connexion au serveur FTP %1:%2 impossible").arg(host).arg(port));
    bool utf8 = false;
    for (const QByteArray& line : std::as_const(m_replies)) {
        if (line.startsWith("234")) // AUTH TLS accepted
            m_tls = true;
        if (line.toUpper() == "UTF8" || line.toUpper().startsWith("UTF8 "))
            utf8 = true;
    }
    // Sent after the loop, because runCommand empties m_replies, which the loop is reading. From
    // here on encodePath produces UTF-8.
    if (utf8) {
        runCommand("OPTS UTF8 ON"); // some servers want it; the feature is enough
        m_utf8 = true;
    }
}

// Puts back the upload, body and quote options that an earlier request may have changed, and
// empties the replies and the error text, so that what is read afterwards belongs to the coming
// request. noBody is for requests made of commands alone, which fetch no listing.
void FtpClient::prepare(bool noBody) {
    m_replies.clear();
    m_errorBuffer[0] = '\0';
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, noBody ? 1L : 0L);
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
}

int FtpClient::performQuote(const QByteArray& command) {
    // "*": a refusal is an answer, not an error that closes the connection.
    return performQuotes({'*' + command});
}

// The commands run in order. The first refusal of one without "*" stops the list with
// CURLE_QUOTE_ERROR, so the callers can tell a refusal from a lost link. libcurl does not copy the
// list: it must live until perform is over, and leave the handle before it is freed, also when
// perform throws.
int FtpClient::performQuotes(const QList<QByteArray>& commands) {
    prepare(true);
    curl_slist* quote = nullptr;
    for (const QByteArray& command : commands)
        quote = curl_slist_append(quote, command.constData());
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote);
    curl_easy_setopt(m_curl, CURLOPT_URL, urlFor(QString()).constData());
    int rc = CURLE_OK;
    try {
        rc = perform();
    } catch (...) {
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
        curl_slist_free_all(quote);
        throw;
    }
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(quote);
    return rc;
}

int FtpClient::perform() {
    // A window that serves its events while a request runs could start
    // another one on this client.
    if (m_busy)
        throw FtpError(
            QStringLiteral("Une opération FTP est déjà en cours : attendez qu'elle se termine."));
    // Must be cleared on every way out, the throwing one included, or the client would refuse all
    // later requests.
    m_busy = true;
    m_watch.moved = 0;
    m_watch.lastMove = std::chrono::steady_clock::now();
    m_watch.stalled = false;
    m_watch.cancelled = false;
    m_lastCancelled = false;
    int rc = CURLE_OK;
    try {
        // With an observer, the transfer runs inside its run, which must hand back curl's code;
        // without one it runs directly.
        rc = m_observer ? m_observer->run([this] { return int(curl_easy_perform(m_curl)); })
                        : int(curl_easy_perform(m_curl));
    } catch (...) {
        m_busy = false;
        throw;
    }
    m_busy = false;
    return rc;
}

// libcurl calls this during a transfer even when nothing moves, and a result other than 0 aborts
// it with CURLE_ABORTED_BY_CALLBACK. The flag set beforehand tells describe which of the two
// reasons it was. With a limit of 30 seconds, an unchanged count is let through at 29 and stops
// the transfer at 30.
int FtpClient::progressTick(qint64 moved, qint64 sent, qint64 total) {
    const auto now = std::chrono::steady_clock::now();
    if (moved != m_watch.moved) {
        m_watch.moved = moved;
        m_watch.lastMove = now;
    } else if (m_stallSeconds > 0 &&
               now - m_watch.lastMove >= std::chrono::seconds(m_stallSeconds)) {
        m_watch.stalled = true;
        return 1;
    }
    if (m_observer) {
        m_observer->bytesMoved(sent, total);
        if (!m_watch.ignoreCancel && m_observer->cancelRequested()) {
            m_watch.cancelled = true;
            return 1;
        }
    }
    return 0;
}

// A refusal comes back as its code, 550 for instance, and m_replies still holds the server's text
// for the caller. An unusable name, a lost link or a request already running throws.
int FtpClient::runCommand(const QByteArray& command) {
    requireConnection();
    if (hasLineBreak(command))
        throw FtpError(QStringLiteral("Nom de dossier distant invalide."));
    const int rc = performQuote(command);
    if (rc != CURLE_OK)
        fail(rc, QStringLiteral("La connexion au serveur FTP a été perdue"));
    long code = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
    return int(code);
}

bool FtpClient::changeDir(const QString& path) {
    requireConnection();
    return runCommand("CWD " + encodePath(path)) / 100 == 2;
}

void FtpClient::makeDir(const QString& path) {
    requireConnection();
    const int code = runCommand("MKD " + encodePath(path));
    if (code / 100 != 2) {
        // The code also travels in the FtpError, so a caller can test it without reading the
        // message.
        const QString reply = m_replies.isEmpty() ? QString() : QString::fromUtf8(m_replies.last());
        throw FtpError(
            QStringLiteral("Impossible de créer le dossier distant « %1 » : %2").arg(path, reply),
            code);
    }
}

namespace {

QString remoteFileName(const QString& remotePath) {
    // Without a slash lastIndexOf gives -1, and mid(0) returns the whole text.
    return remotePath.mid(remotePath.lastIndexOf(QLatin1Char('/')) + 1);
}

// A hidden name keeps its own start: ".htaccess" goes as ".htaccess.part",
// which hosts refuse to serve, as they refuse ".htaccess" itself.
QString hiddenBeside(const QString& remotePath, const QString& suffix) {
    // "../F/page.html" with ".part" gives "../F/.page.html.part": the same folder, so that a plain
    // rename is enough to put it in place.
    const qsizetype slash = remotePath.lastIndexOf(QLatin1Char('/'));
    const QString name = remotePath.mid(slash + 1);
    return remotePath.left(slash + 1) +
           (name.startsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + name + suffix;
}

const QString kPartSuffix = QStringLiteral(".part");
const QString kAsideSuffix = QStringLiteral(".ancien");

} // namespace

QString FtpClient::temporaryName(const QString& remotePath) {
    return hiddenBeside(remotePath, kPartSuffix);
}

QString FtpClient::asideName(const QString& remotePath) {
    return hiddenBeside(remotePath, kAsideSuffix);
}

void FtpClient::upload(const QString& localFile, const QString& remotePath) {
    requireConnection();
    const QString temporary = temporaryName(remotePath);
    if (hasLineBreak(encodePath(remotePath)))
        throw FtpError(QStringLiteral("Nom de fichier distant invalide : « %1 ».").arg(remotePath));
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw FtpError(QStringLiteral("Impossible de lire le fichier « %1 » : %2")
                           .arg(localFile, file.errorString()));
    // The data goes to the temporary name, so the page online stays whole however this transfer
    // ends.
    int rc = sendData(file, temporary);
    // A stop asked for while the last bytes went: nothing is replaced.
    if (rc == CURLE_OK && m_observer && m_observer->cancelRequested()) {
        m_watch.cancelled = true;
        rc = CURLE_ABORTED_BY_CALLBACK;
    }
    if (rc != CURLE_OK)
        failSwap(swapError(rc, remotePath), temporary, remotePath, Place::Untouched);
    // The size is noted with the swap, so that finishSwap can later tell a whole copy from a cut
    // one.
    swapIn(temporary, remotePath, file.size());
}

int FtpClient::sendData(QFile& file, const QString& remotePath) {
    prepare(false);
    curl_easy_setopt(m_curl, CURLOPT_URL, urlFor(remotePath).constData());
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    int rc = CURLE_OK;
    // file belongs to upload and dies with it, so the handle must let go of the pointer even when
    // perform throws.
    try {
        rc = perform();
    } catch (...) {
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, nullptr);
        throw;
    }
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, nullptr);
    return rc;
}

// 350 is the server's answer to an accepted RNFR: the file exists, and it was the RNTO that was
// refused.
bool FtpClient::repliedReadyToRename() const {
    return std::any_of(m_replies.cbegin(), m_replies.cend(),
                       [](const QByteArray& line) { return line.startsWith("350"); });
}

void FtpClient::swapIn(const QString& temporary, const QString& target, qint64 size) {
    const QByteArray part = encodePath(temporary), name = encodePath(target),
                     old = encodePath(asideName(target));
    // Most servers rename over the target in one step; an old copy left
    // aside by an earlier cut goes with it.
    const PendingSwap noted{m_host, m_port, QString::fromUtf8(m_user), target, size};
    // Neither rename carries "*", so a refusal stops the list before the delete. The delete
    // carries one, because usually there is no aside copy to remove.
    int rc = performQuotes({"RNFR " + part, "RNTO " + name, "*DELE " + old});
    if (rc == CURLE_OK) {
        pendingswaps::forget(noted); // an earlier cut of this page is mended too
        return;
    }
    if (rc != CURLE_QUOTE_ERROR)
        failSwap(swapError(rc, target), temporary, target, Place::OwnName);
    // Refused: perhaps only because the target exists. It moves aside; an
    // old aside copy in the way goes once the target is known to be there.
    // Noted first: a program killed from here on leaves the page offline.
    pendingswaps::record(noted);
    rc = performQuotes({"RNFR " + name, "RNTO " + old});
    // The target is there but its aside name is not free to take: the old aside copy is deleted
    // and the move tried once more.
    if (rc == CURLE_QUOTE_ERROR && repliedReadyToRename())
        rc = performQuotes({"*DELE " + old, "RNFR " + name, "RNTO " + old});
    if (rc == CURLE_QUOTE_ERROR) { // not there, or no file may be renamed
        pendingswaps::forget(noted);
        failSwap(FtpError(kRenameRefused, 0, FtpError::Kind::RenameRefused), temporary, target,
                 Place::OwnName);
    }
    if (rc != CURLE_OK) // the reply to the move aside is lost
        failSwap(swapError(rc, target), temporary, target, settle(temporary, target));
    // Between the move aside and this rename nothing stands under the real name; that gap is what
    // the note covers.
    rc = performQuotes({"RNFR " + part, "RNTO " + name});
    if (rc == CURLE_OK) {
        pendingswaps::forget(noted);
        // The new version is in place by now, so a link lost here only leaves the old copy behind,
        // and the message says the new one is online.
        rc = performQuotes({"*DELE " + old});
        if (rc != CURLE_OK)
            failSwap(swapError(rc, target), temporary, target, Place::NewInPlace);
        return;
    }
    if (rc != CURLE_QUOTE_ERROR) // the reply to the rename in is lost
        failSwap(swapError(rc, target), temporary, target, settle(temporary, target));
    FtpError error(kRenameRefused, 0, FtpError::Kind::RenameRefused);
    // Refused even with the name free, so the previous version goes back to it. If that fails too,
    // the note stays and the temporary copy is kept, for a later repair.
    const bool restored = runQuietly({"RNFR " + old, "RNTO " + name}) == CURLE_OK;
    if (restored)
        pendingswaps::forget(noted);
    else
        error = FtpError(QStringLiteral("L'espace web a refusé de renommer « %1 ».")
                             .arg(remoteFileName(target)));
    failSwap(error, temporary, target, restored ? Place::OwnName : Place::Aside);
}

// MDTM asks for a file's date without moving data. It is sent without "*", so a refusal shows up
// as CURLE_QUOTE_ERROR and reads as Absent; other failures say nothing about the file and read as
// Unknown.
FtpClient::Presence FtpClient::probe(const QByteArray& encodedPath) {
    const int rc = runQuietly({"MDTM " + encodedPath});
    if (rc == CURLE_OK)
        return Presence::Present;
    return rc == CURLE_QUOTE_ERROR ? Presence::Absent : Presence::Unknown;
}

// Binary type is set first, as servers may refuse SIZE in text mode. A reply "213 5120" gives
// 5120. The -1 for failure can never equal the size of a local file, so finishSwap does not take
// such a copy for a whole one.
qint64 FtpClient::remoteSize(const QByteArray& encodedPath) {
    if (runQuietly({"TYPE I", "SIZE " + encodedPath}) != CURLE_OK)
        return -1;
    for (auto it = m_replies.crbegin(); it != m_replies.crend(); ++it)
        if (it->startsWith("213 ")) {
            bool ok = false;
            const qint64 size = it->mid(4).trimmed().toLongLong(&ok);
            return ok ? size : -1;
        }
    return -1;
}

// Finds out where the page ended up after a lost reply, by asking for each of its three names, and
// finishes or undoes the swap where it can.
FtpClient::Place FtpClient::settle(const QString& temporary, const QString& target) {
    const QByteArray part = encodePath(temporary), name = encodePath(target),
                     old = encodePath(asideName(target));
    const Presence own = probe(name), fresh = probe(part), aside = probe(old);
    if (own == Presence::Unknown || fresh == Presence::Unknown || aside == Presence::Unknown)
        return Place::Unknown; // still noted: the next start puts it right
    Place place = Place::Unknown;
    // The real name is taken: if the temporary copy is gone it was renamed in, and if it is still
    // there the name holds the earlier version. With the name free, the new copy is tried first,
    // then the old one.
    if (own == Presence::Present)
        place = fresh == Presence::Absent ? Place::NewInPlace : Place::OwnName;
    else if (fresh == Presence::Present && runQuietly({"RNFR " + part, "RNTO " + name}) == CURLE_OK)
        place = Place::NewInPlace; // sent whole: it takes its place
    else if (aside == Presence::Present)
        place =
            runQuietly({"RNFR " + old, "RNTO " + name}) == CURLE_OK ? Place::OwnName : Place::Aside;
    // The aside copy is removed only once the new version is in place; until then it may be the
    // one version left to go back to.
    if (place == Place::NewInPlace && aside == Presence::Present)
        runQuietly({"DELE " + old});
    if (place == Place::OwnName || place == Place::NewInPlace)
        pendingswaps::forget({m_host, m_port, QString::fromUtf8(m_user), target, 0});
    return place;
}

// Mends a swap noted earlier, going by what the server holds now. It acts only when the real name
// is certainly free; a page already there is left alone.
FtpClient::SwapRepair FtpClient::finishSwap(const QString& remotePath, qint64 size) {
    requireConnection();
    const QByteArray part = encodePath(temporaryName(remotePath)), name = encodePath(remotePath),
                     old = encodePath(asideName(remotePath));
    if (hasLineBreak(name))
        return SwapRepair::Nothing;
    const Presence own = probe(name);
    if (own != Presence::Absent)
        return own == Presence::Present ? SwapRepair::Nothing : SwapRepair::Unreachable;
    // Only a copy of exactly the noted size was sent whole. If 5120 bytes were noted and 3000 are
    // there, the copy is not used and the previous version goes back instead.
    if (remoteSize(part) == size && runQuietly({"RNFR " + part, "RNTO " + name}) == CURLE_OK) {
        runQuietly({"DELE " + old});
        return SwapRepair::NewRenamedIn;
    }
    const int rc = runQuietly({"RNFR " + old, "RNTO " + name});
    if (rc == CURLE_OK) {
        runQuietly({"DELE " + part});
        return SwapRepair::OldRenamedBack;
    }
    // A refusal means there is no aside copy to be had, so nothing can be repaired; anything else
    // is a link that failed, and the caller can try again later.
    return rc == CURLE_QUOTE_ERROR ? SwapRepair::Nothing : SwapRepair::Unreachable;
}

FtpError FtpClient::swapError(int curlCode, const QString& target) {
    const QString fileName = remoteFileName(target);
    return describe(curlCode,
                    QStringLiteral("Échec de l'envoi de « %1 » vers « %2 »").arg(fileName, target),
                    fileName);
}

void FtpClient::failSwap(FtpError error, const QString& temporary, const QString& target,
                         Place place) {
    const QString fileName = remoteFileName(target);
    QString where;
    // For a refused rename the bare error goes on with its RenameRefused kind, which callers can
    // test. Once a sentence on the place is added, only Cancelled is kept and other kinds become
    // Other.
    if (place == Place::OwnName && !error.renameRefused())
        where = QStringLiteral("« %1 » est en ligne sous son nom.").arg(fileName);
    else if (place == Place::Aside)
        where = QStringLiteral("La version précédente de « %1 » est sur l'espace web sous le nom "
                               "« %2 » ; publiez à nouveau pour remettre « %1 » sous son nom.")
                    .arg(fileName, remoteFileName(asideName(target)));
    else if (place == Place::NewInPlace)
        where = QStringLiteral("La nouvelle version de « %1 » est en ligne sous son nom.")
                    .arg(fileName);
    else if (place == Place::Unknown)
        where = QStringLiteral("L'espace web ne répond plus : il n'a pas pu dire où est « %1 ». "
                               "Elle est en ligne sous son nom, ou sa version précédente attend "
                               "sous le nom « %2 » ; Orvane_Maitre la remettra en ligne à son "
                               "prochain démarrage, ou publiez à nouveau.")
                    .arg(fileName, remoteFileName(asideName(target)));
    if (!where.isEmpty()) {
        const FtpError::Kind kind =
            error.cancelled() ? FtpError::Kind::Cancelled : FtpError::Kind::Other;
        error = FtpError(error.message() + QLatin1Char(' ') + where, error.replyCode(), kind);
    }
    // A whole new copy is kept while the page may be offline: it is what
    // the next start renames in.
    if (place != Place::Aside && place != Place::Unknown)
        removeQuietly(temporary);
    // Comes after removeQuietly, which still needs the handle.
    close();
    throw error;
}

namespace {
// Handed to collectCapped as its user pointer; bytes belongs to the caller of fetch.
struct Capped {
    QByteArray* bytes;
    qint64 max;
};
size_t collectCapped(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<Capped*>(user);
    // Tested before appending, so the buffer never grows past max: with a max of 10 and 8 bytes
    // held, 3 more are not taken. The 0 makes libcurl end with CURLE_WRITE_ERROR, which download
    // reads as too large.
    if (c->bytes->size() + qint64(size * count) > c->max)
        return 0; // stops the transfer
    c->bytes->append(data, qsizetype(size * count));
    return size * count;
}
} // namespace

int FtpClient::fetch(const QString& remotePath, QByteArray* bytes, qint64 maxBytes, bool listing) {
    bytes->clear();
    Capped capped{bytes, maxBytes};
    prepare(false);
    curl_easy_setopt(m_curl, CURLOPT_URL, urlFor(remotePath).constData());
    curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, listing ? 1L : 0L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, collectCapped);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &capped);
    // capped lives in this call only, so the handle must drop its address before fetch returns or
    // throws. DIRLISTONLY goes off too, or it would carry over to a later request.
    const auto reset = [&] {
        curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, nullptr);
    };
    int rc = CURLE_OK;
    try {
        rc = perform();
    } catch (...) {
        reset();
        throw;
    }
    reset();
    return rc;
}

// An empty list can stand for an empty folder or one that could not be read, so removeFolder asks
// folderExists first. A cancel throws.
QStringList FtpClient::listNames(const QString& remoteFolder) {
    requireConnection();
    QString folder = remoteFolder;
    // The final slash makes libcurl ask for a listing instead of a file.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (hasLineBreak(encodePath(folder)))
        return {};
    QByteArray listing;
    // The listing may take up to 64 MiB, and only names are asked for, one a line.
    const int rc = fetch(folder, &listing, qint64(64) << 20, true);
    if (rc != CURLE_OK) {
        if (m_watch.cancelled)
            fail(rc, QStringLiteral("Lecture du dossier « %1 »").arg(remoteFolder));
        return {};
    }
    QStringList names;
    for (QByteArray line : listing.split('\n')) {
        line = line.trimmed();
        // Some servers put a path before each name: "./page.html" becomes "page.html".
        line = line.mid(line.lastIndexOf('/') + 1);
        if (line.isEmpty() || line == "." || line == "..")
            continue;
        names << (m_utf8 ? QString::fromUtf8(line) : decodeAnsi(line));
    }
    return names;
}

bool FtpClient::download(const QString& remotePath, QByteArray* bytes, qint64 maxBytes) {
    requireConnection();
    bytes->clear();
    if (hasLineBreak(encodePath(remotePath)))
        return false;
    const int rc = fetch(remotePath, bytes, maxBytes, false);
    if (rc == CURLE_OK)
        return true;
    bytes->clear();
    // Refused or too large: an answer. Anything else is a lost link.
    if (!m_watch.cancelled && (rc == CURLE_REMOTE_FILE_NOT_FOUND ||
                               rc == CURLE_FTP_COULDNT_RETR_FILE || rc == CURLE_WRITE_ERROR))
        return false;
    fail(rc, QStringLiteral("Lecture de « %1 »").arg(remoteFileName(remotePath)));
}

// Each delete carries "*", so a file already gone does not stop the others. Names that cannot be
// sent as one command are left out.
void FtpClient::removeFiles(const QStringList& remotePaths) {
    requireConnection();
    if (remotePaths.isEmpty())
        return;
    QList<QByteArray> commands;
    for (const QString& path : remotePaths) {
        const QByteArray encoded = encodePath(path);
        if (!hasLineBreak(encoded))
            commands << "*DELE " + encoded;
    }
    const int rc = performQuotes(commands);
    if (rc != CURLE_OK)
        fail(rc, QStringLiteral("Nettoyage de l'espace web"));
}

bool FtpClient::removeFolder(const QString& remoteFolder, const QStringList& hiddenNames) {
    requireConnection();
    QString folder = remoteFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!folderExists(folder))
        return false;
    // Servers may leave hidden files out of a listing, and RMD refuses a folder that is not empty.
    // The temporary and aside names of each listed file are therefore deleted unseen, along with
    // the hidden names the caller knows of.
    QStringList files;
    for (const QString& name : listNames(folder))
        files << folder + name << folder + temporaryName(name) << folder + asideName(name);
    for (const QString& name : hiddenNames)
        files << folder + name;
    files.removeDuplicates();
    removeFiles(files);
    const int code = runCommand("RMD " + encodePath(folder.chopped(1)));
    if (code / 100 != 2) {
        const QString reply = m_replies.isEmpty() ? QString() : QString::fromUtf8(m_replies.last());
        throw FtpError(QStringLiteral("Le dossier « %1 » n'a pas pu être supprimé de l'espace "
                                      "web : %2")
                           .arg(remoteFolder, reply.trimmed()),
                       code);
    }
    return true;
}

bool FtpClient::folderExists(const QString& folder) {
    // CWD tells a missing folder from an empty one; the folder the session
    // stood in is taken again, as every later relative path expects it.
    if (runCommand("PWD") / 100 != 2 || m_replies.isEmpty())
        return changeDir(folder);
    // The path stands between the outer quotes, with quotes inside it doubled: 257 "/a""b" means
    // /a"b. It is sent back as the server's own bytes, without encodePath.
    const QByteArray reply = m_replies.last();
    const qsizetype open = reply.indexOf('"'), close = reply.lastIndexOf('"');
    QByteArray current = close > open ? reply.mid(open + 1, close - open - 1) : QByteArray();
    const bool exists = changeDir(folder);
    if (exists && !current.isEmpty())
        runCommand("CWD " + current.replace("\"\"", "\""));
    return exists;
}

// For repairs and clean-up after a failure: an FtpError does not get out, and the result code
// tells a refusal from a lost link. m_lastCancelled is put back at the end because perform clears
// it, and the caller may still need to know that the teacher cancelled.
int FtpClient::runQuietly(const QList<QByteArray>& commands) {
    if (!m_curl)
        return CURLE_FAILED_INIT;
    const bool lastCancelled = m_lastCancelled;
    // libcurl logs in again when the failure closed the connection.
    m_watch.ignoreCancel = true;
    // The stall limit capped at 10 seconds: 30 gives 10, 4 stays 4, and no limit gives 10. It goes
    // back to 0 afterwards, or later uploads would be cut after that time.
    const long bound = m_stallSeconds > 0 ? qMin(m_stallSeconds, 10) : 10;
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, bound);
    int rc = CURLE_FAILED_INIT;
    try {
        rc = performQuotes(commands);
    } catch (const FtpError&) {
    }
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 0L);
    m_lastCancelled = lastCancelled;
    return rc;
}

void FtpClient::removeQuietly(const QString& remotePath) {
    // Left behind under its hidden name otherwise, removed at the next
    // publication of that folder; the target is untouched.
    runQuietly({"DELE " + encodePath(remotePath)});
}

// UTF-8 only when the server listed it among its features; listNames decodes by the same choice,
// so a listed name encodes back to the same bytes.
QByteArray FtpClient::encodePath(const QString& path) const {
    return m_utf8 ? path.toUtf8() : encodeAnsi(path);
}

QByteArray FtpClient::urlFor(const QString& remotePath) const {
    QByteArray url = "ftp://" + QUrl::toPercentEncoding(m_host, ".-[]:") + ':' +
                     QByteArray::number(m_port) + '/';
    // Segments are encoded one by one, so slashes still separate them while other characters
    // cannot break the URL: "../a b/c" becomes "../a%20b/c".
    const QList<QByteArray> segments = encodePath(remotePath).split('/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            url += '/';
        url += segments[i].toPercentEncoding();
    }
    return url;
}

FtpError FtpClient::describe(int curlCode, const QString& what, const QString& fileName) {
    long code = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
    QString reply;
    // Read from the end, since the latest 4xx or 5xx line is the refusal nearest to the failure.
    for (auto it = m_replies.crbegin(); it != m_replies.crend(); ++it) {
        if (it->size() >= 3 && (it->at(0) == '4' || it->at(0) == '5')) {
            reply = QString::fromUtf8(*it);
            break;
        }
    }
    // A cancel is tested first, so that it is not reported as an error of the server.
    if (curlCode == CURLE_ABORTED_BY_CALLBACK && m_watch.cancelled) {
        m_lastCancelled = true;
        return FtpError(kSendCancelled, int(code), FtpError::Kind::Cancelled);
    }
    const QString detail = m_errorBuffer[0]
                               ? QString::fromUtf8(m_errorBuffer)
                               : QString::fromUtf8(curl_easy_strerror(CURLcode(curlCode)));
    const int replyCode = reply.left(3).toInt();
    // 452 and 552 are FTP's replies for a lack of storage. An empty reply gives 0 here, so the
    // code from libcurl is tested as well.
    if (replyCode == 452 || replyCode == 552 || code == 452 || code == 552) {
        const QString cause = reply.isEmpty() ? detail : reply;
        return FtpError(
            fileName.isEmpty()
                ? QStringLiteral("L'espace web est plein (%1).").arg(cause)
                : QStringLiteral("L'espace web est plein : « %1 » n'a pas pu être envoyé ; la "
                                 "version déjà en ligne reste en place. Libérez de la place sur "
                                 "l'espace web, puis publiez à nouveau. (%2)")
                      .arg(fileName, cause),
            int(code));
    }
    if ((curlCode == CURLE_ABORTED_BY_CALLBACK && m_watch.stalled) ||
        (curlCode == CURLE_OPERATION_TIMEDOUT && m_stallSeconds > 0)) {
        return FtpError(what + QStringLiteral(" : le serveur ne répond plus, aucun octet n'a "
                                              "circulé pendant %1 secondes.")
                                   .arg(m_stallSeconds),
                        int(code));
    }
    // The error's own text, after a French word on what it means.
    QString gloss;
    switch (curlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
        gloss = QStringLiteral("serveur introuvable");
        break;
    case CURLE_COULDNT_CONNECT:
        gloss = QStringLiteral("le serveur ne répond pas");
        break;
    case CURLE_LOGIN_DENIED:
        gloss = QStringLiteral("nom d'utilisateur ou mot de passe refusé");
        break;
    case CURLE_USE_SSL_FAILED:
        gloss = QStringLiteral("le serveur n'offre pas le chiffrement TLS exigé par les réglages");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
        gloss =
            QStringLiteral("connexion chiffrée impossible (certificat du serveur non reconnu ?)");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_ACCEPT_FAILED:
        gloss = QStringLiteral("la connexion a été coupée");
        break;
    case CURLE_UPLOAD_FAILED:
        gloss = QStringLiteral("le serveur a refusé le fichier");
        break;
    default:
        break;
    }
    // The parts read as « what : gloss (reply ; detail) », without the brackets when there is no
    // gloss and without the reply when the server refused nothing.
    QString cause = reply.isEmpty() ? detail : reply + QStringLiteral(" ; ") + detail;
    const QString message = what + QStringLiteral(" : ") +
                            (gloss.isEmpty() ? cause : gloss + QStringLiteral(" (") + cause + ')');
    return FtpError(message, int(code));
}

void FtpClient::fail(int curlCode, const QString& what) {
    // The message is built before close, because describe still asks the handle for its code. This
    // function always throws, and download counts on it: no return follows its last call.
    const FtpError error = describe(curlCode, what);
    close();
    throw error;
}

} // namespace orvane
