#pragma once
// FTP client of one publishing window (libcurl underneath). One control
// connection per session: every request after connect() runs on it, so the
// server's current folder moves as the requests say.

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>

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

// Watches the requests of one client: a progress window, for instance.
class TransferObserver {
public:
    virtual ~TransferObserver() = default;
    // Runs one request to its end and returns its result. May run it on a
    // worker thread while the calling thread keeps serving its events.
    virtual int run(const std::function<int()>& request) = 0;
    // Called often from the thread that runs the request: bytes of the
    // running upload so far, out of total (0 when none is running).
    virtual void bytesMoved(qint64 sent, qint64 total) = 0;
    // Read from that thread: true once the teacher asked to stop.
    virtual bool cancelRequested() const = 0;
    // Before a message box: the watching window steps aside.
    virtual void hideWindow() {}
};

class FtpClient {
public:
    enum class Tls { IfOffered, Required };
    static constexpr int kDefaultStallSeconds = 30;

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
    // Sends the file under a temporary name in the same remote folder, then
    // renames it over remotePath, so the remote file is always whole: the
    // old one or the new one. The temporary file is removed when the upload
    // fails. The remote path is relative to the current folder. Throws
    // FtpError (the client is then disconnected).
    void upload(const QString& localFile, const QString& remotePath);
    // Name under which upload() sends remotePath.
    static QString temporaryName(const QString& remotePath);

    // A request gives up when no byte has moved for that long (0: never).
    // Takes effect at the next connect().
    void setStallSeconds(int seconds) { m_stallSeconds = seconds; }
    int stallSeconds() const { return m_stallSeconds; }
    // Not owned; nullptr runs every request on the calling thread.
    void setObserver(TransferObserver* observer) { m_observer = observer; }
    TransferObserver* observer() const { return m_observer; }

    bool binary() const { return true; }
    // Tests: a PEM file of extra trusted certificates (the local server's own).
    static void setTrustedCertificatesForTests(const QString& pemFile);
    bool utf8Names() const { return m_utf8; }
    bool tlsActive() const { return m_tls; }
    QString host() const { return m_host; }

private:
    void prepare(bool noBody);
    void close();
    // One NOBODY request carrying quote commands; libcurl's result code.
    int performQuote(const QByteArray& command);
    int performQuotes(const QList<QByteArray>& commands);
    int runCommand(const QByteArray& command);
    // curl_easy_perform through the observer, with the stall and cancel watch.
    int perform();
    // Best effort, bounded in time, never cancelled: removes a remote file.
    void removeQuietly(const QString& remotePath);
    QByteArray encodePath(const QString& path) const;
    QByteArray urlFor(const QString& remotePath) const;
    // The French error for a failed request; fileName names the file sent.
    FtpError describe(int curlCode, const QString& what, const QString& fileName = QString());
    [[noreturn]] void fail(int curlCode, const QString& what);
    void requireConnection() const;
    // From libcurl's progress callback: non-zero stops the request.
    int progressTick(qint64 moved, qint64 sent, qint64 total);
    friend struct FtpProgressAccess;

    CURL* m_curl = nullptr;
    QString m_host;
    int m_port = 21;
    bool m_utf8 = false;
    bool m_tls = false;
    QByteArray m_user, m_password;
    QList<QByteArray> m_replies; // server reply lines of the running request
    char m_errorBuffer[256] = {};
    int m_stallSeconds = kDefaultStallSeconds;
    TransferObserver* m_observer = nullptr;
    bool m_busy = false;
    // Watch of the running request (read and written by its thread only).
    struct Watch {
        long long moved = 0;
        std::chrono::steady_clock::time_point lastMove;
        bool stalled = false;
        bool cancelled = false;
        bool ignoreCancel = false;
    } m_watch;
};

} // namespace orvane
