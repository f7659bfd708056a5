/*
 * Remembers which classes have a code, the codes and the last state seen, and brings them into
 * each publication. The flag and the state go through QSettings under the class folder's name, the
 * code through secretstore under the host and that same name, so the name must be spelled alike
 * everywhere. installClassCode registers prepareClassFolder as the publication's hook. That
 * function looks at the rule online first, then at the local flag and code, and lets the
 * publication go on, asks the teacher for the code, or calls protectClass.
 */
#include "maitre/protection/classsettings.h"

#include "common/dialogs.h"
#include "common/folding.h"
#include "common/records.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/protection/classcode.h"
#include "maitre/protection/classcodesection.h"
#include "maitre/publication/ftpclient.h"
#include "maitre/publication/publication.h"
#include "maitre/publication/settings.h"
#include "maitre/publication/settingsdialog.h"

#include <QFileInfo>
#include <QSettings>

namespace orvane {

namespace classcode {

namespace {

// Part of the key of each stored code: with another text here, the codes already kept would no
// longer be found.
const QString kService = QStringLiteral("Orvane_Maitre code de classe");

// QSettings cannot be copied; this works because the returned expression is built directly in the
// caller's object.
QSettings openSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvane"),
                     QStringLiteral("Orvane_Maitre"));
}

// The host is in the key because the same class folder can exist on two web spaces with different
// codes.
QString keyOf(const QString& host, const QString& classFolder) {
    return host + QLatin1Char('/') + classFolder;
}

} // namespace

