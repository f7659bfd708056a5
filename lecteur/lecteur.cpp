/*
 * Holds the reader's rules for addresses, names and files, apart from its windows. A typed base
 * address is normalised, then extended to a prefix from which the class and pupil addresses are
 * built with folded, encoded names. classifyAddress() goes the other way and recovers the pupil
 * from an address the view shows, so the builders and it must agree on the folder order. The
 * remaining functions decide which names may be recorded and find the settings, record files and
 * speech page.
 */
#include "lecteur/lecteur.h"

#include "common/folding.h"
#include "common/htmltext.h"
#include "common/publicaddress.h"
#include "common/workspace.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace orvane::reader {

// QSettings cannot be copied; returning it directly builds it in the caller. Separate objects on
// the same names share their values within the program.
QSettings readerSettings() {
    // Named explicitly so that a school can deploy the file whatever the
    // program's own application name is.
    return QSettings(QStringLiteral("Orvane"), QStringLiteral("Orvane_Lecteur"));
}

namespace {

const QString kBaseUrlKey = QStringLiteral("publication/adresse_publique");
const QString kTocPage = QStringLiteral("_Tablematieres.html");
const QString kIndexPage = QStringLiteral("/index.html");

} // namespace

QString readBaseUrlSetting() {
    return readerSettings().value(kBaseUrlKey).toString().trimmed();
}

void writeBaseUrlSetting(const QString& baseUrl) {
    QSettings settings = readerSettings();
    settings.setValue(kBaseUrlKey, baseUrl);
    settings.sync();
}

// Returns an empty string on failure, with the reason in error unless that is null.
QString normaliseBaseUrl(const QString& typed, QString* error) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("L'adresse de l'espace web est vide.");
        return QString();
    }
    // Strict mode refuses a malformed address where the default mode would try to repair it.
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || orvane::checkedPublicAddress(text).isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment()) {
        if (error)
            *error = QStringLiteral("L'adresse de l'espace web doit commencer par http:// ou "
                                    "https:// suivi du nom du serveur, par exemple "
                                    "http://ecole.example.fr");
        return QString();
    }
    // The web view drops a default port; addresses are compared as it shows them.
    if ((scheme == QLatin1String("http") && url.port() == 80) ||
        (scheme == QLatin1String("https") && url.port() == 443))
        url.setPort(-1);
    QString kept = url.toString();
    // webSpacePrefix() adds its own slash, so a final one would double it and no address shown
    // would match. The host is not empty here, so the loop ends there at the latest and never eats
    // into the scheme's slashes.
    while (kept.endsWith(QLatin1Char('/')))
        kept.chop(1);
    return kept;
}

QString webSpacePrefix(const QString& baseUrl) {
    // Stops in the middle of a folder name: the class folder's name follows directly.
    // ClassCodeAsker::classKey() looks for the same beginning and has to change with it.
    return baseUrl + QStringLiteral("/Quenela_");
}

QString placeFieldText(const QString& typed) {
    return orvane::foldPlaceName(typed);
}

QString schoolFieldText(const QString& typed) {
    return orvane::foldSchoolName(typed);
}

QString classIndexAddress(const QString& prefix, const QString& town, const QString& school,
                          const QString& classe) {
    return prefix +
           orvane::urlPathSegment(orvane::classFolderName(orvane::foldPlaceName(town),
                                                          orvane::foldSchoolName(school),
                                                          orvane::foldPlaceName(classe))) +
           kIndexPage;
}

QString pupilTocAddress(const QString& prefix, const QString& town, const QString& school,
                        const QString& classe, const QString& nom, const QString& prenom,
                        const QString& mail) {
    // Class folder, pupil folder, then the contents page: classifyAddress() relies on this order.
    // Each folder is encoded as one segment of the path.
    return prefix +
           orvane::urlPathSegment(orvane::classFolderName(orvane::foldPlaceName(town),
                                                          orvane::foldSchoolName(school),
                                                          orvane::foldPlaceName(classe))) +
           QLatin1Char('/') + orvane::urlPathSegment(orvane::pupilIdentity(nom, prenom, mail)) +
           QLatin1Char('/') + kTocPage;
}

