/*
 * Loads and saves the publication settings, finds or asks for FTP passwords, and opens addresses
 * in a browser. Host, public address and delay are checked on loading, so a malformed value in the
 * file does not reach the callers. Passwords take a separate path through secretstore, under a key
 * made of user and host. The browser and help page are read from the settings again at each call,
 * so a saved change counts at once.
 */
#include "maitre/publication/settings.h"

#include "common/dialogs.h"
#include "common/gui.h"
#include "common/publicaddress.h"
#include "common/workspace.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace orvane {

namespace {

QSettings openSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvane"),
                     QStringLiteral("Orvane_Maitre"));
}

// Part of what identifies a stored password: with another text here, passwords already kept would
// no longer be found.
const QString kKeychainService = QStringLiteral("Orvane_Maitre FTP");

} // namespace

QString settingsFilePath() {
    return openSettings().fileName();
}

PublicationSettings PublicationSettings::load() {
    PublicationSettings s;
    QSettings q = openSettings();
    // The result is ignored on purpose of the defaults: a malformed value changes nothing, which
    // leaves an empty host and port 21.
    s.setHostSetting(q.value(QStringLiteral("publication/hote")).toString().trimmed());
    s.user = q.value(QStringLiteral("publication/utilisateur")).toString().trimmed();
    // A hand-edited file may hold anything: an address that is not a plain
    // web address is not used.
    const QString stored =
        q.value(QStringLiteral("publication/adresse_publique")).toString().trimmed();
    if (!stored.isEmpty())
        s.publicUrl = checkedPublicAddress(stored, &s.publicUrlProblem);
    s.requireTls = q.value(QStringLiteral("publication/tls_obligatoire"), false).toBool();
    bool number = false;
    // number stays false when the entry is absent or not a whole number, and the default delay
    // then holds. A number out of range is brought to the nearest limit: 0 becomes 1, 9000 becomes
    // 3600.
    const int stall = q.value(QStringLiteral("publication/delai_blocage")).toInt(&number);
    if (number)
        s.stallSeconds = qBound(1, stall, 3600);
    s.browser = q.value(QStringLiteral("programmes/navigateur")).toString().trimmed();
    s.helpPage = q.value(QStringLiteral("programmes/page_aide")).toString().trimmed();
    s.accountFolder = q.value(QStringLiteral("publication/dossier_compte")).toString().trimmed();
    return s;
}

void PublicationSettings::save() const {
    QSettings q = openSettings();
    q.setValue(QStringLiteral("publication/hote"), hostSetting());
    q.setValue(QStringLiteral("publication/utilisateur"), user);
    q.setValue(QStringLiteral("publication/adresse_publique"), publicUrl);
    q.setValue(QStringLiteral("publication/tls_obligatoire"), requireTls);
    q.setValue(QStringLiteral("publication/delai_blocage"), stallSeconds);
    q.setValue(QStringLiteral("programmes/navigateur"), browser);
    q.setValue(QStringLiteral("programmes/page_aide"), helpPage);
    q.setValue(QStringLiteral("publication/dossier_compte"), accountFolder);
    q.sync();
}

// Port 21 is left out, so "ftp.exemple.fr:21" read by setHostSetting comes back as
// "ftp.exemple.fr", while port 2121 gives "ftp.exemple.fr:2121".
QString PublicationSettings::hostSetting() const {
    if (host.isEmpty() || port == 21)
        return host;
    return host + QLatin1Char(':') + QString::number(port);
}

bool PublicationSettings::setHostSetting(const QString& text) {
    // Group 1 is the host, which must begin and end with a letter or digit; group 4 is the port's
    // digits. "ftp.exemple.fr:2121" gives "ftp.exemple.fr" and "2121".
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?)(:([0-9]{1,5}))?$"));
    if (text.isEmpty()) {
        host.clear();
        port = 21;
        return true;
    }
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    int p = 21;
    // Five digits can go up to 99999, hence the range check. host and port are assigned only after
    // it, so "ftp.exemple.fr:70000" leaves both as they were.
    if (m.hasCaptured(4)) {
        p = m.captured(4).toInt();
        if (p < 1 || p > 65535)
            return false;
    }
    host = m.captured(1);
    port = p;
    return true;
}

namespace ftppassword {

namespace {
// The host is used exactly as given: a password kept under "host:2121" is not found under "host".
// Callers of remember, known and forget must therefore pass the same form.
QString keyOf(const QString& user, const QString& host) {
    return user + QLatin1Char('@') + host;
}

} // namespace

bool isAnonymous(const QString& user) {
    return user.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) == 0 ||
           user.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0;
}

void setKeyringEnabled(bool enabled) {
    secretstore::setEnabled(enabled);
}

bool keyringAvailable() {
    return secretstore::available();
}

// The output is cleared first, so an anonymous account gets true with an empty password.
bool known(const QString& user, const QString& host, QString* password) {
    password->clear();
    if (isAnonymous(user))
        return true;
    return secretstore::recall(kKeychainService, keyOf(user, host), password);
}

QString obtain(QWidget* parent, const QString& user, const QString& host, bool* ok) {
    *ok = true;
    if (QString password; known(user, host, &password))
        return password;
    const QString password =
        Dialogs::getText(parent, QStringLiteral("Mot de passe FTP"),
                         QStringLiteral("Mot de passe du compte « %1 » sur %2 :").arg(user, host),
                         QString(), ok, true);
    if (!*ok)
        return QString();
    // Kept before any server has accepted it: after a refused login the caller has to call forget,
    // or known would hand out the same password again.
    remember(user, host, password);
    return password;
}

// An anonymous account needs no password: nothing of it is kept.
void remember(const QString& user, const QString& host, const QString& password) {
    if (!isAnonymous(user))
        secretstore::keep(kKeychainService, keyOf(user, host), password);
}

// A refused password kept in the keyring would be tried at every start.
void forget(const QString& user, const QString& host) {
    if (!isAnonymous(user))
        secretstore::drop(kKeychainService, keyOf(user, host));
}

} // namespace ftppassword

namespace {
// Held inside a function so that it is built at first use, whatever the order in which other files
// set up their globals.
std::function<void(const QString&)>& browserHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}
} // namespace

void setBrowserHookForTests(std::function<void(const QString&)> hook) {
    browserHook() = std::move(hook);
}

void openInBrowser(const QString& address) {
    if (browserHook()) {
        browserHook()(address);
        return;
    }
    const QString program = PublicationSettings::load().browser;
    if (program.isEmpty())
        openWithDefaultProgram(address);
    else
        QProcess::startDetached(program, {address});
}

QString helpPageAddress() {
    QString page = PublicationSettings::load().helpPage;
    if (page.isEmpty())
        page = reserveFolder() + QStringLiteral("A_lire_une_Fois.htm");
    if (page.contains(QStringLiteral("://")))
        return page;
    return QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);
}

} // namespace orvane
