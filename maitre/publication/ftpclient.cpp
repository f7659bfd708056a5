#include "ftpclient.h"

#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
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
    static_cast<QList<QByteArray>*>(user)->append(
        QByteArray(data, qsizetype(size * count)).trimmed());
    return size * count;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    const qint64 got = static_cast<QFile*>(user)->read(buffer, qint64(size * count));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

bool hasLineBreak(const QByteArray& bytes) {
    return bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0');
}

QByteArray& trustedCertificates() {
    static QByteArray path;
    return path;
}

} // namespace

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
    curl_easy_setopt(m_curl, CURLOPT_USE_SSL,
                     long(tls == Tls::Required ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!trustedCertificates().isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, trustedCertificates().constData());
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
    if (m_stallSeconds > 0) {
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, long(m_stallSeconds));
        curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_stallSeconds));
    }

    // Log in and read the server's features in one go.
    const int rc = performQuote("FEAT");
    if (rc != CURLE_OK)
        fail(rc, QStringLiteral("Connexion au serveur FTP %1:%2 impossible").arg(host).arg(port));
    bool utf8 = false;
    for (const QByteArray& line : std::as_const(m_replies)) {
        if (line.startsWith("234")) // AUTH TLS accepted
            m_tls = true;
        if (line.toUpper() == "UTF8" || line.toUpper().startsWith("UTF8 "))
            utf8 = true;
    }
    if (utf8) {
        runCommand("OPTS UTF8 ON"); // some servers want it; the feature is enough
        m_utf8 = true;
    }
}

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
    m_busy = true;
    m_watch.moved = 0;
    m_watch.lastMove = std::chrono::steady_clock::now();
    m_watch.stalled = false;
    m_watch.cancelled = false;
    int rc = CURLE_OK;
    try {
        rc = m_observer ? m_observer->run([this] { return int(curl_easy_perform(m_curl)); })
                        : int(curl_easy_perform(m_curl));
    } catch (...) {
        m_busy = false;
        throw;
    }
    m_busy = false;
    return rc;
}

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
        const QString reply = m_replies.isEmpty() ? QString() : QString::fromUtf8(m_replies.last());
        throw FtpError(
            QStringLiteral("Impossible de créer le dossier distant « %1 » : %2").arg(path, reply),
            code);
    }
}

QString FtpClient::temporaryName(const QString& remotePath) {
    const qsizetype slash = remotePath.lastIndexOf(QLatin1Char('/'));
    return remotePath.left(slash + 1) + QLatin1Char('.') + remotePath.mid(slash + 1) +
           QStringLiteral(".part");
}

void FtpClient::upload(const QString& localFile, const QString& remotePath) {
    requireConnection();
    const QString fileName = QFileInfo(localFile).fileName();
    const QString temporary = temporaryName(remotePath);
    const QByteArray target = encodePath(remotePath);
    const QByteArray sent = encodePath(temporary);
    if (hasLineBreak(target))
        throw FtpError(QStringLiteral("Nom de fichier distant invalide : « %1 ».").arg(remotePath));
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw FtpError(QStringLiteral("Impossible de lire le fichier « %1 » : %2")
                           .arg(localFile, file.errorString()));
    prepare(false);
    curl_easy_setopt(m_curl, CURLOPT_URL, urlFor(temporary).constData());
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    // Once the whole file is there, it takes the target's place in one step.
    curl_slist* rename = curl_slist_append(nullptr, QByteArray("RNFR " + sent).constData());
    rename = curl_slist_append(rename, QByteArray("RNTO " + target).constData());
    curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, rename);
    int rc = CURLE_OK;
    try {
        rc = perform();
    } catch (...) {
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
        curl_slist_free_all(rename);
        throw;
    }
    curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(rename);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, nullptr);
    if (rc == CURLE_QUOTE_ERROR) {
        // Some servers will not rename over an existing file.
        rc = performQuotes({"*DELE " + target, "RNFR " + sent, "RNTO " + target});
    }
    if (rc == CURLE_OK)
        return;
    const FtpError error = describe(
        rc, QStringLiteral("Échec de l'envoi de « %1 » vers « %2 »").arg(fileName, remotePath),
        fileName);
    removeQuietly(temporary);
    close();
    throw error;
}

void FtpClient::removeQuietly(const QString& remotePath) {
    if (!m_curl)
        return;
    // libcurl logs in again when the failure closed the connection.
    m_watch.ignoreCancel = true;
    const long bound = m_stallSeconds > 0 ? qMin(m_stallSeconds, 10) : 10;
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, bound);
    try {
        performQuote("DELE " + encodePath(remotePath));
    } catch (const FtpError&) {
        // Left behind under its temporary name; the target is untouched.
    }
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 0L);
    m_watch.ignoreCancel = false;
}

QByteArray FtpClient::encodePath(const QString& path) const {
    return m_utf8 ? path.toUtf8() : encodeAnsi(path);
}

QByteArray FtpClient::urlFor(const QString& remotePath) const {
    QByteArray url = "ftp://" + QUrl::toPercentEncoding(m_host, ".-[]:") + ':' +
                     QByteArray::number(m_port) + '/';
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
    for (auto it = m_replies.crbegin(); it != m_replies.crend(); ++it) {
        if (it->size() >= 3 && (it->at(0) == '4' || it->at(0) == '5')) {
            reply = QString::fromUtf8(*it);
            break;
        }
    }
    const QString detail = m_errorBuffer[0]
                               ? QString::fromUtf8(m_errorBuffer)
                               : QString::fromUtf8(curl_easy_strerror(CURLcode(curlCode)));
    const int replyCode = reply.left(3).toInt();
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
    if (curlCode == CURLE_ABORTED_BY_CALLBACK && m_watch.cancelled) {
        return FtpError(fileName.isEmpty()
                            ? what + QStringLiteral(" : annulé à votre demande.")
                            : QStringLiteral("Envoi de « %1 » annulé à votre demande ; la version "
                                             "déjà en ligne reste en place.")
                                  .arg(fileName),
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
    QString cause = reply.isEmpty() ? detail : reply + QStringLiteral(" ; ") + detail;
    const QString message = what + QStringLiteral(" : ") +
                            (gloss.isEmpty() ? cause : gloss + QStringLiteral(" (") + cause + ')');
    return FtpError(message, int(code));
}

void FtpClient::fail(int curlCode, const QString& what) {
    const FtpError error = describe(curlCode, what);
    close();
    throw error;
}

} // namespace orvane
