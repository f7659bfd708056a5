#pragma once
// Class record (ecole.txt: town, school, class) and pupil register
// (ListeLecteurs.txt). The reader's ecole.txt and lecteur.txt share the
// three-line layout.

#include <QString>

namespace orvane {

struct ThreeLineRecord {
    QString line1;
    QString line2;
    QString line3;
};

// Missing lines read as empty strings, further lines are ignored.
// Throws FileError when the file cannot be opened.
ThreeLineRecord readThreeLineRecord(const QString& path);
void writeThreeLineRecord(const QString& path, const QString& l1, const QString& l2,
                          const QString& l3);

inline ThreeLineRecord readClassRecord(const QString& path) {
    return readThreeLineRecord(path);
}
inline void writeClassRecord(const QString& path, const QString& town, const QString& school,
                             const QString& classe) {
    writeThreeLineRecord(path, town, school, classe);
}

// Empty when every line of a class record can name a folder (an empty line
// is let through); otherwise the French message to show. A refused record
// is never used as a path.
QString classRecordProblem(const ThreeLineRecord& record);

// Appends "nom;prenom;classe;mail" to pupilsFolder + "ListeLecteurs.txt",
// unless the register holds that very line already.
void appendPupilRegister(const QString& pupilsFolder, const QString& nom, const QString& prenom,
                         const QString& classe, const QString& mail);

} // namespace orvane
