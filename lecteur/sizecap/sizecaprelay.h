#pragma once
// The reader's own way to the web: a small HTTP proxy on 127.0.0.1 through
// which the web view loads every page and resource. It passes the bytes on
// as they come, counts what each answer brings, and cuts an answer that
// grows past the cap (20 MB), so that no page can fill the pupil's memory.
// Over https it can only count the whole connection, which is cut past the
// same cap.
//
// It serves the reader alone: every request must carry the secret made at
// each start (Proxy-Authorization, Basic), which only this program knows and
// gives to its web pages when the engine asks. One connection goes to one
// host, tunnels only to port 443, and each connection holds at most
// kMaxBuffered bytes: the relay stops reading from one side while the other
// has not taken what it was given.

#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QAuthenticator;
class QWebEnginePage;

namespace orvane::reader {

class RelayedConnection;

constexpr qint64 kSizeCap = 20 * 1024 * 1024;
constexpr qint64 kMaxBuffered = 256 * 1024;
constexpr int kMaxConnections = 64;

class SizeCapRelay : public QObject {
    Q_OBJECT
public:
    // The relay of this program, listening from its first call on.
    static SizeCapRelay* instance();

    quint16 port() const { return m_server.serverPort(); }
    bool isListening() const { return m_server.isListening(); }
    int connectionCount() const { return int(m_live.size()); }
    // The bytes each open connection holds now, both ways together.
    QList<qint64> buffers() const;

    // The user name and the secret the relay asks for (made at each start).
    static QString user();
    QString secret() const { return m_secret; }
    // The value of a Proxy-Authorization header that the relay accepts.
    bool acceptsCredentials(const QByteArray& header) const;

    // How long a connection may take to send its request's head before it
    // is closed, so that idle connections of another program cannot hold
    // the reader's places.
    void setHeadTimeout(int ms) { m_headTimeoutMs = ms; }
    int headTimeout() const { return m_headTimeoutMs; }

    // Answers the engine's proxy challenges of `page` with the secret, for
    // this relay only.
    void answerChallenges(QWebEnginePage* page);

signals:
    // An answer from `url` went past the cap and was cut.
    void capReached(const QUrl& url);

private:
    SizeCapRelay();
    void accept();
    friend class RelayedConnection;

    QTcpServer m_server;
    QString m_secret;
    QByteArray m_expected; // "Basic " + base64(user:secret)
    QList<RelayedConnection*> m_live;
    int m_headTimeoutMs = 10000;
};

// Sends the web engine's traffic through the relay (loopback addresses
// included). Only takes effect before the first web view of the program is
// made; false when the relay could not listen.
bool routeWebThroughSizeCap();

} // namespace orvane::reader
