// The FTP password with a real keyring: a private session bus and
// gnome-keyring-daemon, against the real local web space.
#include "maitre/publication/publication.h"
#include "tests/publication/publicationfixture.h"
#include "tests/support/localkeyring.h"

#include <QApplication>
#include <QEventLoop>
#include <QtTest>
#include <qt6keychain/keychain.h>

using namespace orvane;

namespace {

LocalKeyring& keyring() {
    static LocalKeyring k;
    return k;
}

// What the keyring holds for user@host, read past the program's own copy.
QString keyringValue(const QString& key) {
    QKeychain::ReadPasswordJob job(QStringLiteral("Orvane_Maitre FTP"));
    job.setAutoDelete(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError ? job.textData() : QString();
}

} // namespace

class TestFtpPassword : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (keyring().error().size())
            QSKIP(qPrintable("no keyring for this test: " + keyring().error()));
    }
    void init() {
        fixture::prepareRun();
        ftppassword::setKeyringEnabled(true);
        QVERIFY(ftppassword::keyringAvailable());
    }

    // A password the server refuses leaves the keyring too: the next
    // connection asks for it and keeps the new one.
    void refusedPasswordLeavesTheKeyring() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        const QString key = "orvane@" + space.ftpHost();
        ftppassword::remember("orvane", space.ftpHost(), "faux"); // as typed in the settings
        QCOMPARE(keyringValue(key), QString("faux"));
        FtpClient client;
        QVERIFY(!connectionSequence(nullptr, client));
        QVERIFY2(Dialogs::lastMessage().contains("mot de passe refusé"),
                 qPrintable(Dialogs::lastMessage()));
        QCOMPARE(keyringValue(key), QString());

        Dialogs::queueAnswer("orvane");
        QVERIFY(connectionSequence(nullptr, client));
        QCOMPARE(Dialogs::askedPrompts().size(), 1);
        QCOMPARE(keyringValue(key), QString("orvane"));
        QVERIFY(connectionSequence(nullptr, client)); // no second prompt
        QCOMPARE(Dialogs::askedPrompts().size(), 1);
    }
};

int main(int argc, char** argv) {
    fixture::configHome();
    keyring().start(); // before anything opens a session bus
    QApplication app(argc, argv);
    TestFtpPassword t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_ftppassword.moc"
