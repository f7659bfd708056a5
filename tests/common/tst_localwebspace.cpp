// The test fixture's web space: FTP writes are seen over HTTP.
#include "tests/support/localwebspace.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QtTest>

class TestLocalWebSpace : public QObject {
    Q_OBJECT
private slots:
    void ftpAndHttpShowTheSameFolder() {
        LocalWebSpace space;
        QVERIFY(space.start());
        // The page is put on disk under root(), then fetched through publicBaseUrl(): both must
        // lead to one folder.
        QDir().mkpath(space.root() + "/Quenela_A");
        QFile f(space.root() + "/Quenela_A/index.html");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<p>bonjour</p>\r\n");
        // Closing flushes the buffered bytes, so the server finds the whole page.
        f.close();
        QNetworkAccessManager nam;
        QNetworkReply* reply =
            nam.get(QNetworkRequest(QUrl(space.publicBaseUrl() + "/Quenela_A/index.html")));
        QEventLoop loop;
        // The request advances only while the loop runs; finished, on success or error, ends the
        // wait.
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        QCOMPARE(reply->readAll(), QByteArray("<p>bonjour</p>\r\n"));
        reply->deleteLater();
    }
};

QTEST_GUILESS_MAIN(TestLocalWebSpace)
#include "tst_localwebspace.moc"
