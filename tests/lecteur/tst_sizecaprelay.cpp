// The reader's relay asked by other programs over plain sockets: it serves
// only the holder of its secret, one host per connection, tunnels to port
// 443 only, and holds a bounded number of bytes and connections.
#include "lecteur/sizecap/sizecaprelay.h"
#include "tests/support/localwebspace.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <unistd.h>

using orvane::reader::SizeCapRelay;

namespace {

// In milliseconds, an upper limit of one minute: the waits end as soon as their condition holds,
// so only a failing test takes this long.
constexpr int kWait = 60000;

// An origin server that notes every byte it is sent and answers each head
// with a short page.
class NotingOrigin : public QObject {
public:
    NotingOrigin() {
        // Port 0 lets the system pick a free port, so two origins can run side by side in one
        // test.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    received += s->readAll();
                    // A head may come in several reads, so the bytes are gathered before the blank
                    // line is looked for. The mark is kept on the socket: a second head on the
                    // same connection is noted in received but gets no second answer.
                    if (received.contains("\r\n\r\n") && s->property("answered").isNull()) {
                        s->setProperty("answered", true);
                        s->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n"
                                 "Connection: close\r\n\r\norigin");
                        // Qt closes only once the pending bytes are written, so the answer still
                        // goes out whole.
                        s->disconnectFromHost();
                    }
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Counted on acceptance, before any byte arrives: 0 means that the relay never even dialled
    // this origin.
    int connections = 0;
    QByteArray received;

private:
    QTcpServer m_server;
};

// A whole header line with its own CR LF, ready to be passed to get() as extra or put before the
// blank line of a CONNECT.
QByteArray credentials(const QString& secret) {
    return "Proxy-Authorization: Basic " +
           (SizeCapRelay::user() + ':' + secret).toLatin1().toBase64() + "\r\n";
}

QByteArray goodCredentials() {
    return credentials(SizeCapRelay::instance()->secret());
}

// A client of the relay: what it sends, and all it receives until closed.
struct Client {
    // The request is written before the connection stands; Qt keeps the bytes and sends them once
    // it does.
    explicit Client(const QByteArray& request) {
        socket.connectToHost(QHostAddress::LocalHost, SizeCapRelay::instance()->port());
        socket.write(request);
    }
    QByteArray answerToTheEnd() {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { got += socket.readAll(); });
        // The spy sees only a signal still to come. On a socket that is already closed it would
        // wait the full kWait for nothing.
        if (socket.state() != QAbstractSocket::UnconnectedState)
            QSignalSpy(&socket, &QTcpSocket::disconnected).wait(kWait);
        // Takes what came before the slot above was connected. After a timeout the caller gets
        // whatever had arrived.
        return got += socket.readAll();
    }
    QTcpSocket socket;
    QByteArray got;
};

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm counts resident pages: 2500 pages of 4096 bytes give 10,240,000
    // bytes.
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

// All tests share one relay and one web space. A test that opens many connections therefore waits
// until the relay counts none again, and one that changes a setting puts it back.
class TestSizeCapRelay : public QObject {
    Q_OBJECT

    LocalWebSpace m_space;

    // Asks in the form meant for a proxy, with the whole URL in the request line. Each header in
    // extra must end with CR LF, since the blank line that closes the head follows it directly.
    QByteArray get(const QString& url, const QByteArray& extra = QByteArray()) const {
        const QUrl u(url);
        return "GET " + u.toEncoded() + " HTTP/1.1\r\nHost: " + u.authority().toLatin1() + "\r\n" +
               extra + "\r\n";
    }

private slots:
    void initTestCase() {
        QVERIFY(SizeCapRelay::instance()->isListening());
        QVERIFY(m_space.start());
        QFile page(m_space.root() + "/page.html");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>Page</title></head><body>Bonjour</body></html>");
        // Under the cap: answers that a program would leave unread.
        QFile big(m_space.root() + "/moyen.html");
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 19 blocks of 1 MiB make 19,922,944 bytes.
        const QByteArray block(1024 * 1024, 'x');
        for (int i = 0; i < 19; ++i)
            big.write(block);
    }

