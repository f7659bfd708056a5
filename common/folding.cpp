#include "common/folding.h"

#include "common/textfile.h"

namespace orvane {

namespace {

// Replacement of one character, or nullptr when it is copied unchanged.
const char* foldOf(char16_t c) {
    if (c == 0x20)
        return "_";
    if (c >= 0xC0 && c <= 0xC5)
        return "A";
    if (c >= 0xC8 && c <= 0xCB)
        return "E";
    if (c >= 0xCC && c <= 0xCF)
        return "I";
    if ((c >= 0xD2 && c <= 0xD6) || c == 0xD8)
        return "O";
    if (c >= 0xD9 && c <= 0xDC)
        return "U";
    if (c >= 0xE0 && c <= 0xE5)
        return "a";
    if (c >= 0xE8 && c <= 0xEB)
        return "e";
    if (c >= 0xEC && c <= 0xEF)
        return "i";
    if ((c >= 0xF2 && c <= 0xF6) || c == 0xF8)
        return "o";
    if (c >= 0xF9 && c <= 0xFC)
        return "u";
    switch (c) {
    case 0xC6:
        return "AE";
    case 0xC7:
        return "C";
    case 0xD0:
        return "D";
    case 0xD1:
        return "N";
    case 0xDD:
        return "Y";
    case 0xE6:
        return "ae";
    case 0xE7:
        return "c";
    case 0xF0:
        return "d";
    case 0xF1:
        return "n";
    case 0xFD:
    case 0xFF:
        return "y";
    case 0x152:
        return "OE";
    case 0x153:
        return "oe";
    case 0x160:
        return "S";
    case 0x161:
        return "s";
    case 0x178:
        return "Y";
    case 0x17E:
        return "z";
    default:
        return nullptr;
    }
}

} // namespace

QString EnleveAccentsCaseOfDoubles(const QString& s) {
    QString out;
    out.reserve(s.size() + 4);
    for (QChar ch : s) {
        if (const char* r = foldOf(ch.unicode()))
            out += QLatin1String(r);
        else
            out += ch;
    }
    return out;
}

QString upperAscii(const QString& s) {
    QString out = s;
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        if (c >= u'a' && c <= u'z')
            ch = QChar(c - 32);
    }
    return out;
}

QString foldPlaceName(const QString& s) {
    return upperAscii(EnleveAccentsCaseOfDoubles(upperAscii(s)));
}

QString foldSchoolName(const QString& s) {
    static const QString word = QStringLiteral("ECOLE_");
    QString folded = foldPlaceName(s);
    // Each leading "ECOLE_" goes, so that a second pass finds nothing more to
    // drop; a name that would become empty keeps its word.
    while (folded.startsWith(word)) {
        qsizetype from = word.size();
        while (from < folded.size() && folded.at(from) == QLatin1Char('_'))
            ++from;
        if (from == folded.size())
            break;
        folded = folded.mid(from);
    }
    return folded;
}

QString foldPersonName(const QString& s) {
    return EnleveAccentsCaseOfDoubles(s);
}

namespace {

QString codePoint(char32_t c) {
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// Invisible characters that change how the text around them reads: line
// ends and other controls, direction marks and overrides, zero-width joiners.
bool isInvisibleControl(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

} // namespace

QString checkFolderName(const QString& folded, const QString& what) {
    if (folded.isEmpty())
        return QStringLiteral("Le champ %1 est vide.").arg(what);
    if (folded == QLatin1String(".") || folded == QLatin1String(".."))
        return QStringLiteral("Le champ %1 ne peut pas être « %2 ».").arg(what, folded);
    // Path and wildcard characters; "#" and "%" break the web addresses, ";"
    // separates the fields of the pupil register.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|#%;");
    for (const char32_t c : folded.toUcs4()) {
        if (isInvisibleControl(c))
            return QStringLiteral("Le champ %1 contient un caractère invisible de contrôle (%2), "
                                  "interdit dans un nom de dossier : effacez-le et retapez le "
                                  "texte.")
                .arg(what, codePoint(c));
        const QString shown = QString::fromUcs4(&c, 1);
        if (c < 0x80 && forbidden.contains(shown))
            return QStringLiteral("Le champ %1 contient le caractère « %2 », interdit dans un nom "
                                  "de dossier (/ \\ : * ? \" < > | # % ;).")
                .arg(what, shown);
        if (!isAnsiEncodable(c))
            return QStringLiteral("Le champ %1 contient le caractère « %2 » (%3), que les "
                                  "fichiers d'Orvane ne peuvent pas enregistrer : remplacez-le "
                                  "par une lettre sans accent.")
                .arg(what, shown, codePoint(c));
    }
    // Hidden names are the program's own (registration markers, temporary
    // uploads): no pupil, class or school folder may take one.
    if (folded.startsWith(QLatin1Char('.')))
        return QStringLiteral("Le champ %1 ne peut pas commencer par un point.").arg(what);
    return QString();
}

} // namespace orvane
