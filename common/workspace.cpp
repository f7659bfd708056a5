/*
 * Builds the folder paths and names of classes and pupils, on the local disk and on the web space,
 * by joining their parts. Local paths grow from workspaceRoot through classFolder and pupilsFolder
 * to pupilFolder, each adding one level and its closing "/". Remote paths reuse classFolderName
 * behind a fixed prefix. The path builders check nothing; remotePupilFolderProblem takes a
 * finished remote path apart again and checks its names.
 */
#include "common/workspace.h"

#include "common/folding.h"
#include "common/htmltext.h"

#include <QDir>

namespace orvane {

QString workspaceRoot() {
    QString root = QDir::currentPath();
    // The callers add their own "/": "C:/" becomes "C:", which then gives "C:/reserve/". A lone
    // "/" is kept.
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString reserveFolder() {
    return workspaceRoot() + QStringLiteral("/reserve/");
}

QString classFolderName(const QString& town, const QString& school, const QString& classe) {
    return town + QLatin1Char('_') + school + QLatin1Char('_') + classe;
}

QString classFolder(const QString& town, const QString& school, const QString& classe) {
    return workspaceRoot() + QLatin1Char('/') + classFolderName(town, school, classe) +
           QLatin1Char('/');
}

QString pupilsFolder(const QString& town, const QString& school, const QString& classe) {
    return classFolder(town, school, classe) + QStringLiteral("lecteurs/");
}

QString pupilIdentity(const QString& nom, const QString& prenom, const QString& mail) {
    return nom + QLatin1Char('_') + prenom + QLatin1Char('_') + mail;
}

IdentityParts splitIdentity(const QString& identity) {
    IdentityParts p;
    const qsizetype first = identity.indexOf(QLatin1Char('_'));
    if (first >= 0)
        p.nom = identity.left(first);
    // When no "_" is found, first is -1 and the rest starts at 0, the whole text.
    // "DUPONT_ANNE_a_b" gives DUPONT, ANNE and "a_b".
    const QString rest = identity.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char('_'));
    if (second >= 0)
        p.prenom = rest.left(second);
    p.mail = rest.mid(second + 1);
    return p;
}

QString pupilFolder(const QString& pupilsFolderPath, const QString& identity) {
    return pupilsFolderPath + identity + QLatin1Char('/');
}

QString remoteClassFolder(const QString& town, const QString& school, const QString& classe) {
    return QStringLiteral("../Quenela_") + classFolderName(town, school, classe) + QLatin1Char('/');
}

QString remotePupilFolder(const QString& town, const QString& school, const QString& classe,
                          const QString& identity) {
    // Only the identity is folded here; the class folder name goes in as given. The remote pupil
    // folder can therefore be named differently from the local one.
    return remoteClassFolder(town, school, classe) + EnleveAccentsCaseOfDoubles(identity) +
           QLatin1Char('/');
}

QString remotePupilFolderProblem(const QString& remoteFolder) {
    const QString prefix = QStringLiteral("../Quenela_");
    // %2 is either a full stop or " : " and the reason. Both values go in with one arg() call, so
    // a "%2" inside the folder name stays plain text.
    const QString cause = QStringLiteral(
        "Le dossier de l'élève sur l'espace web (« %1 ») n'est pas valide%2 Choisissez l'élève "
        "dans la liste ou enregistrez-le, puis recommencez.");
    if (!remoteFolder.startsWith(prefix) || !remoteFolder.endsWith(QLatin1Char('/')))
        return cause.arg(remoteFolder, QStringLiteral("."));
    // Cuts the leading "../" and the final "/", four characters in all, since ".." and an empty
    // last part are not names to check. "../Quenela_A_B_C/X/" leaves "Quenela_A_B_C" and "X"; one
    // more "/" makes three parts and is refused.
    const QStringList parts = remoteFolder.mid(3, remoteFolder.size() - 4).split(QLatin1Char('/'));
    if (parts.size() != 2)
        return cause.arg(remoteFolder, QStringLiteral("."));
    for (const QString& part : parts) {
        const QString refusal = checkFolderName(part, QStringLiteral("« dossier distant »"));
        if (!refusal.isEmpty())
            return cause.arg(remoteFolder, QStringLiteral(" : ") + refusal);
    }
    return QString();
}

QString publicClassAddress(const QString& baseUrl, const QString& town, const QString& school,
                           const QString& classe) {
    // baseUrl must come without a final "/", the form checkedPublicAddress returns.
    return baseUrl + QStringLiteral("/Quenela_") +
           urlPathSegment(classFolderName(town, school, classe)) + QLatin1Char('/');
}

} // namespace orvane
