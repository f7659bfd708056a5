/*
 * Rewrites typed text for three places, a page's text, a link address and a file name, each by its
 * own independent function.
 */
#include "common/htmltext.h"

#include <QUrl>

namespace orvane {

QString escapeHtmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case u'&':
            // One pass over the source, so the "&" of an added reference is not escaped again.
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
    // "a/b é" becomes "a%2Fb%20%C3%A9": the slash is encoded too, so a name cannot split into two
    // parts.
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("@")));
}

QString safeFileName(const QString& name) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out = name;
    // Replaced one for one, so the length stays; "a/b" and "a:b" both give "a_b".
    for (QChar& ch : out)
        if (forbidden.contains(ch))
            ch = QLatin1Char('_');
    return out;
}

} // namespace orvane
