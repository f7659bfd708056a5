/*
 * Checks a web address against one pattern and gives it back in a settled form, and makes text fit
 * for a double-quoted HTML attribute.
 */
#include "common/publicaddress.h"

#include "common/htmltext.h"

#include <QRegularExpression>

namespace orvane {

QString checkedPublicAddress(const QString& text, QString* error) {
    // scheme, host (name, IPv4 or [IPv6]), port, path of unreserved
    // characters and percent-encoded bytes.
    static const QRegularExpression form(
        QStringLiteral(
            "^(https?)://"
            "([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*"
            "|\\[[0-9A-Fa-f:.]+\\])"
            "(:([0-9]{1,5}))?"
            "((/([A-Za-z0-9._~-]|%[0-9A-Fa-f]{2})*)*)$"),
        QRegularExpression::CaseInsensitiveOption);
    QString address = text.trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    const QRegularExpressionMatch m = form.match(address);
    // Group 7 holds the port's digits. Without a port, 80 merely passes the range test, for https
    // too; the pattern lets 99999 through and the range test refuses it.
    const int port = m.hasMatch() && m.hasCaptured(7) ? m.captured(7).toInt() : 80;
    if (!m.hasMatch() || port < 1 || port > 65535) {
        if (error)
            *error = QStringLiteral("L'adresse publique « %1 » n'est pas une adresse web valable : "
                                    "elle doit commencer par http:// ou https:// suivi du nom du "
                                    "serveur, par exemple http://ecole.example.fr.")
                         .arg(text.trimmed().left(200));
        return QString();
    }
    return m.captured(1).toLower() + address.mid(m.captured(1).size());
}

QString escapeHtmlAttribute(const QString& text) {
    // The quote is replaced last, so that the "&" of its own reference is not escaped again.
    return escapeHtmlText(text).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

} // namespace orvane
