#pragma once
// FTP client of one publishing window (libcurl underneath). One control
// connection per session: every request after connect() runs on it, so the
// server's current folder moves as the requests say.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>

typedef void CURL;

namespace orvane {

// What the teacher reads when they stop a transfer, whatever its phase.
inline const QString kSendCancelled = QStringLiteral("Envoi annulé.");
// What the teacher reads when the account may not rename files.
inline const QString kRenameRefused = QStringLiteral(
    "L'espace web refuse de renommer les fichiers : la version en ligne n'a pas été changée. "
    "Demandez à votre hébergeur le droit de renommer les fichiers de ce compte.");

// Raised by the client; message() is the French text shown to the teacher.
class FtpError : public std::exception {
public:
    enum class Kind { Other, Cancelled, RenameRefused };
    explicit FtpError(QString message, int replyCode = 0, Kind kind = Kind::Other)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_code(replyCode),
          m_kind(kind) {}
    const char* what() const noexcept override { return m_utf8.constData(); }
    const QString& message() const { return m_message; }
    int replyCode() const { return m_code; } // server's reply code, 0 when none
    bool loginRefused() const { return m_code == 530; }
    // The teacher stopped it (« Annuler », Escape): message() starts with
    // kSendCancelled; a caller may show its own words instead.
    bool cancelled() const { return m_kind == Kind::Cancelled; }
    bool renameRefused() const { return m_kind == Kind::RenameRefused; }

private:
    QString m_message;
    QByteArray m_utf8;
    int m_code;
    Kind m_kind;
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
    // Sends the file under a hidden temporary name in the same remote folder,
    // then renames it over remotePath, so the remote file is always whole:
    // the old one or the new one. A server that will not rename over a file
    // gets the old one moved aside (asideName) first, the new one renamed in,
    // then the old one removed; the online file is never removed before its
    // replacement is in place. The temporary file is removed when the upload
    // fails, and the message says under which name the online file is. The
    // remote path is relative to the current folder. Throws FtpError (the
    // client is then disconnected).
    void upload(const QString& localFile, const QString& remotePath);
    // Hidden names of ours beside remotePath: no published file has them.
    // A hidden name keeps its dot: ".htaccess.part".
    static QString temporaryName(const QString& remotePath); // ".name.part"
    static QString asideName(const QString& remotePath);     // ".name.ancien"

    // Names in the remote folder ("../A/B/"), as the server lists them (NLST);
    // empty when the server will not list it. Throws FtpError when cancelled.
    QStringList listNames(const QString& remoteFolder);
    // Reads a small remote file (at most maxBytes) into *bytes. False when
    // the server has no such file or it is larger. Throws FtpError when the
    // connection is lost or the teacher cancels.
    bool download(const QString& remotePath, QByteArray* bytes, qint64 maxBytes = 1 << 20);
    // A replacement left half done (see pendingswaps.h) put right: when
    // remotePath is missing, its temporary copy of exactly size bytes is
    // renamed in, otherwise its aside copy is renamed back.
    enum class SwapRepair { Nothing, NewRenamedIn, OldRenamedBack, Unreachable };
    SwapRepair finishSwap(const QString& remotePath, qint64 size);
    // Removes these remote files, those that exist; a refusal is no error.
    // Throws FtpError when the connection is lost or the teacher cancels.
    void removeFiles(const QStringList& remotePaths);
    // Removes a remote folder: its files first (as the server lists them,
    // with the hidden copies of ours beside each, and `hiddenNames`, which a
    // server may leave out of its listing), then the folder. False when the
    // server has no such folder. Throws FtpError when the folder stays (a
    // sub-folder, a refusal), when the connection is lost or the teacher
    // cancels.
    bool removeFolder(const QString& remoteFolder, const QStringList& hiddenNames = {});

    // A request gives up when no byte has moved for that long (0: never).
    // Takes effect at the next connect().
    void setStallSeconds(int seconds) { m_stallSeconds = seconds; }
    int stallSeconds() const { return m_stallSeconds; }
    // Not owned; nullptr runs every request on the calling thread.
    void setObserver(TransferObserver* observer) { m_observer = observer; }
    TransferObserver* observer() const { return m_observer; }

    // True when the last request stopped because the teacher cancelled it.
    bool lastCancelled() const { return m_lastCancelled; }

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
    bool folderExists(const QString& folder); // the current folder is kept
    // curl_easy_perform through the observer, with the stall and cancel watch.
    int perform();
    // Best effort, bounded in time, never cancelled: these commands, on a
    // new connection when the last one was lost.
    int runQuietly(const QList<QByteArray>& commands);
    void removeQuietly(const QString& remotePath);
    // A download (or a name listing) into bytes, at most maxBytes; libcurl's
    // result code.
    int fetch(const QString& remotePath, QByteArray* bytes, qint64 maxBytes, bool listing);
    // The data of an upload, sent to remotePath; libcurl's result code.
    int sendData(QFile& file, const QString& remotePath);
    // The uploaded temporary file takes the target's place.
    void swapIn(const QString& temporary, const QString& target, qint64 size);
    enum class Place { Untouched, OwnName, Aside, NewInPlace, Unknown };
    // After a lost reply: asks the server where each copy is before saying
    // anything, and finishes the replacement when the new copy is there.
    Place settle(const QString& temporary, const QString& target);
    enum class Presence { Present, Absent, Unknown };
    Presence probe(const QByteArray& encodedPath);
    qint64 remoteSize(const QByteArray& encodedPath); // -1 when unknown
    FtpError swapError(int curlCode, const QString& target);
    // Removes the temporary file, disconnects and throws error, saying where
    // the online file is when that is not simply under its own name.
    [[noreturn]] void failSwap(FtpError error, const QString& temporary, const QString& target,
                               Place place);
    bool repliedReadyToRename() const;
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
    bool m_lastCancelled = false;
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
