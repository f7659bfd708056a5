#include "importfiles.h"

#include "htmltext.h"
#include "textfile.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

namespace {

const QString kHtmlSuffix = QStringLiteral(".html");
const QString kLinkStart = QStringLiteral("<a href=\"");

// Takes the part before the next "_" out of `rest`; with no "_" the part is
// empty and `rest` stays whole.
QString takeField(QString& rest, int maxLength) {
    const qsizetype at = rest.indexOf(QLatin1Char('_'));
    if (at < 0)
        return QString();
    const QString part = rest.left(at);
    rest = rest.mid(at + 1);
    return part.left(maxLength);
}

QString cleanAbsolute(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

TEleve splitEleve(const QString& identity) {
    TEleve eleve;
    QString rest = identity;
    eleve.nom = takeField(rest, TEleve::kNom);
    eleve.prenom = takeField(rest, TEleve::kPrenom);
    eleve.classe = rest.contains(QLatin1Char('_')) ? takeField(rest, TEleve::kClasse)
                                                   : rest.left(TEleve::kClasse);
    if (rest.contains(QLatin1Char('@'))) {
        eleve.mail = rest.left(TEleve::kMail);
        eleve.hasMail = true;
    }
    return eleve;
}

TitleNames titleNames(const QString& dialogAnswer) {
    TitleNames names;
    const QString typed = QFileInfo(dialogAnswer).fileName();
    const QString folder = dialogAnswer.left(dialogAnswer.size() - typed.size());
    names.title = typed.endsWith(kHtmlSuffix) ? typed.chopped(kHtmlSuffix.size()) : typed;
    const QString base = folder + safeFileName(names.title);
    names.pagePath = base + kHtmlSuffix;
    names.textPath = base + QStringLiteral(".txt");
    names.logoPath = base + QStringLiteral(".jpg");
    names.NomFichier = QFileInfo(names.pagePath).fileName();
    names.NomImage = QFileInfo(names.logoPath).fileName();
    return names;
}

bool isUsedImage(const QString& usedImagesPath, const QString& imagePath) {
    if (!QFileInfo::exists(usedImagesPath))
        return false;
    return readLines(usedImagesPath).contains(imagePath);
}

QString tocEntryLine(const QString& imageName, const QString& pageName, const QString& shownName) {
    return QStringLiteral("<img src=\" ") + urlPathSegment(imageName) +
           QStringLiteral("\"  width=\"70\" height= \"70\"><a href=\"") + urlPathSegment(pageName) +
           QStringLiteral("\"> ") + escapeHtmlText(shownName.isNull() ? pageName : shownName) +
           QStringLiteral("</a><br>");
}

QString tocShownName(const TitleNames& names) {
    return names.title + kHtmlSuffix;
}

QString tocLinkTarget(const QString& line) {
    const qsizetype start = line.indexOf(kLinkStart);
    if (start < 0)
        return QString();
    const qsizetype from = start + kLinkStart.size();
    const qsizetype end = line.indexOf(QLatin1Char('"'), from);
    return end < 0 ? line.mid(from) : line.mid(from, end - from);
}

QStringList tocWithout(const QStringList& lines, const QString& pageName) {
    // The list is written with numeric references, so a name outside the code
    // page is read back in that form.
    const QString stored = toHtmlAnsiSafe(pageName);
    const QString encoded = urlPathSegment(pageName);
    QStringList kept;
    for (const QString& line : lines) {
        const QString target = tocLinkTarget(line);
        if (target.isEmpty() || (target != pageName && target != stored && target != encoded))
            kept.append(line);
    }
    return kept;
}

QStringList writeTableOfContents(const QString& pupilFolder, const QString& entry,
                                 const QString& pageName) {
    const QString listPath = pupilFolder + kTocListName;
    QStringList working;
    if (QFileInfo::exists(listPath))
        working = tocWithout(readLines(listPath), pageName);

    QStringList list;
    for (const QString& line : working)
        if (!line.isEmpty())
            list.append(line);
    list.append(entry);
    writeHtmlLines(listPath, list);
    working.append(entry);

    QStringList page = readLines(pupilFolder + kHeadName);
    for (auto it = working.crbegin(); it != working.crend(); ++it)
        page.append(*it);
    page.append(readLines(pupilFolder + kFootName));
    writeHtmlLines(pupilFolder + kTocPageName, page);
    return working;
}

void copyMissingTemplates(const QString& pupilFolder, const QString& reserve) {
    for (const QString& name : {kHeadName, kFootName, kStyleSheetName})
        if (!QFileInfo::exists(pupilFolder + name))
            copyTemplateText(reserve + name, pupilFolder + name);
    if (!QFileInfo::exists(pupilFolder + kBackgroundName))
        copyTemplateBytes(reserve + kBackgroundName, pupilFolder + kBackgroundName);
}

QString plainAnsiText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (char32_t cp : text.toUcs4()) {
        const QString one = QString::fromUcs4(&cp, 1);
        if (isAnsiEncodable(cp)) {
            out += one;
            continue;
        }
        QString plain;
        for (char32_t part : one.normalized(QString::NormalizationForm_KD).toUcs4())
            if (isAnsiEncodable(part) && QChar::category(part) != QChar::Mark_NonSpacing)
                plain += QString::fromUcs4(&part, 1);
        out += plain.isEmpty() ? QStringLiteral("?") : plain;
    }
    return out;
}

bool isInFolder(const QString& path, const QString& folder) {
    return cleanAbsolute(QFileInfo(path).absolutePath()) == cleanAbsolute(folder);
}

} // namespace orvane
