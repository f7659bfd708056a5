/*
 * Makes and checks the class code, and edits the two access files as lists of lines. Nothing is
 * read from disk or kept between calls: lines go in and new lines come back. bcryptHash and
 * bcryptMatches take the code as it stands, so it has to pass through typedClassCode first. The
 * rule functions find Orvane's block through ruleBounds, and so agree on its limits.
 */
#include "maitre/protection/classcode.h"

#include <QRandomGenerator>
#include <crypt.h>

namespace orvane {

QString proposeClassCode() {
    QString code;
    // bounded() leaves out its upper bound: with 31 letters the index runs from 0 to 30.
    for (int i = 0; i < 6; ++i)
        code += kClassCodeLetters.at(
            int(QRandomGenerator::system()->bounded(quint32(kClassCodeLetters.size()))));
    return code;
}

QString typedClassCode(const QString& typed) {
    return typed.trimmed().toLower();
}

QString bcryptHash(const QString& code) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // Given no random bytes, the library draws the salt itself, so one code hashes differently
    // each time. Cost 10 means 2^10 = 1024 rounds.
    if (!crypt_gensalt_rn("$2y$", 10, nullptr, 0, salt, int(sizeof salt)))
        return QString();
    crypt_data data{};
    const char* hash = crypt_rn(code.toUtf8().constData(), salt, &data, int(sizeof data));
    if (!hash || hash[0] == '*')
        return QString();
    return QString::fromLatin1(hash);
}

bool bcryptMatches(const QString& code, const QString& hash) {
    crypt_data data{};
    const QByteArray stored = hash.toLatin1();
    // The stored hash serves as the setting: its prefix, cost and salt are used again, so the
    // right code gives the same string.
    const char* again =
        crypt_rn(code.toUtf8().constData(), stored.constData(), &data, int(sizeof data));
    return again && again[0] != '*' && stored == again;
}

namespace {
// The block's bounds in lines, or {-1, -1}.
std::pair<qsizetype, qsizetype> ruleBounds(const QStringList& lines) {
    const qsizetype begin = lines.indexOf(kRuleBegin);
    if (begin < 0)
        return {-1, -1};
    const qsizetype end = lines.indexOf(kRuleEnd, begin);
    return {begin, end < 0 ? lines.size() - 1 : end};
}

// A quote or line break left inside would end the value early or start another directive.
QString quotedValue(QString value) {
    value.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return QLatin1Char('"') + value + QLatin1Char('"');
}
} // namespace

bool hasClassRule(const QStringList& htaccess) {
    return ruleBounds(htaccess).first >= 0;
}

QStringList withoutClassRule(const QStringList& htaccess) {
    QStringList lines = htaccess;
    // Begin 2 and end 5 remove 4 lines; the search is then repeated for duplicate blocks.
    for (auto [begin, end] = ruleBounds(lines); begin >= 0;
         std::tie(begin, end) = ruleBounds(lines))
        lines.remove(begin, end - begin + 1);
    return lines;
}

QStringList withClassRule(const QStringList& htaccess, const QString& className,
                          const QString& userFile) {
    const QStringList block{kRuleBegin,
                            QStringLiteral("AuthType Basic"),
                            QStringLiteral("AuthName ") +
                                quotedValue(QStringLiteral("Classe ") + className),
                            QStringLiteral("AuthUserFile ") + quotedValue(userFile),
                            QStringLiteral("Require valid-user"),
                            QStringLiteral("Options -Indexes"),
                            kRuleEnd};
    QStringList lines = htaccess;
    // Taken before the removal, which loses the position.
    const qsizetype at = ruleBounds(lines).first;
    lines = withoutClassRule(lines);
    const qsizetype where = at >= 0 ? qMin(at, lines.size()) : lines.size();
    for (qsizetype i = 0; i < block.size(); ++i)
        lines.insert(where + i, block[i]);
    return lines;
}

QStringList withClassUser(const QStringList& htpasswd, const QString& hash) {
    QStringList lines;
    // The colon keeps a user such as "classe2" from matching.
    for (const QString& line : htpasswd)
        if (!line.startsWith(kClassCodeUser + QLatin1Char(':')) && !line.trimmed().isEmpty())
            lines << line;
    lines.prepend(kClassCodeUser + QLatin1Char(':') + hash);
    return lines;
}

} // namespace orvane
