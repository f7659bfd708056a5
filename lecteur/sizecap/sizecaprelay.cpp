#include "lecteur/sizecap/sizecaprelay.h"

#include <QTimer>

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QWebEnginePage>

namespace orvane::reader {

namespace {

constexpr qsizetype kMaxHead = 64 * 1024;
// Each way of a connection holds at most what its socket reads ahead and what
// waits to be written on the other side: four quarters of kMaxBuffered.
constexpr qint64 kReadAhead = kMaxBuffered / 4;
constexpr qint64 kMaxQueued = kMaxBuffered / 4;
const QByteArray kEndOfHead = QByteArrayLiteral("\r\n\r\n");

const QByteArray kBadRequest = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n"
                               "Connection: close\r\n\r\n";
const QByteArray kForbidden = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n"
                              "Connection: close\r\n\r\n";
const QByteArray kLengthRequired = "HTTP/1.1 411 Length Required\r\nContent-Length: 0\r\n"
                                   "Connection: close\r\n\r\n";
const QByteArray kBusy = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                         "Connection: close\r\n\r\n";
const QByteArray kAuthenticate =
    "HTTP/1.1 407 Proxy Authentication Required\r\n"
    "Proxy-Authenticate: Basic realm=\"Orvane_Lecteur\"\r\nContent-Length: 0\r\n"
    "Connection: close\r\nProxy-Connection: close\r\n\r\n";

// Where the request goes and what the origin server is sent.
struct Request {
    bool tunnel = false; // CONNECT host:port
    QString host;
    quint16 port = 80;
    QUrl url;
    QByteArray head; // rewritten for the origin server (plain http)
    QByteArray credentials;
    qint64 bodyLength = 0;
    bool chunked = false;
};

// The header lines of a request, its secret and its body's length taken out.
void readHeaders(const QList<QByteArray>& lines, Request* r) {
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "proxy-authorization") {
            r->credentials = value; // never sent on to the origin
            continue;
        }
        if (name == "content-length")
            r->bodyLength = value.toLongLong();
        if (name == "transfer-encoding")
            r->chunked = true;
        if (line.isEmpty() || name == "proxy-connection" || name == "connection" ||
            name == "keep-alive")
            continue;
        r->head += line + "\r\n";
    }
}

// The request head as the web engine sends it to a proxy; false when it
// cannot be understood.
bool parseRequest(const QByteArray& head, Request* r) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3)
        return false;
    if (first[0] == "CONNECT") {
        const QUrl hostPort(QStringLiteral("https://") + QString::fromLatin1(first[1]));
        r->tunnel = true;
        r->host = hostPort.host();
        r->port = quint16(hostPort.port(443));
        r->url = QUrl(QStringLiteral("https://") + r->host + QLatin1Char('/'));
        readHeaders(lines, r);
        return !r->host.isEmpty();
    }
    r->url = QUrl(QString::fromLatin1(first[1]));
    if (r->url.scheme() != QLatin1String("http") || r->url.host().isEmpty())
        return false;
    r->host = r->url.host();
    r->port = quint16(r->url.port(80));
    QByteArray path = r->url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (r->url.hasQuery())
        path += '?' + r->url.query(QUrl::FullyEncoded).toLatin1();
    // One answer per connection: the count is the count of that answer.
    r->head = first[0] + ' ' + path + ' ' + first[2] + "\r\n";
    readHeaders(lines, r);
    r->head += "Connection: close\r\n\r\n";
    return r->bodyLength >= 0;
}

