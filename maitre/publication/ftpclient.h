#pragma once
// FTP client of one publishing window (libcurl underneath). One control
// connection per session: every request after connect() runs on it, so the
// server's current folder moves as the requests say.

#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>

typedef void CURL;

namespace orvane {

// Raised by the client; message() is the French text shown to the teacher.
class FtpError : public std::exception {
public:
    explicit FtpError(QString message, int replyCode = 0)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_code(replyCode) {}
    const char* what() const noexcept override { return m_utf8.constData(); }
    const QString& message() const { return m_message; }
    int replyCode() const { return m_code; } // server's reply code, 0 when none
    bool loginRefused() const { return m_code == 530; }

private:
    QString m_message;
    QByteArray m_utf8;
    int m_code;
};

class FtpClient {
public:
    enum class Tls { IfOffered, Required };

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    bool connected() const { return m_curl != nullptr; }
    // Sends QUIT and closes the control connection; nothing when not connected.
    void disconnect();

    // Logs in; passive transfers, IPv4, binary. Throws FtpError.
    void connect(const QString& host, int port, const QString& user, const QString& password,
                 bool passive = true, Tls tls = Tls::IfOffered);
    // CWD; false when the server refuses. Throws FtpError when not connected
    // or when the connection is lost.
    bool changeDir(const QString& path);
    // MKD. Throws FtpError when the server refuses or when not connected.
    void makeDir(const QString& path);
    // STOR, binary, replacing a remote file of that name. The remote path is
    // relative to the current folder. Throws FtpError.
    void upload(const QString& localFile, const QString& remotePath);

    bool binary() const { return true; }
    bool utf8Names() const { return m_utf8; }
    bool tlsActive() const { return m_tls; }
    QString host() const { return m_host; }

private:
    void prepare(bool noBody);
    void close();
    int runCommand(const QByteArray& command);
    QByteArray encodePath(const QString& path) const;
    QByteArray urlFor(const QString& remotePath) const;
    [[noreturn]] void fail(int curlCode, const QString& what);
    void requireConnection() const;

    CURL* m_curl = nullptr;
    QString m_host;
    int m_port = 21;
    bool m_utf8 = false;
    bool m_tls = false;
    QByteArray m_user, m_password;
    QList<QByteArray> m_replies; // server reply lines of the running request
    char m_errorBuffer[256] = {};
};

} // namespace orvane
