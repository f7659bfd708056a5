#pragma once
// Windows-1252 through the platform's converter, a character at a time, as
// the text files were written before the table-driven codec: the reference
// that the codec must agree with byte for byte (tests only).

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace codepage_reference {

inline bool encodable(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return true;
    switch (cp) {
    case 0x20AC:
    case 0x201A:
    case 0x0192:
    case 0x201E:
    case 0x2026:
    case 0x2020:
    case 0x2021:
    case 0x02C6:
    case 0x2030:
    case 0x0160:
    case 0x2039:
    case 0x0152:
    case 0x017D:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x2022:
    case 0x2013:
    case 0x2014:
    case 0x02DC:
    case 0x2122:
    case 0x0161:
    case 0x203A:
    case 0x0153:
    case 0x017E:
    case 0x0178:
        return true;
    default:
        return false;
    }
}

inline QString decode(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

inline QByteArray encode(const QString& text) {
    QString safe;
    for (char32_t cp : text.toUcs4())
        safe += encodable(cp) ? QString::fromUcs4(&cp, 1) : QStringLiteral("?");
    QStringEncoder encoder("windows-1252");
    return encoder.encode(safe);
}

inline QString htmlSafe(const QString& text) {
    QString out;
    for (char32_t cp : text.toUcs4()) {
        if (encodable(cp))
            out += QString::fromUcs4(&cp, 1);
        else
            out += QStringLiteral("&#%1;").arg(static_cast<uint>(cp));
    }
    return out;
}

} // namespace codepage_reference
