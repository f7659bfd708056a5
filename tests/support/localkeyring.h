#pragma once
// A real system keyring for one test process: a private session bus and a
// gnome-keyring-daemon on it, unlocked, in a temporary home. Start it before
// anything in the process talks to a session bus.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class LocalKeyring {
public:
    LocalKeyring() = default;
    ~LocalKeyring();
    LocalKeyring(const LocalKeyring&) = delete;
    LocalKeyring& operator=(const LocalKeyring&) = delete;

    // Sets DBUS_SESSION_BUS_ADDRESS of this process on success; otherwise
    // error() says why.
    bool start();
    QString error() const { return m_error; }

private:
    bool fail(const QString& why);

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_error;
};
