#pragma once
// Shared by the publication and registry tests: settings in a temporary
// XDG_CONFIG_HOME, no keyring, the browser recorded instead of started, and
// messages read through the dialogs' test mode.

#include "common/dialogs.h"
#include "maitre/publication/settings.h"
#include "tests/support/localwebspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace fixture {

// Call before the application object exists, so QSettings uses it.
inline QTemporaryDir& configHome() {
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    return dir;
}

inline QStringList& browserCalls() {
    static QStringList calls;
    return calls;
}

inline void prepareRun() {
    orvane::Dialogs::setTestMode(true);
    orvane::ftppassword::setKeyringEnabled(false);
    orvane::setBrowserHookForTests([](const QString& a) { browserCalls() << a; });
}

// Points the settings at the web space and gives the run its password.
inline void useWebSpace(const LocalWebSpace& space, bool requireTls = false) {
    orvane::PublicationSettings s;
    s.setHostSetting(space.ftpHost());
    s.user = space.options().user;
    s.publicUrl = space.publicBaseUrl();
    s.requireTls = requireTls;
    s.save();
    orvane::ftppassword::remember(s.user, s.hostSetting(), space.options().password);
}

// The folder requests only, in order.
inline QStringList folderRequests(const QStringList& journal) {
    QStringList out;
    for (const QString& line : journal)
        if (line.startsWith(QLatin1String("CWD ")) || line.startsWith(QLatin1String("MKD ")))
            out << line;
    return out;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fixture
