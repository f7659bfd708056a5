/*
 * Keeps secrets in memory for the run and, where QtKeychain is built in and a session bus is
 * announced, in the desktop keyring. Lookups try memory first; storing and dropping act on both.
 * Without a usable keyring, the memory copy still serves until the program ends.
 */
#include "common/keyring.h"

#include <QHash>

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#ifdef ORVANE_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace orvane::secretstore {

namespace {
bool& keyringSwitch() {
    static bool enabled = true;
    return enabled;
}

#ifdef ORVANE_HAVE_KEYCHAIN
// Runs a keyring job to its end, or gives up after a while.
bool runJob(QKeychain::Job& job) {
    // The callers hold the job on their stack, so it must not delete itself.
    job.setAutoDelete(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    // The loop is the timer's context, so a timer still pending when this function returns is
    // dropped with it.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    job.start();
    // A job may finish inside start(); quit() before exec() has no effect, and the loop would then
    // wait the full 20 seconds.
    if (!done)
        loop.exec();
    // After one timeout the keyring stays off until setEnabled(true), so later calls fail at once.
    if (!done)
        keyringSwitch() = false;
    return done && job.error() == QKeychain::NoError;
}
#endif
} // namespace

void setEnabled(bool enabled) {
    keyringSwitch() = enabled;
}

bool available() {
#ifdef ORVANE_HAVE_KEYCHAIN
    // The keyrings are desktop services reached over the session bus.
    return keyringSwitch() && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
#else
    return false;
#endif
}

#ifdef ORVANE_HAVE_KEYCHAIN
bool read(const QString& service, const QString& key, QString* value) {
    if (!available())
        return false;
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    if (!runJob(job))
        return false;
    *value = job.textData();
    return true;
}

bool write(const QString& service, const QString& key, const QString& value) {
    if (!available())
        return false;
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(value);
    return runJob(job);
}

void remove(const QString& service, const QString& key) {
    if (!available())
        return;
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    runJob(job);
}
#else
bool read(const QString&, const QString&, QString*) {
    return false;
}
bool write(const QString&, const QString&, const QString&) {
    return false;
}
void remove(const QString&, const QString&) {}
#endif

namespace {

QHash<QString, QString>& runSecrets() {
    static QHash<QString, QString> secrets;
    return secrets;
}

// The separator keeps "ab" with "c" apart from "a" with "bc".
QString runKey(const QString& service, const QString& key) {
    return service + QLatin1Char('\n') + key;
}

} // namespace

bool recall(const QString& service, const QString& key, QString* value) {
    const auto kept = runSecrets().constFind(runKey(service, key));
    if (kept != runSecrets().constEnd()) {
        *value = *kept;
        return true;
    }
    // An empty secret in the keyring counts as not found. One that is found is kept, so the
    // keyring is not asked for it again.
    if (read(service, key, value) && !value->isEmpty()) {
        runSecrets().insert(runKey(service, key), *value);
        return true;
    }
    return false;
}

void keep(const QString& service, const QString& key, const QString& value) {
    // Memory comes first and the write's result is ignored: a refused write still leaves the
    // secret usable for this run.
    runSecrets().insert(runKey(service, key), value);
    write(service, key, value);
}

void drop(const QString& service, const QString& key) {
    // Both copies must go, or the next recall would bring the secret back from the other.
    runSecrets().remove(runKey(service, key));
    remove(service, key);
}

} // namespace orvane::secretstore
