/*
 * Converts text to and from the forms needed in HTML pages, link addresses and file names. The
 * functions are independent and keep nothing between calls but constant tables. Escaping is not
 * repeatable: a second pass turns "&lt;" into "&amp;lt;".
 */
#include "common/htmltext.h"

#include <QHash>
#include <QRegularExpression>

#include <QUrl>

namespace orvane {

QString escapeHtmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Reads the source and writes elsewhere, so the "&" of a reference just written is not escaped
    // again. Quotes pass unchanged: the result suits element text, not attribute values.
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

QString urlPathSegment(const QString& name) {
    // "é" gives "%C3%A9", and "/" gives "%2F", so a name cannot add a path level.
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("@")));
}

QString safeFileName(const QString& name) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out = name;
    // The length is kept, but different names can meet: "a:b" and "a?b" both give "a_b".
    for (QChar& ch : out)
        if (forbidden.contains(ch))
            ch = QLatin1Char('_');
    return out;
}

QString decodeCharacterReferences(const QString& text) {
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|amp|quot|lt|gt|apos);"));
    static const QHash<QString, QChar> named{{QStringLiteral("amp"), QLatin1Char('&')},
                                             {QStringLiteral("quot"), QLatin1Char('"')},
                                             {QStringLiteral("lt"), QLatin1Char('<')},
                                             {QStringLiteral("gt"), QLatin1Char('>')},
                                             {QStringLiteral("apos"), QLatin1Char('\'')}};
    QString out;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        if (name.startsWith(QLatin1Char('#'))) {
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == 'X');
            // The pattern limits the digits, so the number cannot overflow: 9999999 still fits and
            // then fails the range test.
            const uint code = name.mid(hex ? 2 : 1).toUInt(nullptr, hex ? 16 : 10);
            const char32_t c = code <= 0x10FFFF ? char32_t(code) : U'\uFFFD';
            out += QString::fromUcs4(&c, 1);
        } else {
            out += named.value(name);
        }
        from = m.capturedEnd();
    }
    // Adds what follows the last match, or the whole text when nothing matched; "&nbsp;" stays as
    // written.
    return out + text.mid(from);
}

} // namespace orvane
