/*
 * Tells whether a title would collide with a name the system keeps, testing it as typed and again
 * in its safe form; one match is enough to refuse it.
 */
#include "common/reservednames.h"

#include "common/htmltext.h"

#include <QStringList>

namespace orvane {

namespace {

bool isReservedBase(const QString& base) {
    static const QStringList names{
        QStringLiteral("_Tablematieres"),  QStringLiteral("entete"), QStringLiteral("FinFichier"),
        QStringLiteral("ListeImages"),     QStringLiteral("fond"),   QStringLiteral("TexteAlire2"),
        QStringLiteral("TexteAlire_copie")};
    if (names.contains(base, Qt::CaseInsensitive))
        return true;
    // The list above matches whole names, so "FOND" is refused but "fondue" is not; here a start
    // or an end suffices, as in "Loup.BAK".
    return base.startsWith(QLatin1Char('.')) ||
           base.startsWith(QLatin1String("TexteAlire"), Qt::CaseInsensitive) ||
           base.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive);
}

} // namespace

bool isReservedTitle(const QString& title) {
    // The files are named after the title's safe form: both must be free.
    return isReservedBase(title) || isReservedBase(safeFileName(title));
}

} // namespace orvane