// Equal texts, compared in a time that does not tell how much of them matched.
bool sameSecret(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

// One connection of the web engine, relayed to its origin server.
class RelayedConnection : public QObject {
public:
    RelayedConnection(QTcpSocket* client, SizeCapRelay* relay)
        : QObject(relay), m_client(client), m_relay(relay) {
        relay->m_live.append(this);
        client->setParent(this);
        client->setReadBufferSize(kReadAhead);
        m_origin.setProxy(QNetworkProxy::NoProxy);
        m_origin.setReadBufferSize(kReadAhead);
        connect(client, &QTcpSocket::readyRead, this, &RelayedConnection::fromClient);
        connect(client, &QTcpSocket::bytesWritten, this, &RelayedConnection::fromOrigin);
        connect(client, &QTcpSocket::disconnected, this, &RelayedConnection::end);
        connect(&m_origin, &QTcpSocket::connected, this, &RelayedConnection::originConnected);
        connect(&m_origin, &QTcpSocket::readyRead, this, &RelayedConnection::fromOrigin);
        connect(&m_origin, &QTcpSocket::bytesWritten, this, &RelayedConnection::fromClient);
        connect(&m_origin, &QTcpSocket::disconnected, this, &RelayedConnection::originClosed);
        connect(&m_origin, &QTcpSocket::errorOccurred, this, &RelayedConnection::originClosed);
        m_headTimer.setSingleShot(true);
        connect(&m_headTimer, &QTimer::timeout, this, &RelayedConnection::headTooLate);
        m_headTimer.start(relay->headTimeout());
    }
    ~RelayedConnection() override { m_relay->m_live.removeOne(this); }

    qint64 buffered() const {
        return m_pending.size() + m_client->bytesAvailable() + m_client->bytesToWrite() +
               m_origin.bytesAvailable() + m_origin.bytesToWrite();
    }

    // Answered at once and closed: a refusal, or the relay is full.
    void refuse(const QByteArray& answer) {
        m_state = State::Closing;
        m_client->write(answer);
        m_client->disconnectFromHost();
        if (m_client->state() == QAbstractSocket::UnconnectedState)
            end();
    }

private:
    void fromClient() {
        if (m_state == State::ReadingHead)
            readHead();
        else if (m_state == State::Open)
            passClientBytes();
        else if (m_state == State::Closing || m_state == State::Done)
            m_client->readAll(); // nothing more goes anywhere
        // While connecting, the bytes wait in the socket: it reads no further.
    }

    void readHead() {
        m_pending += m_client->readAll();
        const qsizetype headEnd = m_pending.indexOf(kEndOfHead);
        if (headEnd < 0) {
            if (m_pending.size() > kMaxHead)
                refuse(kBadRequest);
            return;
        }
        if (!parseRequest(m_pending.left(headEnd + 2), &m_request))
            return refuse(kBadRequest);
        if (!m_relay->acceptsCredentials(m_request.credentials))
            return refuse(kAuthenticate);
        if (m_request.tunnel && m_request.port != 443)
            return refuse(kForbidden);
        if (m_request.chunked)
            return refuse(kLengthRequired);
        m_headTimer.stop();
        m_pending.remove(0, headEnd + kEndOfHead.size());
        m_bodyLeft = m_request.bodyLength;
        m_state = State::Connecting;
        m_origin.connectToHost(m_request.host, m_request.port);
    }

    void headTooLate() {
        if (m_state != State::ReadingHead)
            return;
        m_state = State::Done;
        m_client->disconnect(this);
        m_client->abort();
        deleteLater();
    }

    void originConnected() {
        if (m_request.tunnel)
            m_client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        else
            m_origin.write(m_request.head);
        m_state = State::Open;
        const QByteArray early = m_pending;
        m_pending.clear();
        forward(early);
        passClientBytes();
    }

    // What the client sends after its head: a tunnel's bytes, or the body of
    // its one request. Another request on the same connection is never sent
    // on (its answer would come from the first request's host): the
    // connection is closed, and the web view asks again on a new one.
    void forward(const QByteArray& data) {
        if (m_request.tunnel) {
            m_origin.write(data);
            return;
        }
        const qint64 body = qMin<qint64>(m_bodyLeft, data.size());
        m_origin.write(data.left(body));
        m_bodyLeft -= body;
        if (body < data.size())
            end();
    }

    void passClientBytes() {
        while (m_state == State::Open && m_client->bytesAvailable() > 0) {
            const qint64 room = kMaxQueued - m_origin.bytesToWrite();
            if (room <= 0)
                return; // read again once the origin has taken its bytes
            forward(m_client->read(room));
        }
    }

    void fromOrigin() {
        while (m_state == State::Open || m_state == State::OriginDone) {
            const qint64 room = kMaxQueued - m_client->bytesToWrite();
            if (room <= 0 || m_origin.bytesAvailable() <= 0)
                break; // read again once the client has taken its bytes
            const QByteArray data = m_origin.read(room);
            m_received += data.size();
            if (m_received > kSizeCap + kMaxHead) {
                emit m_relay->capReached(m_request.url);
                end();
                return;
            }
            m_client->write(data);
        }
        if (m_state == State::OriginDone && m_origin.bytesAvailable() <= 0)
            closeClient();
    }

    // The origin server has said all: what it sent goes on, then the
    // client's connection is closed once written.
    void originClosed() {
        if (m_state == State::Done || m_state == State::Closing || m_state == State::OriginDone)
            return;
        // An origin that cannot be reached closes the connection unanswered:
        // the web view tells it as it tells a server that does not answer.
        if (m_state != State::Open)
            return closeClient();
        m_state = State::OriginDone;
        fromOrigin();
    }

    void closeClient() {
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

    enum class State { ReadingHead, Connecting, Open, OriginDone, Closing, Done };
    QTcpSocket* m_client;
    SizeCapRelay* m_relay;
    QTcpSocket m_origin;
    QTimer m_headTimer;
    State m_state = State::ReadingHead;
    QByteArray m_pending;
    Request m_request;
    qint64 m_bodyLeft = 0;
    qint64 m_received = 0;
};

SizeCapRelay::SizeCapRelay() {
    // A secret of 32 random bytes, new at each start of the program.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / 4);
    m_secret = QString::fromLatin1(bytes.toHex());
    m_expected = "Basic " + (user() + QLatin1Char(':') + m_secret).toLatin1().toBase64();
    m_server.setProxy(QNetworkProxy::NoProxy);
    connect(&m_server, &QTcpServer::newConnection, this, &SizeCapRelay::accept);
    m_server.listen(QHostAddress::LocalHost, 0);
}

SizeCapRelay* SizeCapRelay::instance() {
    static SizeCapRelay* relay = new SizeCapRelay;
    return relay;
}

QString SizeCapRelay::user() {
    return QStringLiteral("orvane");
}

QList<qint64> SizeCapRelay::buffers() const {
    QList<qint64> held;
    for (const RelayedConnection* c : m_live)
        held.append(c->buffered());
    return held;
}

bool SizeCapRelay::acceptsCredentials(const QByteArray& header) const {
    return sameSecret(header, m_expected);
}

void SizeCapRelay::answerChallenges(QWebEnginePage* page) {
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl&, QAuthenticator* auth, const QString& proxyHost) {
                // The secret goes to this relay only, never to another proxy.
                if (QHostAddress(proxyHost) != QHostAddress(QHostAddress::LocalHost))
                    return;
                auth->setUser(user());
                auth->setPassword(m_secret);
            });
}

void SizeCapRelay::accept() {
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        const bool full = m_live.size() >= kMaxConnections;
        auto* relayed = new RelayedConnection(client, this);
        if (full)
            relayed->refuse(kBusy);
    }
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

} // namespace orvane::reader
