/*
 * Puts a class code's rule on the web space over FTP, takes it off, and reads over HTTP what the
 * host makes of it. Both changes work the same way: a remote access file is read, its lines are
 * changed, and it is sent whole again. The class's index.html is then requested, and its status
 * codes choose the ProtectionState returned. The FtpClient must already be connected, and an
 * FtpError goes straight through to the caller.
 */
#include "maitre/protection/classprotection.h"

#include "common/textfile.h"
#include "maitre/protection/classcode.h"
#include "maitre/protection/httpcheck.h"
#include "maitre/publication/ftpclient.h"

#include <QSaveFile>
#include <QTemporaryDir>

namespace orvane {

namespace {

const QString kAccess = QStringLiteral(".htaccess");
const QString kUsers = QStringLiteral(".htpasswd");

// The host's access files are the server's, not ours: their bytes are kept
// as they are (each byte one character), whatever their encoding.
QStringList remoteLines(FtpClient& client, const QString& remotePath) {
    QByteArray bytes;
    if (!client.download(remotePath, &bytes))
        return {};
    return splitLines(QString::fromLatin1(bytes));
}

// upload takes a local path, so the lines go through a scratch file that vanishes with dir.
// toLatin1 turns each character read by remoteLines back into the byte it came from. A local
// FileError becomes an FtpError, so callers have one type to catch.
void sendLines(FtpClient& client, const QString& remotePath, const QStringList& lines) {
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("regle.txt"));
    try {
        if (!dir.isValid())
            throw FileError(QStringLiteral("Le dossier temporaire n'a pas pu être créé."));
        QSaveFile file(local);
        saveWholeTo(file, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    } catch (const FileError& e) {
        throw FtpError(e.message());
    }
    client.upload(local, remotePath);
}

// An empty list is blank too, so a file that held nothing but the block is deleted by takeRuleOff.
bool blank(const QStringList& lines) {
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            return false;
    return true;
}

// Orvane's block out of the ".htaccess" online; true when there was one.
bool takeRuleOff(FtpClient& client, const ClassPlace& place) {
    const QStringList access = remoteLines(client, place.remoteFolder + kAccess);
    if (!hasClassRule(access))
        return false;
    const QStringList rest = withoutClassRule(access);
    if (blank(rest))
        client.removeFiles({place.remoteFolder + kAccess});
    else
        sendLines(client, place.remoteFolder + kAccess, rest);
    return true;
}

// A 404 passes like a 200: the class page may not be online yet, but the host got beyond the
// question for the code. 0, 401 and 503 do not pass.
bool passed(int status) {
    return status != 0 && status != 401 && status < 500;
}

const QString kRefused = QStringLiteral("Cet espace web refuse la règle de protection : elle a été "
                                        "retirée, les pages restent lisibles par tous.");

} // namespace

// With the account "/home/ecole/" and the folder "../Quenela_A_B_C/", this gives
// "/home/ecole/Quenela_A_B_C/.htpasswd".
QString classUserFile(const ClassPlace& place) {
    QString account = place.accountFolder.trimmed();
    while (account.endsWith(QLatin1Char('/')) && account.size() > 1)
        account.chop(1);
    QString folder = place.remoteFolder;
    if (folder.startsWith(QLatin1String("../")))
        folder = folder.mid(3);
    return account + QLatin1Char('/') + folder + kUsers;
}

ProtectionResult checkClassProtection(const ClassPlace& place, const QString& code) {
    const QString page = place.publicAddress + QStringLiteral("index.html");
    const int without = httpStatus(page);
    // When the first request got no answer, the second is spared, as it could wait out a whole
    // timeout again.
    const int with = without == 0 ? 0 : httpStatus(page, kClassCodeUser, code);
    if (without == 0 || with == 0)
        return {ProtectionState::Unchecked,
                QStringLiteral("La protection n'a pas pu être vérifiée")};
    // 401 then 200 is Protected, 200 then 200 is NotEnforced, and 401 twice or 500 twice is
    // Refused.
    if (without == 401 && passed(with))
        return {ProtectionState::Protected,
                QStringLiteral("La classe est protégée : le navigateur demandera le nom "
                               "« classe » et le code de la classe.")};
    if (with == 401 || without >= 500 || with >= 500)
        return {ProtectionState::Refused, kRefused};
    return {ProtectionState::NotEnforced,
            QStringLiteral("Cet espace web n'applique pas la protection par code : les pages "
                           "restent lisibles par tous. Demandez à l'hébergeur ou utilisez un "
                           "espace qui la prend en charge.")};
}

// Looks only at the answer with the code, which a page open to all gives as well;
// prepareClassFolder therefore asks classRuleOnline first.
bool classCodeOpens(const ClassPlace& place, const QString& code) {
    return passed(httpStatus(place.publicAddress + QStringLiteral("index.html"), kClassCodeUser,
                             typedClassCode(code)));
}

ProtectionResult protectClass(FtpClient& client, const ClassPlace& place, const QString& code) {
    // Hashing comes before any transfer, so a failure here leaves the web space as it was.
    const QString hash = bcryptHash(typedClassCode(code));
    if (hash.isEmpty())
        return {ProtectionState::Unchecked,
                QStringLiteral("Le code n'a pas pu être chiffré sur cet ordinateur : la classe "
                               "n'est pas protégée.")};
    // The users first: the rule never points at a missing file.
    sendLines(client, place.remoteFolder + kUsers,
              withClassUser(remoteLines(client, place.remoteFolder + kUsers), hash));
    // The path's UTF-8 bytes are carried as one Latin-1 character each, because sendLines writes
    // Latin-1: "é" travels as two characters and lands in the file as its two UTF-8 bytes.
    sendLines(client, place.remoteFolder + kAccess,
              withClassRule(remoteLines(client, place.remoteFolder + kAccess), place.className,
                            QString::fromLatin1(classUserFile(place).toUtf8())));
    ProtectionResult result = checkClassProtection(place, typedClassCode(code));
    if (result.state != ProtectionState::Refused)
        return result;
    // Left in place, a rule answered with 500 would shut out the families who have the code as
    // well.
    takeRuleOff(client, place);
    const ProtectionResult again = checkClassProtection(place, typedClassCode(code));
    if (again.state == ProtectionState::Unchecked)
        result.message += QStringLiteral(" ") + again.message + QLatin1Char('.');
    // With the rule gone, NotEnforced only means that the page opens without a code, hence Public.
    // The message stays that of the refusal, so the teacher learns why.
    result.state =
        again.state == ProtectionState::NotEnforced ? ProtectionState::Public : again.state;
    return result;
}

ProtectionResult unprotectClass(FtpClient& client, const ClassPlace& place) {
    // The rule goes before the users' file, so that it never names a file already deleted.
    takeRuleOff(client, place);
    const QStringList users = remoteLines(client, place.remoteFolder + kUsers);
    // A single line for another user keeps the whole file; blank lines do not count, and an empty
    // list leaves nothing to remove.
    bool onlyOurs = !users.isEmpty();
    for (const QString& line : users)
        if (!line.trimmed().isEmpty() && !line.startsWith(kClassCodeUser + QLatin1Char(':')))
            onlyOurs = false;
    if (onlyOurs)
        client.removeFiles({place.remoteFolder + kUsers});
    const int status = httpStatus(place.publicAddress + QStringLiteral("index.html"));
    if (status == 0)
        return {ProtectionState::Unchecked,
                QStringLiteral("La protection n'a pas pu être vérifiée")};
    if (status == 401 || status >= 500)
        return {ProtectionState::Unchecked,
                QStringLiteral("La règle a été retirée, mais l'espace web demande encore un code "
                               "(réponse %1) : une autre règle de l'hébergeur protège la classe.")
                    .arg(status)};
    return {ProtectionState::Public,
            QStringLiteral("La classe n'est plus protégée : ses pages sont lisibles par tous.")};
}

bool classRuleOnline(FtpClient& client, const ClassPlace& place) {
    return hasClassRule(remoteLines(client, place.remoteFolder + kAccess));
}

} // namespace orvane
