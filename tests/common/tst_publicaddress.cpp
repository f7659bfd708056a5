// The public address check shared by the teacher's program and the reader.
#include "common/publicaddress.h"

#include <QtTest>

class TestPublicAddress : public QObject {
    Q_OBJECT
private slots:
    void checkedPublicAddress_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept"); // empty: refused
        QTest::newRow("plain") << "http://www.ecole.fr"
                               << "http://www.ecole.fr";
        // Spaces around the address and all its final slashes go, so a folder can be appended with
        // a single "/".
        QTest::newRow("final slashes, spaces") << "  https://ecole.fr//  "
                                               << "https://ecole.fr";
        // The scheme is put in small letters but the host keeps its capital.
        QTest::newRow("scheme in capitals") << "HTTP://Ecole.fr"
                                            << "http://Ecole.fr";
        // An existing %20 stays as it is: encoding it again would give %2520.
        QTest::newRow("port and folders") << "http://127.0.0.1:8080/~cm1/orvane%20web"
                                          << "http://127.0.0.1:8080/~cm1/orvane%20web";
        QTest::newRow("IPv6") << "http://[::1]:8080"
                              << "http://[::1]:8080";
        QTest::newRow("quote and tag") << "http://x\"><script>alert(1)</script>"
                                       << "";
        QTest::newRow("quote in the path") << "http://ecole.fr/a\"b"
                                           << "";
        // The single quote is refused here, although escapeHtmlAttribute leaves it unchanged.
        QTest::newRow("single quote") << "http://ecole.fr/a'b"
                                      << "";
        QTest::newRow("space in the path") << "http://ecole.fr/a b"
                                           << "";
        QTest::newRow("no scheme") << "www.ecole.fr"
                                   << "";
        QTest::newRow("other scheme") << "ftp://ecole.fr"
                                      << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("user part") << "http://moi@ecole.fr"
                                   << "";
        QTest::newRow("query") << "http://ecole.fr/?a=1"
                               << "";
        QTest::newRow("fragment") << "http://ecole.fr/#a"
                                  << "";
        // A port has 16 bits, so 65535 is the highest value and 70000 is refused.
        QTest::newRow("port out of range") << "http://ecole.fr:70000"
                                           << "";
        QTest::newRow("bad percent") << "http://ecole.fr/%zz"
                                     << "";
        // The break stands inside the text, where trimming the ends does not reach it.
        QTest::newRow("line break") << "http://ecole.fr\r\nX: y"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    // Runs both outcomes through one body: a kept address must leave error empty, and a refused
    // one must return an empty string and fill error.
    void checkedPublicAddress() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QString error;
        QCOMPARE(orvane::checkedPublicAddress(typed, &error), kept);
        // Exactly one of the two strings is filled, so a caller can test either.
        QCOMPARE(error.isEmpty(), !kept.isEmpty());
        if (!kept.isEmpty())
            return;
        QVERIFY2(error.startsWith("L'adresse publique « "), qPrintable(error));
        QVERIFY(error.contains("http://"));
    }

    // The single quote comes out unchanged, so the result fits only an attribute written between
    // double quotes.
    void escapeHtmlAttribute() {
        QCOMPARE(orvane::escapeHtmlAttribute("a\"b<c>&d'"), QString("a&quot;b&lt;c&gt;&amp;d'"));
    }
};

QTEST_GUILESS_MAIN(TestPublicAddress)
#include "tst_publicaddress.moc"
