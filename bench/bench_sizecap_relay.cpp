// What the reader's relay adds to a page of the web space: the page, its
// style sheet and its picture fetched at once, as the web view asks for them,
// straight from the web space and through the relay (with its secret), in
// paired rounds: each round loads the page the two ways, in turn, in an order
// that alternates. Needs no Google Benchmark.
//
//   bench_sizecap_relay [ROUNDS] [LOADS]
// prints the median of the rounds' differences (relay minus direct, in ms a
// page), the slowest round's, and the direct page's median.
#include "bench/benchfigures.h"
#include "lecteur/sizecap/sizecaprelay.h"
#include "tests/support/localwebspace.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A text page of about 600 words with its two files, as the teacher publishes them.
void writePage(const QString& root) {
    QByteArray body;
    for (int i = 0; i < 60; ++i)
        body += "<font color=\"#0000FF\">Le</font> petit <font color=\"#FF0000\">loup</font> "
                "marche longtemps sur le chemin et regarde les nuages qui passent.<br>\r\n";
    writeFile(root + "/texte.html", "<html><head><link rel=\"stylesheet\" href=\"style.css\">"
                                    "<title>Texte</title></head><body><img src=\"texte.jpg\">" +
                                        body + "</body></html>");
    writeFile(root + "/style.css", QByteArray(4000, ' ') + "body{font-size:22px}");
    writeFile(root + "/texte.jpg", QByteArray(30000, '\xff'));
}

// Milliseconds to fetch the three files at once, `loads` times over.
double loadPage(QNetworkAccessManager& nam, const QString& base, int loads) {
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < loads; ++n) {
        QEventLoop loop;
        int left = 3;
        for (const char* name : {"/texte.html", "/style.css", "/texte.jpg"}) {
            QNetworkRequest request(QUrl(base + QLatin1String(name)));
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                 QNetworkRequest::AlwaysNetwork);
            QNetworkReply* reply = nam.get(request);
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
                if (reply->error() != QNetworkReply::NoError || reply->readAll().isEmpty())
                    std::fprintf(stderr, "échec : %s\n", qPrintable(reply->errorString()));
                reply->deleteLater();
                if (--left == 0)
                    loop.quit();
            });
        }
        loop.exec();
    }
    return clock.nsecsElapsed() / 1e6 / loads;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 31;
    const int loads = argc > 2 ? atoi(argv[2]) : 20;
    LocalWebSpace space;
    if (!space.start())
        return 1;
    writePage(space.root());
    orvane::reader::SizeCapRelay* relay = orvane::reader::SizeCapRelay::instance();
    QNetworkAccessManager direct, relayed;
    direct.setProxy(QNetworkProxy::NoProxy);
    relayed.setProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), relay->port()));
    QObject::connect(&relayed, &QNetworkAccessManager::proxyAuthenticationRequired,
                     [relay](const QNetworkProxy&, QAuthenticator* auth) {
                         auth->setUser(orvane::reader::SizeCapRelay::user());
                         auth->setPassword(relay->secret());
                     });
    const QString base = space.publicBaseUrl();
    loadPage(direct, base, loads); // warm-up of both ways
    loadPage(relayed, base, loads);
    std::vector<double> differences, directs;
    for (int r = 0; r < rounds; ++r) {
        const bool relayFirst = r % 2;
        const double first = loadPage(relayFirst ? relayed : direct, base, loads);
        const double second = loadPage(relayFirst ? direct : relayed, base, loads);
        const double viaRelay = relayFirst ? first : second;
        const double straight = relayFirst ? second : first;
        differences.push_back(viaRelay - straight);
        directs.push_back(straight);
    }
    std::printf("relais - direct : %.3f ms par page (médiane de %d tours de %d pages), "
                "au plus %.3f ms ; page directe %.3f ms\n",
                benchMedian(differences), rounds, loads,
                *std::max_element(differences.begin(), differences.end()), benchMedian(directs));
    return 0;
}