namespace {
// The class folder a class record names, and its class line as the folder
// spells it; false when the record is missing or refused.
bool classOfRecord(const QString& record, QString* folder, QString* className) {
    // Both outputs are written only once the record has been read and accepted. The folder goes
    // through the same accent folding as the class line, so that it can be compared with a remote
    // folder's name.
    if (!QFileInfo::exists(record))
        return false;
    try {
        const ThreeLineRecord r = readClassRecord(record);
        if (!classRecordProblem(r).isEmpty() || r.line3.isEmpty())
            return false;
        *folder =
            folderNameOf(EnleveAccentsCaseOfDoubles(remoteClassFolder(r.line1, r.line2, r.line3)));
        *className = EnleveAccentsCaseOfDoubles(r.line3);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

// The class of "Quenela_TOWN_SCHOOL_CLASS" as the browser's question names
// it. Towns, schools and classes may hold "_" themselves, so the folder
// name alone cannot be cut: the class line comes from the record beside
// the class's pupils or the workspace's; without one, the folder's name.
QString classNameOf(const QString& classFolder) {
    // "Quenela_A_B_C" becomes "A_B_C", the name looked for under the workspace root.
    const QString local = classFolder.startsWith(QLatin1String("Quenela_"))
                              ? classFolder.mid(int(qstrlen("Quenela_")))
                              : classFolder;
    for (const QString& record :
         {workspaceRoot() + QLatin1Char('/') + local + QStringLiteral("/lecteurs/ecole.txt"),
          workspaceRoot() + QStringLiteral("/ecole.txt")}) {
        QString folder;
        QString name;
        // The workspace's own record may be for another class than the one asked about, so a name
        // counts only when its record leads back to exactly this folder.
        if (classOfRecord(record, &folder, &name) && folder == classFolder)
            return name;
    }
    return local;
}
} // namespace

QString currentClassFolder() {
    QString folder;
    QString className;
    return classOfRecord(workspaceRoot() + QStringLiteral("/ecole.txt"), &folder, &className)
               ? folder
               : QString();
}

// A name already bare comes back unchanged, so applying this twice does no harm.
QString folderNameOf(const QString& remoteClassFolder) {
    QString name = remoteClassFolder;
    if (name.startsWith(QLatin1String("../")))
        name = name.mid(3);
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return name;
}

// A class that was never set reads as false.
bool enabled(const QString& classFolder) {
    return openSettings().value(QStringLiteral("protection/") + classFolder, false).toBool();
}

void setEnabled(const QString& classFolder, bool on) {
    QSettings q = openSettings();
    q.setValue(QStringLiteral("protection/") + classFolder, on);
    // Writes the change out now instead of leaving it to Qt's own moment.
    q.sync();
}

QString state(const QString& classFolder) {
    return openSettings().value(QStringLiteral("protection_etat/") + classFolder).toString();
}

void setState(const QString& classFolder, ProtectionState state) {
    QString text;
    // Five states become three texts. NotEnforced, Refused and Public all mean that the pages can
    // be read without a code; what sets them apart is in the result's message, which is not
    // stored. There is no default label, so a compiler can warn about a state added later.
    switch (state) {
    case ProtectionState::Protected:
        text = QStringLiteral("protégée");
        break;
    case ProtectionState::NotEnforced:
    case ProtectionState::Refused:
    case ProtectionState::Public:
        text = QStringLiteral("non protégée");
        break;
    case ProtectionState::Unchecked:
        text = QStringLiteral("non vérifiée");
        break;
    }
    QSettings q = openSettings();
    q.setValue(QStringLiteral("protection_etat/") + classFolder, text);
    q.sync();
}

bool known(const QString& host, const QString& classFolder, QString* code) {
    return secretstore::recall(kService, keyOf(host, classFolder), code);
}

// The host must be spelled as it will be for known; prepareClassFolder uses hostSetting() in both
// cases.
void remember(const QString& host, const QString& classFolder, const QString& code) {
    secretstore::keep(kService, keyOf(host, classFolder), code);
}

void forget(const QString& host, const QString& classFolder) {
    secretstore::drop(kService, keyOf(host, classFolder));
}

// The FTP path and the web address are built from the same folder name. Both end with a slash,
// because file names are appended to them directly.
ClassPlace placeOf(const PublicationSettings& s, const QString& classFolder) {
    return {QStringLiteral("../") + classFolder + QLatin1Char('/'),
            s.publicUrl + QLatin1Char('/') + classFolder + QLatin1Char('/'),
            classNameOf(classFolder), s.accountFolder};
}

QString familyNote(const ClassPlace& place, const QString& code) {
    // arg with three values fills the places in a single pass, so a "%2" inside the address or the
    // code would stay as it is.
    return QStringLiteral("Les textes de la classe sont en ligne à l'adresse :\n%1index.html\n\n"
                          "Le navigateur ou le lecteur Orvane demande :\n"
                          "nom d'utilisateur : %2\ncode de la classe : %3\n")
        .arg(place.publicAddress, kClassCodeUser, code);
}

} // namespace classcode

namespace {

// The code typed by the teacher for a class that another computer
// protected; checked over HTTP before it is kept.
bool askCodeOfProtectedClass(QWidget* parent, const ClassPlace& place, const QString& host,
                             const QString& folder) {
    bool ok = false;
    const QString typed = typedClassCode(Dialogs::getText(
        parent, QStringLiteral("Code de la classe"),
        QStringLiteral("Cette classe est protégée par un code sur l'espace web. Tapez le code de "
                       "la classe :"),
        QString(), &ok, true));
    if (!ok || typed.isEmpty()) {
        Dialogs::information(parent, QStringLiteral("Sans le code de la classe, rien n'a été "
                                                    "publié."));
        return false;
    }
    // The code is tried online before it is kept, so a mistyped one is not stored and offered
    // again at the next publication.
    if (!classCodeOpens(place, typed)) {
        Dialogs::information(parent, QStringLiteral("Ce code n'ouvre pas la classe sur l'espace "
                                                    "web : rien n'a été publié."));
        return false;
    }
    // The rule was put up from elsewhere, so the flag and the state on this computer catch up
    // together with the code.
    classcode::remember(host, folder, typed);
    classcode::setEnabled(folder, true);
    classcode::setState(folder, ProtectionState::Protected);
    return true;
}

} // namespace

bool prepareClassFolder(QWidget* parent, FtpClient& client, const QString& remoteClassFolder,
                        QString* note) {
    const PublicationSettings s = PublicationSettings::load();
    const QString folder = classcode::folderNameOf(remoteClassFolder);
    const ClassPlace place = classcode::placeOf(s, folder);
    const QString note_ = QStringLiteral("La classe est protégée : le navigateur demandera le nom "
                                         "« classe » et le code de la classe.");
    QString code;
    const bool haveCode = classcode::known(s.hostSetting(), folder, &code);
    // The rule online comes before the local flag: a class protected from another computer is
    // treated as protected even when enabled is false here.
    if (classRuleOnline(client, place)) {
        // A publication never changes the code online.
        if (!haveCode) {
            if (client.observer())
                client.observer()->hideWindow();
            if (!askCodeOfProtectedClass(parent, place, s.hostSetting(), folder))
                return false;
        }
        *note = note_;
        return true;
    }
    // No rule online and none wanted: the publication goes on and note is left untouched.
    if (!classcode::enabled(folder))
        return true;
    // The rule needs both: the account's folder for the path of the users' file, the code for the
    // hash. Publishing without them would put the texts online unprotected, so everything stops.
    // When both are missing, the message names the folder.
    if (s.accountFolder.isEmpty() || !haveCode) {
        if (client.observer())
            client.observer()->hideWindow();
        Dialogs::information(
            parent, QStringLiteral("La classe doit être protégée par un code, mais %1 : rien n'a "
                                   "été publié. Réglez-le dans « Réglages de publication ».")
                        .arg(s.accountFolder.isEmpty()
                                 ? QStringLiteral("le « Dossier du compte sur le serveur » "
                                                  "n'est pas réglé")
                                 : QStringLiteral("cet ordinateur n'a pas son code")));
        return false;
    }
    // Whatever state protectClass returns, the publication goes on, even for NotEnforced or
    // Refused, and the teacher reads the result in note. An FtpError stops it, and the stored
    // state then stays as it was.
    try {
        const ProtectionResult r = protectClass(client, place, code);
        classcode::setState(folder, r.state);
        *note = r.state == ProtectionState::Protected ? note_ : r.message;
    } catch (const FtpError& e) {
        if (client.observer())
            client.observer()->hideWindow();
        Dialogs::information(parent, e.message());
        return false;
    }
    return true;
}

void installClassCode() {
    setClassFolderHook(prepareClassFolder);
    PublicationSettingsDialog::setSectionMaker(
        [](PublicationSettingsDialog* dialog) { return new ClassCodeSection(dialog); });
}

} // namespace orvane
