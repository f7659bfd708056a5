/*
 * Narrows a pupil's saved texts down to those whose page is a real file lying directly in the
 * pupil folder and not named like one of the program's own files.
 */
#include "maitre/registry/takeup.h"

#include "common/reservednames.h"
#include "maitre/publication/publishable.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

namespace {

const QString kPageSuffix = QStringLiteral(".html");

bool isOwnTextPage(const QFileInfo& page, const QString& pupilFolder) {
    if (page.isSymLink() || page.isShortcut() || !page.isFile())
        return false;
    const QString name = page.fileName();
    // The suffix test ignores letter case, so "Conte.HTML" passes it, and chopped() then drops the
    // same five characters to leave the title "Conte".
    if (!name.endsWith(kPageSuffix, Qt::CaseInsensitive) || isPrivateFileName(name) ||
        isReservedTitle(name.chopped(kPageSuffix.size())))
        return false;
    // The folder it really lies in, whatever the path went through.
    return QFileInfo(page.canonicalFilePath()).absolutePath() == QDir(pupilFolder).canonicalPath();
}

} // namespace

QList<SavedText> textsToTakeUp(const QString& pupilFolder) {
    QList<SavedText> texts;
    for (const SavedText& text : savedTexts(pupilFolder))
        if (isOwnTextPage(QFileInfo(text.pagePath), pupilFolder))
            texts << text;
    return texts;
}

} // namespace orvane
