#pragma once
// Turning the names teachers type into folder names.

#include <QString>

namespace orvane {

// Removes accents, writes Æ æ Œ œ as two letters and a space as "_".
// Letter case is kept.
QString EnleveAccentsCaseOfDoubles(const QString& s);

// Upper-cases the ASCII letters a to z only; every other character is kept.
QString upperAscii(const QString& s);

// Town, school and class as folder parts: upper-cased, folded, and
// upper-cased again so that "Les Prés" gives LES_PRES everywhere (folders,
// records, remote paths and the reader's addresses).
QString foldPlaceName(const QString& s);

// The school as a folder part, the same in both programs: folded as a place
// name, then a leading word "ECOLE" is dropped ("École Les Prés" gives
// LES_PRES). "ECOLES_X" keeps its name, and so does a school named just
// "ECOLE". Folding the result again leaves it as it is.
QString foldSchoolName(const QString& s);

// Surname and first name as folder parts: folded, case kept.
QString foldPersonName(const QString& s);

// Empty when the folded name can safely be one folder name; otherwise the
// French message to show. `what` names the field ("la ville", "le nom", ...).
QString checkFolderName(const QString& folded, const QString& what);

} // namespace orvane