Pupil splitIdentity(const QString& identity) {
    // The namespace is needed: without it the name would mean this very function.
    const orvane::IdentityParts parts = orvane::splitIdentity(identity);
    return {parts.nom, parts.prenom, parts.mail};
}

bool recordablePupil(const Pupil& pupil) {
    // A name is accepted only if folding leaves it unchanged, so what is recorded is already in
    // the form used for addresses. The mail is not folded, only checked as a folder name.
    for (const QString& name : {pupil.nom, pupil.prenom})
        if (orvane::foldPersonName(name) != name)
            return false;
    // Empty parts are let through; for the others, an empty answer from checkFolderName() means
    // accepted.
    for (const QString& name : {pupil.nom, pupil.prenom, pupil.mail})
        if (!name.isEmpty() && !orvane::checkFolderName(name, QString()).isEmpty())
            return false;
    return true;
}

bool recordableClass(const QString& town, const QString& school, const QString& classe) {
    // Unlike the pupil's parts, empty ones are not skipped here but left to checkFolderName().
    return orvane::foldPlaceName(town) == town && orvane::foldSchoolName(school) == school &&
           orvane::foldPlaceName(classe) == classe &&
           orvane::checkFolderName(town, QString()).isEmpty() &&
           orvane::checkFolderName(school, QString()).isEmpty() &&
           orvane::checkFolderName(classe, QString()).isEmpty();
}

AddressMatch classifyAddress(const QString& address, const QString& prefix) {
    AddressMatch match;
    // Only addresses of the web space itself: one that merely quotes it (in a
    // query, say) must not overwrite the records.
    if (prefix.isEmpty() || !address.startsWith(prefix))
        return match;
    if (address.contains(kTocPage)) {
        QString rest = address.mid(prefix.size());
        // With "C/P/_Tablematieres.html" after the prefix, this leaves "P/_Tablematieres.html" and
        // the identity is "P". With "C/_Tablematieres.html" no slash is left, end is -1 and
        // pupilToc stays false.
        rest = rest.mid(rest.indexOf(QLatin1Char('/')) + 1); // drop the class folder
        const qsizetype end = rest.indexOf(QLatin1Char('/'));
        // Links percent-encode the folder name; the records hold it plain.
        const QString identity =
            end < 0 ? QString() : QUrl::fromPercentEncoding(rest.left(end).toUtf8());
        // Without a pupil folder there is no pupil to remember; keep the old one.
        if (!identity.isEmpty()) {
            match.pupilToc = true;
            match.pupil = splitIdentity(identity);
        }
    }
    // Independent of the pupil's part: an address without a pupil can still be a class index.
    match.classIndex = address.contains(kIndexPage);
    return match;
}

QString ecolePath() {
    return orvane::workspaceRoot() + QStringLiteral("/ecole.txt");
}
QString lecteurPath() {
    return orvane::workspaceRoot() + QStringLiteral("/lecteur.txt");
}

QString findTtsPage(const QString& dataFolder, const QString& programFolder) {
    // The data folder comes first, so a page placed there wins over the program's own.
    for (const QString& folder : {dataFolder, programFolder}) {
        const QString path = folder + QStringLiteral("/TTSReader.html");
        // An empty folder would make the path point at the root of the file system, hence the
        // test.
        if (!folder.isEmpty() && QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    }
    return QString();
}

int trackedSize(int screenSize, int value, int capPercent) {
    // Multiplied before dividing, since value / 100 alone would be 0 below 100. Fractions are cut:
    // 1366 at 33 gives 450.
    const int size = screenSize * value / 100;
    const int cap = screenSize * capPercent / 100;
    // Only an upper limit: on 1920 with value 80 and cap 60, 1536 is reduced to 1152, while a zero
    // or negative size passes unchanged.
    return size > cap ? cap : size;
}

} // namespace orvane::reader
