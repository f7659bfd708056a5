#pragma once
// The class code: a short secret that families type to read a class's
// pages, and the access files that make a web host ask for it (HTTP Basic
// authentication for user « classe », the hash in bcrypt "$2y$" form).

#include <QString>
#include <QStringList>

namespace orvane {

// The letters a code is made of: no 0/o, 1/l/i, so that it reads aloud.
inline const QString kClassCodeLetters = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
inline const QString kClassCodeUser = QStringLiteral("classe");
inline const QString kRuleBegin = QStringLiteral("# Orvane debut");
inline const QString kRuleEnd = QStringLiteral("# Orvane fin");

// Six letters drawn from the system's random source.
QString proposeClassCode();
// What the pupil or the teacher typed, as it is checked: trimmed, lower case.
QString typedClassCode(const QString& typed);

// "$2y$10$…" for this code; empty when the system's crypt library cannot
// make one.
QString bcryptHash(const QString& code);
bool bcryptMatches(const QString& code, const QString& hash);

// The lines of an existing ".htaccess" with Orvane's block (between
// kRuleBegin and kRuleEnd) put in place of any earlier one, or added at the
// end; every other line is kept.
QStringList withClassRule(const QStringList& htaccess, const QString& className,
                          const QString& userFile);
// The same lines without Orvane's block.
QStringList withoutClassRule(const QStringList& htaccess);
bool hasClassRule(const QStringList& htaccess);
// ".htpasswd" lines with user « classe » given this hash; other users kept.
QStringList withClassUser(const QStringList& htpasswd, const QString& hash);

} // namespace orvane
