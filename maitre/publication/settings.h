#pragma once
// Publication settings and the programs the teacher's program starts.
// Stored with QSettings in the user's standard place (on Linux
// ~/.config/Orvane/Orvane_Maitre.conf), so a school can deploy the file:
//   [publication] hote, utilisateur, adresse_publique, tls_obligatoire,
//                 delai_blocage (seconds without a byte moving before a
//                 transfer is given up; 30 when absent), dossier_compte
//   [programmes]  navigateur, page_aide
// The FTP password is never in that file: it lives in the system keyring
// when there is one, otherwise it is asked once per run.

#include "common/keyring.h"

#include <QString>
#include <functional>

class QWidget;

namespace orvane {

struct PublicationSettings {
    QString host; // FTP host name, without the port
    int port = 21;
    QString user;
    QString publicUrl;        // "http://host", no final "/"; empty when the stored one is refused
    QString publicUrlProblem; // the French message when the stored address was refused
    bool requireTls = false;
    int stallSeconds = 30; // 1 to 3600
    QString browser;       // program started with one address; empty: the desktop's browser
    QString helpPage;      // empty: the reserve's "A_lire_une_Fois.htm"
    QString accountFolder; // the account's absolute path on the server (for access rules)

    static PublicationSettings load();
    void save() const;

    // "host" or "host:port" as stored under "hote".
    QString hostSetting() const;
    // Reads "host[:port]"; false (and nothing changed) when it is not a host name.
    bool setHostSetting(const QString& text);
};

// The settings file's path (for messages and the README).
QString settingsFilePath();

// Secrets in the system keyring (service, key): common/keyring.h.

namespace ftppassword {
// Empty for the anonymous accounts ("anonymous", "ftp"), which never ask.
// Otherwise from memory, then the keyring, then a prompt; ok is false when
// the teacher cancels the prompt.
QString obtain(QWidget* parent, const QString& user, const QString& host, bool* ok);
// From memory or the keyring, never asking; false when neither has it.
bool known(const QString& user, const QString& host, QString* password);
// Keeps it for the run and in the keyring when one is available.
void remember(const QString& user, const QString& host, const QString& password);
// Drops the run's copy and the keyring's (after a refused login) so the next
// attempt asks again.
void forget(const QString& user, const QString& host);
bool isAnonymous(const QString& user);
// Tests switch the keyring off so that nothing waits on a desktop service
// (the one switch of common/keyring.h, the class codes' too).
void setKeyringEnabled(bool enabled);
bool keyringAvailable();
} // namespace ftppassword

// Starts the browser setting with the address as its only argument, or the
// desktop's browser when the setting is empty. Not waited for.
void openInBrowser(const QString& address);
// Tests: receives the address instead of any browser being started.
void setBrowserHookForTests(std::function<void(const QString&)> hook);
// The help page as a "file:///" address (or the setting when it is an address).
QString helpPageAddress();

} // namespace orvane
