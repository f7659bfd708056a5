/*
 * Brings up a private D-Bus session bus and a gnome-keyring-daemon on it, with a temporary folder
 * as their home. start() works in a fixed order: find the programs, prepare the folder, start the
 * bus, read its address, start the keyring with that address, then ask the bus until the secret
 * service is there. Everything blocks with its own time limits, so no event loop is needed. Only
 * at the end does this process get the new bus address. Each false return stores its reason
 * through fail(), and processes already started run on until the destructor stops them.
 */
#include "tests/support/localkeyring.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_LINUX
#include <signal.h>
#include <sys/prctl.h>
#endif

namespace {
// A test that crashes must not leave its bus and keyring running.
void endWithParent(QProcess& p) {
#ifdef Q_OS_LINUX
    // Runs in the child between fork and exec. Linux sends the signal when the thread that started
    // the child ends, so call start() from a thread that lives as long as the keyring is needed.
    p.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#else
    Q_UNUSED(p);
#endif
}
} // namespace

LocalKeyring::~LocalKeyring() {
    // The keyring goes first, as it is a client of the bus. Both are stopped here, before the
    // members are destroyed and the temporary folder they use is removed.
    for (QProcess* p : {&m_keyring, &m_bus}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        // Three seconds to end by itself, then a kill; the second wait collects the killed
        // process.
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
}

// Returns false so that a caller can store the reason and leave in one statement.
bool LocalKeyring::fail(const QString& why) {
    m_error = why;
    return false;
}

bool LocalKeyring::start() {
    const QString busProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString keyringProgram =
        QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    const QString sendProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    if (busProgram.isEmpty() || keyringProgram.isEmpty() || sendProgram.isEmpty())
        return fail(QStringLiteral("dbus-daemon, dbus-send or gnome-keyring-daemon is not "
                                   "installed (scripts/dependances.sh installs them)"));
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    // Its own home: the keyring files never touch the user's.
    const QString home = m_dir.path();
    QDir().mkpath(home + QStringLiteral("/data"));
    QDir().mkpath(home + QStringLiteral("/run"));
    // A runtime folder must be open to its owner only, by the XDG rules.
    QFile(home + QStringLiteral("/run"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A copy for the children; the environment of this process stays as it is for now.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    // The inherited address points to the user's own bus. It is taken out here and replaced once
    // the private one is known.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    m_bus.setProcessEnvironment(env);
    endWithParent(m_bus);
    // --nofork keeps the daemon as the direct child, so that terminate() and the parent-death
    // signal reach it. --print-address=1 writes the address to standard output, where it is read
    // below.
    m_bus.start(busProgram, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(5000))
        return fail(QStringLiteral("dbus-daemon did not start"));
    // One limit of 10 s for both loops: time spent on the address or on starting the keyring is
    // lost to the wait for the secret service.
    QDeadlineTimer deadline(10000);
    // waitForReadyRead() takes in the output without an event loop. Waiting for a whole line
    // avoids reading half an address.
    while (!m_bus.canReadLine() && !deadline.hasExpired())
        m_bus.waitForReadyRead(200);
    const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (address.isEmpty())
        return fail(QStringLiteral("dbus-daemon gave no address"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

    m_keyring.setProcessEnvironment(env);
    endWithParent(m_keyring);
    m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --unlock reads the password from standard input, and --foreground keeps the daemon as our
    // child.
    m_keyring.start(keyringProgram, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                     QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(5000))
        return fail(QStringLiteral("gnome-keyring-daemon did not start"));
    m_keyring.write("orvane-essai");     // creates and unlocks the login keyring
    m_keyring.waitForBytesWritten(3000); // no event loop runs yet
    // End of input tells the daemon that the password is complete.
    m_keyring.closeWriteChannel();

    // Ready once the secret service owns its name on the bus.
    while (!deadline.hasExpired()) {
        QProcess ask;
        ask.setProcessEnvironment(env);
        ask.start(sendProgram, {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                QStringLiteral("--dest=org.freedesktop.DBus"),
                                QStringLiteral("/org/freedesktop/DBus"),
                                QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                                QStringLiteral("string:org.freedesktop.secrets")});
        ask.waitForFinished(3000);
        // A "boolean false", an error or no reply in time all count as not ready yet, and the loop
        // asks again.
        if (ask.readAllStandardOutput().contains("boolean true")) {
            // Set last, so a failed start leaves the address of this process untouched.
            qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
            return true;
        }
        // A dead daemon can never own the name, so this ends the wait without using up the
        // deadline.
        if (m_keyring.state() == QProcess::NotRunning)
            return fail(QStringLiteral("gnome-keyring-daemon stopped at once"));
        QThread::msleep(100);
    }
    return fail(QStringLiteral("the secret service did not come up on the private bus"));
}