    // Without the secret made at this start, nothing goes anywhere.
    void otherProgramsAreRefused_data() {
        QTest::addColumn<bool>("tunnel");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("plain GET") << false << QByteArray();
        QTest::newRow("CONNECT") << true << QByteArray();
        QTest::newRow("wrong secret") << false << credentials("0123456789abcdef");
        // The right secret after an empty user name: the password alone must not open the relay.
        QTest::newRow("secret without its user")
            << false
            << "Proxy-Authorization: Basic " +
                   (":" + SizeCapRelay::instance()->secret()).toLatin1().toBase64() + "\r\n";
        QTest::newRow("another scheme")
            << true
            << "Proxy-Authorization: Bearer " + SizeCapRelay::instance()->secret().toLatin1() +
                   "\r\n";
    }
    void otherProgramsAreRefused() {
        QFETCH(bool, tunnel);
        QFETCH(QByteArray, header);
        // A live origin, so that a count of 0 connections comes from the relay's refusal and not
        // from there being nothing to reach.
        NotingOrigin origin;
        const QByteArray target = "127.0.0.1:" + QByteArray::number(origin.port());
        Client client(tunnel ? "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n" +
                                   header + "\r\n"
                             : get("http://" + target + "/", header));
        const QByteArray answer = client.answerToTheEnd();
        // The CONNECT rows name a port other than 443 and must still get 407, not 403: the
        // credentials are judged before the port.
        QVERIFY2(answer.startsWith("HTTP/1.1 407 "), answer.constData());
        QVERIFY(answer.contains("Proxy-Authenticate: Basic"));
        QCOMPARE(origin.connections, 0);
    }

    // The reader's requests go on, without the secret.
    void theSecretOpensAndStaysHere() {
        NotingOrigin origin;
        Client client(get("http://127.0.0.1:" + QString::number(origin.port()) + "/a.html",
                          goodCredentials()));
        const QByteArray answer = client.answerToTheEnd();
        QVERIFY2(answer.endsWith("\r\n\r\norigin"), answer.constData());
        // The relay was sent a whole URL; the origin must see only its path.
        QVERIFY(origin.received.startsWith("GET /a.html HTTP/1.1\r\n"));
        // Header names may be written in any case, so the comparison is made in lower case.
        QVERIFY2(!origin.received.toLower().contains("proxy-authorization"),
                 origin.received.constData());
        QVERIFY(!origin.received.contains(SizeCapRelay::instance()->secret().toLatin1()));
        Client page(get(m_space.publicBaseUrl() + "/page.html", goodCredentials()));
        QVERIFY(page.answerToTheEnd().contains("Bonjour"));
    }

    void tunnelsGoToPort443Only() {
        NotingOrigin origin;
        const QByteArray target = "127.0.0.1:" + QByteArray::number(origin.port());
        // The credentials are good here, so the 403 can only come from the port.
        Client client("CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n" +
                      goodCredentials() + "\r\n");
        const QByteArray answer = client.answerToTheEnd();
        QVERIFY2(answer.startsWith("HTTP/1.1 403 "), answer.constData());
        QCOMPARE(origin.connections, 0);
    }

    // A second request on one connection never reaches the first one's host,
    // nor its own through this connection.
    void oneHostPerConnection_data() {
        QTest::addColumn<bool>("sameHost");
        QTest::newRow("another host") << false;
        QTest::newRow("the same host") << true;
    }
    void oneHostPerConnection() {
        QFETCH(bool, sameHost);
        NotingOrigin first, second;
        // "Another host" is the same address with another port: the two origins differ in nothing
        // else.
        const QString secondUrl =
            "http://127.0.0.1:" + QString::number((sameHost ? first : second).port()) + "/b.html";
        // Both requests leave in one write, so the second may already lie behind the first when
        // the relay reads the first head.
        Client client(get("http://127.0.0.1:" + QString::number(first.port()) + "/a.html",
                          goodCredentials()) +
                      get(secondUrl, goodCredentials()));
        const QByteArray answer = client.answerToTheEnd();
        // One answer or none is accepted; what must not come is a second one.
        QVERIFY2(answer.count("HTTP/1.1 ") <= 1, answer.constData());
        QVERIFY2(!first.received.contains("/b.html"), first.received.constData());
        QCOMPARE(second.connections, 0);
    }

