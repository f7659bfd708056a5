#pragma once
// The reader's own way to the web: a small HTTP proxy on 127.0.0.1 through
// which the web view loads every page and resource. It passes the bytes on
// as they come, counts what each answer brings, and cuts an answer that
// grows past the cap (20 MB), so that no page can fill the pupil's memory.
// Over https it can only count the whole connection, which is cut past the
// same cap.

#include <QObject>
#include <QTcpServer>
#include <QUrl>

namespace lecteur {

constexpr qint64 kSizeCap = 20 * 1024 * 1024;

class SizeCapRelay : public QObject {
    Q_OBJECT
public:
    // The relay of this program, listening from its first call on.
    static SizeCapRelay* instance();

    quint16 port() const { return m_server.serverPort(); }
    bool isListening() const { return m_server.isListening(); }

signals:
    // An answer from `url` went past the cap and was cut.
    void capReached(const QUrl& url);

private:
    SizeCapRelay();
    void accept();

    QTcpServer m_server;
};

// Sends the web engine's traffic through the relay (loopback addresses
// included). Only takes effect before the first web view of the program is
// made; false when the relay could not listen.
bool routeWebThroughSizeCap();

} // namespace lecteur
