/*
 * Relays the web engine's connections to their origin servers and cuts those that bring in too
 * many bytes. The single SizeCapRelay accepts local connections and gives each one to a Relayed
 * object, which reads the request head, lets parseRequest turn it into a target, connects there
 * and then copies bytes both ways. The State of a Relayed decides what a socket event means, from
 * ReadingHead through to Done, after which the object deletes itself. routeWebThroughSizeCap
 * points the engine at the relay's port through an environment variable.
 */
#include "lecteur/sizecap/sizecaprelay.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>

namespace lecteur {

namespace {

// Bounds what is buffered while a request head is still incomplete, and serves again in fromOrigin
// as an allowance for response headers on top of kSizeCap.
constexpr qsizetype kMaxHead = 64 * 1024;
const QByteArray kEndOfHead = QByteArrayLiteral("\r\n\r\n");

// Where the request goes and what the origin server is sent.
struct Request {
    bool tunnel = false; // CONNECT host:port
    QString host;
    quint16 port = 80;
    QUrl url;
    QByteArray head; // rewritten for the origin server (plain http)
};

// The request head as the web engine sends it to a proxy; false when it
// cannot be understood.
bool parseRequest(const QByteArray& head, Request* r) {
    // Splitting on '\n' leaves a '\r' at the end of each line, which trimmed() removes here and in
    // the loop below. The first line must have exactly three parts: method, target and version.
    QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3)
        return false;
    if (first[0] == "CONNECT") {
        // CONNECT names a bare host and port, so a scheme is put in front to let QUrl take them
        // apart. A target ending in :8443 gives port 8443; without a port, 443 is used.
        const QUrl hostPort(QStringLiteral("https://") + QString::fromLatin1(first[1]));
        r->tunnel = true;
        r->host = hostPort.host();
        r->port = quint16(hostPort.port(443));
        r->url = QUrl(QStringLiteral("https://") + r->host + QLatin1Char('/'));
        return !r->host.isEmpty();
    }
    // A plain request to a proxy carries an absolute URL. A relative target names no server to
    // connect to, so it is refused.
    r->url = QUrl(QString::fromLatin1(first[1]));
    if (r->url.scheme() != QLatin1String("http") || r->url.host().isEmpty())
        return false;
    r->host = r->url.host();
    r->port = quint16(r->url.port(80));
    // The origin server gets only the path and query, still percent-encoded: a GET for an absolute
    // URL with path /a and query b=1 goes out as GET /a?b=1.
    QByteArray path = r->url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (r->url.hasQuery())
        path += '?' + r->url.query(QUrl::FullyEncoded).toLatin1();
    // One answer per connection: the count is the count of that answer.
    r->head = first[0] + ' ' + path + ' ' + first[2] + "\r\n";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        // Without a colon indexOf gives -1, and left(-1) keeps the whole line as the name. Headers
        // about the client's link to the proxy are dropped, since the relay sets its own
        // Connection: close below.
        const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
        if (line.isEmpty() || name == "proxy-connection" || name == "connection" ||
            name == "keep-alive")
            continue;
        r->head += line + "\r\n";
    }
    r->head += "Connection: close\r\n\r\n";
    return true;
}

// One connection of the web engine, relayed to its origin server.
class Relayed : public QObject {
public:
    Relayed(QTcpSocket* client, SizeCapRelay* relay)
        : QObject(relay), m_client(client), m_relay(relay) {
        // The socket comes as a child of the server; taking it over ties its life to this object.
        client->setParent(this);
        m_origin.setProxy(QNetworkProxy::NoProxy);
        connect(client, &QTcpSocket::readyRead, this, &Relayed::fromClient);
        connect(client, &QTcpSocket::disconnected, this, &Relayed::end);
        connect(&m_origin, &QTcpSocket::connected, this, &Relayed::originConnected);
        connect(&m_origin, &QTcpSocket::readyRead, this, &Relayed::fromOrigin);
        connect(&m_origin, &QTcpSocket::disconnected, this, &Relayed::originClosed);
        connect(&m_origin, &QTcpSocket::errorOccurred, this, &Relayed::originClosed);
    }

private:
    // Bytes are gathered in m_pending until the origin is connected. While Connecting they just
    // wait there, and originConnected sends them.
    void fromClient() {
        m_pending += m_client->readAll();
        if (m_state == State::Open) {
            m_origin.write(m_pending);
            m_pending.clear();
            return;
        }
        if (m_state != State::ReadingHead)
            return;
        const qsizetype headEnd = m_pending.indexOf(kEndOfHead);
        if (headEnd < 0) {
            if (m_pending.size() > kMaxHead)
                end();
            return;
        }
        // The + 2 keeps the line end of the last header and drops the blank line; the empty piece
        // this leaves after the split is skipped by parseRequest.
        if (!parseRequest(m_pending.left(headEnd + 2), &m_request)) {
            m_client->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            m_client->disconnectFromHost();
            m_state = State::Closing;
            return;
        }
        // What follows the head, such as the start of a request body, stays pending for the
        // origin.
        m_pending.remove(0, headEnd + kEndOfHead.size());
        m_state = State::Connecting;
        m_origin.connectToHost(m_request.host, m_request.port);
    }

