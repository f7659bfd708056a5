#pragma once
// The teacher's workspace tree. The root is the current directory, read
// afresh each time a path is built. Folder paths end with a "/".

#include <QString>

namespace orvane {

QString workspaceRoot(); // no trailing separator
QString reserveFolder(); // ROOT/reserve/  (RepertoireR)
QString classFolderName(const QString& town, const QString& school, const QString& classe);
QString classFolder(const QString& town, const QString& school, const QString& classe);
QString pupilsFolder(const QString& town, const QString& school, const QString& classe);
// NOM_PRENOM_MAIL from already folded surname and first name.
QString pupilIdentity(const QString& nom, const QString& prenom, const QString& mail);
// The identity back in its parts, split at its first and second "_" (both
// programs read it so); a missing "_" leaves the parts before it empty and
// the whole rest in the last one. A folded part holding "_" cannot be told
// apart: "Le_Bris_Anne_MAIL" gives Le, Bris and Anne_MAIL.
struct IdentityParts {
    QString nom, prenom, mail;
};
IdentityParts splitIdentity(const QString& identity);
QString pupilFolder(const QString& pupilsFolder, const QString& identity);

// Web-space layout, shared with the reader.
QString remoteClassFolder(const QString& town, const QString& school, const QString& classe);
QString remotePupilFolder(const QString& town, const QString& school, const QString& classe,
                          const QString& identity);
// Empty when remoteFolder has the shape remotePupilFolder gives it,
// "../Quenela_" + class folder name + "/" + pupil folder name + "/", both
// names passing the folder-name check; otherwise the French message to show.
// Nothing is sent to, or copied beside the workspace at, a refused folder.
QString remotePupilFolderProblem(const QString& remoteFolder);
// The class folder's public address, its name percent-encoded.
QString publicClassAddress(const QString& baseUrl, const QString& town, const QString& school,
                           const QString& classe);

} // namespace orvane