    // Answers left unread hold a bounded number of bytes in the relay.
    void unreadAnswersStayBounded() {
        const qint64 before = residentBytes();
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < 40; ++i) {
            clients.push_back(std::make_unique<Client>(
                get(m_space.publicBaseUrl() + "/moyen.html", goodCredentials())));
            // Once 1024 bytes are held Qt stops reading from the system, whose own buffers then
            // fill until the relay can no longer write to this client.
            clients.back()->socket.setReadBufferSize(1024); // reads almost nothing
        }
        // Each connection fills up to its bound, then the relay waits.
        SizeCapRelay* relay = SizeCapRelay::instance();
        // Waiting for a quarter of the bound on every connection shows that the answers really
        // pile up; without it the upper limit checked next could pass on empty buffers.
        QTRY_VERIFY_WITH_TIMEOUT(
            relay->connectionCount() == 40 &&
                [&] {
                    for (qint64 held : relay->buffers())
                        if (held < orvane::reader::kMaxBuffered / 4)
                            return false;
                    return true;
                }(),
            kWait);
        for (qint64 held : relay->buffers())
            QVERIFY2(held <= orvane::reader::kMaxBuffered, qPrintable(QString::number(held)));
        const qint64 grown = residentBytes() - before;
        // Forty answers of 19 MiB would take 760 MiB if held whole; 64 MiB leaves about 1.6 MiB
        // for each connection.
        QVERIFY2(grown < 64 * 1024 * 1024, qPrintable(QString::number(grown)));
        // Destroying the clients closes their sockets; the relay must notice and free every place
        // before the next test counts connections.
        clients.clear();
        QTRY_COMPARE_WITH_TIMEOUT(relay->connectionCount(), 0, kWait);
    }

    // Past 64 connections the relay answers « busy »; it serves again once
    // they are gone.
    void atMost64Connections() {
        SizeCapRelay* relay = SizeCapRelay::instance();
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        int refused = 0;
        for (int i = 0; i < orvane::reader::kMaxConnections + 6; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            // The vector may move its pointers as it grows, but the socket itself stays where it
            // is, so the lambda can keep its address.
            QTcpSocket* s = idle.back().get();
            connect(s, &QTcpSocket::readyRead, this,
                    [s, &refused] { refused += s->readAll().startsWith("HTTP/1.1 503 "); });
            // Called after the slot is connected, so that no early « busy » is missed.
            s->connectToHost(QHostAddress::LocalHost, relay->port());
        }
        QTRY_COMPARE_WITH_TIMEOUT(refused, 6, kWait);
        // The refused connections are not counted: of 70 opened, 64 remain.
        QCOMPARE(relay->connectionCount(), orvane::reader::kMaxConnections);
        idle.clear();
        QTRY_COMPARE_WITH_TIMEOUT(relay->connectionCount(), 0, kWait);
        Client page(get(m_space.publicBaseUrl() + "/page.html", goodCredentials()));
        QVERIFY(page.answerToTheEnd().contains("Bonjour"));
    }

    // Connections of another program that never send a request give their
    // places back, so the reader can still load its pages.
    void idleConnectionsGiveTheirPlacesBack() {
        SizeCapRelay* relay = SizeCapRelay::instance();
        const int kept = relay->headTimeout();
        // Shortened so that the places come back within the test, and set back below because the
        // relay is shared.
        relay->setHeadTimeout(300);
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        // Exactly as many as the relay takes: every place is filled and none of these is turned
        // away as one too many.
        for (int i = 0; i < orvane::reader::kMaxConnections; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QHostAddress::LocalHost, relay->port());
        }
        // The relay closes each of them: none is closed by its client.
        auto closed = [&idle] {
            // connectToHost() leaves the unconnected state at once, so finding a socket in it
            // again means that its connection has ended.
            return std::all_of(idle.begin(), idle.end(), [](const auto& s) {
                return s->state() == QAbstractSocket::UnconnectedState;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(closed(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(relay->connectionCount(), 0, kWait);
        // Set back before the last page is asked for, so that this request runs under the usual
        // limit.
        relay->setHeadTimeout(kept);
        Client page(get(m_space.publicBaseUrl() + "/page.html", goodCredentials()));
        QVERIFY(page.answerToTheEnd().contains("Bonjour"));
    }
};

// Sockets and timers need an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestSizeCapRelay)
#include "tst_sizecaprelay.moc"
