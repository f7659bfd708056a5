#pragma once
// Putting the class code's rule on the web space, taking it off, and
// checking over HTTP what the host really does with it: a state is only
// claimed once the host's answers show it.

#include <QString>

namespace orvane {

class FtpClient;

struct ClassPlace {
    QString remoteFolder;  // "../Quenela_A_B_C/"
    QString publicAddress; // "http://host/Quenela_A_B_C/"
    QString className;     // shown by the browser's question
    QString accountFolder; // the account's absolute path on the server
};

enum class ProtectionState { Protected, NotEnforced, Refused, Unchecked, Public };

struct ProtectionResult {
    ProtectionState state = ProtectionState::Unchecked;
    QString message; // French, for the teacher
};

// The access file's path as the host's server reads it.
QString classUserFile(const ClassPlace& place);

// Puts the code's hash in ".htpasswd" then Orvane's block in ".htaccess"
// (other lines of both kept), each sent under a name the host refuses to
// serve before it takes its place; then checks. A rule the host refuses is
// taken off at once. Throws FtpError (what was sent stays, the old rule or
// none); the client stays connected otherwise.
ProtectionResult protectClass(FtpClient& client, const ClassPlace& place, const QString& code);
// Takes Orvane's block out of ".htaccess" (the file goes when nothing else
// is left in it) and ".htpasswd" when only the class's user was in it; then
// checks that the class page is public again. Throws FtpError.
ProtectionResult unprotectClass(FtpClient& client, const ClassPlace& place);
// True when the class folder's ".htaccess" holds Orvane's block.
bool classRuleOnline(FtpClient& client, const ClassPlace& place);

// Over HTTP: the class page without the code, then with it.
ProtectionResult checkClassProtection(const ClassPlace& place, const QString& code);
// Over HTTP: the code opens the class page (for a code typed by the teacher).
bool classCodeOpens(const ClassPlace& place, const QString& code);

} // namespace orvane
