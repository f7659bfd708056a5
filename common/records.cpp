/*
 * Keeps two small text files through the line helpers of textfile: a record of three lines and a
 * pupil register with one line per pupil. Reading a record does not check what its lines hold, so
 * they must pass classRecordProblem before they go into a folder path.
 */
#include "common/records.h"

#include "common/folding.h"
#include "common/textfile.h"

namespace orvane {

ThreeLineRecord readThreeLineRecord(const QString& path) {
    const QStringList lines = readLines(path);
    return {lineAt(lines, 1), lineAt(lines, 2), lineAt(lines, 3)};
}

void writeThreeLineRecord(const QString& path, const QString& l1, const QString& l2,
                          const QString& l3) {
    writeLines(path, {l1, l2, l3});
}

QString classRecordProblem(const ThreeLineRecord& record) {
    const std::pair<const QString*, const char*> lines[] = {
        {&record.line1, "« Ville » (ligne 1 de ecole.txt)"},
        {&record.line2, "« Ecole » (ligne 2 de ecole.txt)"},
        {&record.line3, "« Classe » (ligne 3 de ecole.txt)"}};
    // The first refused line gives the message; the lines after it are not looked at.
    for (const auto& [line, what] : lines) {
        if (line->isEmpty())
            continue;
        const QString refusal = checkFolderName(*line, QString::fromUtf8(what));
        if (!refusal.isEmpty())
            return refusal + QStringLiteral(" Le fichier ecole.txt est ignoré : indiquez à "
                                            "nouveau la ville, l'école et la classe.");
    }
    return QString();
}

void appendPupilRegister(const QString& pupilsFolder, const QString& nom, const QString& prenom,
                         const QString& classe, const QString& mail) {
    // No separator is added here, so pupilsFolder must end with "/".
    const QString path = pupilsFolder + QStringLiteral("ListeLecteurs.txt");
    // The whole line is compared below, so the same pupil with another mail gets a second line.
    const QString line =
        nom + QLatin1Char(';') + prenom + QLatin1Char(';') + classe + QLatin1Char(';') + mail;
    // A registration that failed after this step (the class index upload) is
    // pressed again: its line is there already.
    if (!readLinesIfExists(path).contains(line))
        appendLines(path, {line});
}

} // namespace orvane
