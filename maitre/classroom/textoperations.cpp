#include "maitre/classroom/textoperations.h"

#include "common/htmltext.h"
#include "common/textfile.h"
#include "maitre/classroom/filemoves.h"
#include "maitre/import/importfiles.h"
#include "maitre/import/stagedfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace orvane {

namespace {

// The files of one text: the page first, then those it brings along.
struct TextFiles {
    QString page, text, logo, backup;
};

TextFiles textFiles(const QString& pagePath) {
    const QString base = pagePath.chopped(QStringLiteral(".html").size());
    return {pagePath, base + QStringLiteral(".txt"), base + QStringLiteral(".jpg"),
            pagePath + kBackupSuffix};
}

bool linksTo(const QString& line, const QString& pageName) {
    return !tocLinkTarget(line).isEmpty() && tocWithout({line}, pageName).isEmpty();
}

// The table-of-contents list with each entry of `pageName` replaced by
// `entry` (dropped when `entry` is null); false when none was there.
bool replaceEntry(QStringList& list, const QString& pageName, const QString& entry) {
    bool found = false;
    QStringList out;
    for (const QString& line : std::as_const(list)) {
        if (!linksTo(line, pageName)) {
            out << line;
            continue;
        }
        if (!found && !entry.isNull())
            out << entry;
        found = true;
    }
    list = out;
    return found;
}

// Stages both tables of contents from the new list: the page shows the
// entries newest first between the pupil's head and foot.
void stageTableOfContents(StagedFiles& staged, const QString& folder, const QStringList& list) {
    QStringList page = readLines(folder + kHeadName);
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (!it->isEmpty())
            page << *it;
    page << readLines(folder + kFootName);
    staged.stage(folder + kTocListName, [&](const QString& path) { writeHtmlLines(path, list); });
    staged.stage(folder + kTocPageName,
                 [page](const QString& path) { writeHtmlLines(path, page); });
}

// The page's lines with its logo line naming `imageName`.
QStringList withLogo(const QString& pagePath, const QString& imageName) {
    QStringList lines = readLines(pagePath);
    const PageLayout layout = findPageLayout(lines);
    if (layout.valid() && layout.logoLine() < lines.size())
        lines[layout.logoLine()] = logoLine(urlPathSegment(imageName));
    return lines;
}

QStringList tocList(const QString& folder, const QString& pageName) {
    const QStringList list = readLines(folder + kTocListName);
    if (std::none_of(list.cbegin(), list.cend(),
                     [&](const QString& line) { return linksTo(line, pageName); }))
        throw FileError(QStringLiteral("« %1 » n'est pas dans la table des matières de l'élève.")
                            .arg(pageName));
    return list;
}

// True when another file of the folder has that page name, letter case
// aside: the schools' disks and many web spaces ignore it.
bool pageNameTaken(const QString& folder, const QString& pageName, const QString& ownName) {
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
        return name.compare(ownName, Qt::CaseInsensitive) != 0 &&
               name.compare(pageName, Qt::CaseInsensitive) == 0;
    });
}

// Puts the staged files in place after the moves; the moves are undone when
// that fails.
void commitAfter(FileMoves& moves, StagedFiles& staged) {
    moves.run();
    try {
        staged.commit();
    } catch (const FileError&) {
        moves.undo();
        throw;
    }
}

} // namespace

QString renameText(const QString& pupilFolder, const QString& pagePath, const QString& newTitle) {
    const QString refusal = titleRefusal(pupilFolder, pupilFolder + newTitle);
    if (!refusal.isEmpty())
        throw FileError(refusal);
    const TitleNames names = titleNames(pupilFolder + newTitle);
    if (QFileInfo(names.pagePath).fileName() == QFileInfo(pagePath).fileName())
        return pagePath; // the same title: nothing to rename
    const QString oldName = QFileInfo(pagePath).fileName();
    QStringList list = tocList(pupilFolder, oldName);
    if (pageNameTaken(pupilFolder, names.NomFichier, oldName))
        throw FileError(QStringLiteral("Un texte de cet élève s'appelle déjà « %1 » : choisissez "
                                       "un autre titre.")
                            .arg(names.title));
    replaceEntry(list, oldName,
                 tocEntryLine(names.NomImage, names.NomFichier, tocShownName(names)));

    const TextFiles from = textFiles(pagePath);
    const TextFiles to = textFiles(names.pagePath);
    StagedFiles staged(pupilFolder);
    // The new page and backup, written beside the old ones first.
    staged.stage(to.page, [&](const QString& path) {
        writeHtmlLines(path, withLogo(from.page, names.NomImage));
    });
    if (QFileInfo::exists(from.backup))
        staged.stage(to.backup, [&](const QString& path) {
            writeHtmlLines(path, withLogo(from.backup, names.NomImage));
        });
    stageTableOfContents(staged, pupilFolder, list);
    FileMoves moves;
    moves.add(from.text, to.text, true);
    moves.add(from.logo, to.logo, true);
    commitAfter(moves, staged);
    // Everything is in place under the new names: the old page goes, when
    // it is another file (a disk that ignores letter case holds one).
    const QStringList present = QDir(pupilFolder).entryList(QDir::Files | QDir::Hidden);
    for (const auto& [old, now] : {std::pair{from.page, to.page}, {from.backup, to.backup}})
        if (present.contains(QFileInfo(old).fileName()) &&
            present.contains(QFileInfo(now).fileName()))
            QFile::remove(old);
    return names.pagePath;
}

QString deleteText(const QString& pupilFolder, const QString& pagePath, const QString& classFolder,
                   const QString& identity, const QDateTime& when) {
    QStringList list = tocList(pupilFolder, QFileInfo(pagePath).fileName());
    replaceEntry(list, QFileInfo(pagePath).fileName(), QString());
    const QString bin = binEntryFolder(classFolder, identity, when);
    if (!QDir().mkpath(bin))
        throw FileError(QStringLiteral("Le dossier « %1 » n'a pas pu être créé. Rien n'a été "
                                       "changé.")
                            .arg(QDir::toNativeSeparators(bin)));
    const TextFiles files = textFiles(pagePath);
    FileMoves moves;
    for (const QString& file : {files.page, files.text, files.logo, files.backup})
        moves.add(file, bin + QFileInfo(file).fileName(), file != files.page);
    StagedFiles staged(pupilFolder);
    stageTableOfContents(staged, pupilFolder, list);
    try {
        commitAfter(moves, staged);
    } catch (const FileError&) {
        QDir().rmdir(bin); // only when nothing went in
        throw;
    }
    return bin;
}

} // namespace orvane