    void originConnected() {
        // A tunnel is answered by the relay itself and its bytes then pass untouched; otherwise
        // the rewritten head must reach the origin before any pending body.
        if (m_request.tunnel)
            m_client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        else
            m_origin.write(m_request.head);
        m_origin.write(m_pending);
        m_pending.clear();
        m_state = State::Open;
    }

    void fromOrigin() {
        const QByteArray data = m_origin.readAll();
        m_received += data.size();
        // The test comes before the write, so the chunk that crosses the limit is not passed on.
        // The limit is 20971520 + 65536 = 21037056 bytes.
        if (m_received > kSizeCap + kMaxHead) {
            emit m_relay->capReached(m_request.url);
            end();
            return;
        }
        m_client->write(data);
    }

    // The origin server has said all: what it sent goes on, then the
    // client's connection is closed once written.
    void originClosed() {
        // An error and a disconnection can both report the same close; the second finds the state
        // at Closing or Done and does nothing.
        if (m_state == State::Done || m_state == State::Closing)
            return;
        // An origin that cannot be reached closes the connection unanswered:
        // the web view tells it as it tells a server that does not answer.
        if (m_state != State::Connecting && m_origin.bytesAvailable() > 0)
            fromOrigin();
        // fromOrigin may just have passed the cap and called end().
        if (m_state == State::Done)
            return;
        m_state = State::Closing;
        m_client->disconnectFromHost();
        if (m_client->state() == QAbstractSocket::UnconnectedState)
            end();
    }

    // The signals are cut before the aborts, so that a disconnection caused here cannot come back
    // into these slots. Deletion is deferred because end() runs inside signals of sockets this
    // object owns.
    void end() {
        if (m_state == State::Done)
            return;
        m_state = State::Done;
        m_client->disconnect(this);
        m_origin.disconnect(this);
        m_origin.abort();
        m_client->abort();
        deleteLater();
    }

    enum class State { ReadingHead, Connecting, Open, Closing, Done };
    QTcpSocket* m_client;
    SizeCapRelay* m_relay;
    QTcpSocket m_origin;
    State m_state = State::ReadingHead;
    QByteArray m_pending;
    Request m_request;
    qint64 m_received = 0;
};

} // namespace

SizeCapRelay::SizeCapRelay() {
    m_server.setProxy(QNetworkProxy::NoProxy);
    connect(&m_server, &QTcpServer::newConnection, this, &SizeCapRelay::accept);
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
}

SizeCapRelay* SizeCapRelay::instance() {
    static SizeCapRelay* relay = new SizeCapRelay;
    return relay;
}

void SizeCapRelay::accept() {
    // One newConnection signal may stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket* client = m_server.nextPendingConnection())
        new Relayed(client, this);
}

bool routeWebThroughSizeCap() {
    static bool routed = false;
    if (routed)
        return true;
    SizeCapRelay* relay = SizeCapRelay::instance();
    if (!relay->isListening())
        return false;
    // Flags already in the environment are kept and the relay's are added after them. The
    // <-loopback> entry cancels Chromium's built-in rule that loopback addresses skip the proxy.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --proxy-server=http://127.0.0.1:" + QByteArray::number(relay->port()) +
             " --proxy-bypass-list=<-loopback>";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    routed = true;
    return true;
}

} // namespace lecteur
