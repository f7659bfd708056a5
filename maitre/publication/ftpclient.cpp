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

} // namespace

FtpClient::FtpClient() = default;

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
    if (!passive)
        curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, onReply);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_replies);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, discard);

    // Log in and read the server's features in one go.
    prepare(true);
    curl_slist* quote = curl_slist_append(nullptr, "*FEAT");
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote);
    curl_easy_setopt(m_curl, CURLOPT_URL, urlFor(QString()).constData());
    const CURLcode rc = curl_easy_perform(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(quote);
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
}

int FtpClient::runCommand(const QByteArray& command) {
    requireConnection();
    if (command.contains('\r') || command.contains('\n') || command.contains('\0'))
        throw FtpError(QStringLiteral("Nom de dossier distant invalide."));
    prepare(true);
    // "*": a refusal is an answer, not an error that closes the connection.
    curl_slist* quote = curl_slist_append(nullptr, QByteArray('*' + command).constData());
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote);
    curl_easy_setopt(m_curl, CURLOPT_URL, urlFor(QString()).constData());
    const CURLcode rc = curl_easy_perform(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(quote);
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

void FtpClient::upload(const QString& localFile, const QString& remotePath) {
    requireConnection();
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw FtpError(QStringLiteral("Impossible de lire le fichier « %1 » : %2")
                           .arg(localFile, file.errorString()));
    prepare(false);
    curl_easy_setopt(m_curl, CURLOPT_URL, urlFor(remotePath).constData());
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    const CURLcode rc = curl_easy_perform(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, nullptr);
    if (rc != CURLE_OK)
        fail(rc, QStringLiteral("Échec de l'envoi de « %1 » vers « %2 »")
                     .arg(QFileInfo(localFile).fileName(), remotePath));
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

void FtpClient::fail(int curlCode, const QString& what) {
    long code = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
    QString reply;
    for (auto it = m_replies.crbegin(); it != m_replies.crend(); ++it) {
        if (it->size() >= 3 && (it->at(0) == '4' || it->at(0) == '5')) {
            reply = QString::fromUtf8(*it);
            break;
        }
    }
    QString detail = m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer)
                                      : QString::fromUtf8(curl_easy_strerror(CURLcode(curlCode)));
    if (curlCode == CURLE_USE_SSL_FAILED)
        detail += QStringLiteral(" (le chiffrement TLS est exigé par les réglages)");
    const QString message =
        what + QStringLiteral(" : ") +
        (reply.isEmpty() ? detail : reply + QStringLiteral(" (") + detail + ')');
    close();
    throw FtpError(message, int(code));
}

} // namespace orvane
