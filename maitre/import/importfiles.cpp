/*
 * Turns what the import form holds, an identity, a title, a logo and lines of text, into names and
 * files of the pupil folder. A save goes from titleNames, which derives every path, through
 * stageTextFiles, which writes hidden work files, to the commit in saveTextFiles, and only then
 * does the card leave the stock. The table of contents list on disk is the shared state:
 * tableOfContents rebuilds it with the new entry last, and savedTexts reads it backwards to give
 * the newest first.
 */
#include "maitre/import/importfiles.h"

#include "maitre/import/stagedfiles.h"

#include "common/htmltext.h"
#include "common/reservednames.h"
#include "common/textfile.h"
#include "common/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

const QString kHtmlSuffix = QStringLiteral(".html");
const QString kMsgTitleSeparator =
    QStringLiteral("Un titre ne peut contenir ni « / » ni « \\ » : choisissez-en un autre.");
const QString kMsgTitleElsewhere = QStringLiteral(
    "Un texte s'enregistre dans le dossier de l'élève : choisissez son titre sans changer de "
    "dossier.");

// Takes the part before the next "_" out of `rest`; with no "_" the part is
// empty and `rest` stays whole.
QString takeField(QString& rest, int maxLength) {
    // The whole field leaves `rest` even when it is too long: a name of 35 characters is cut to
    // 30, and its last 5 are dropped rather than pushed into the next field.
    const qsizetype at = rest.indexOf(QLatin1Char('_'));
    if (at < 0)
        return QString();
    const QString part = rest.left(at);
    rest = rest.mid(at + 1);
    return part.left(maxLength);
}

// canonicalFilePath resolves links but is empty for a path that does not exist, so such a path is
// only made absolute and cleaned as text.
QString cleanAbsolute(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The reserve templates the pupil folder lacks, staged to be put in place
// with the rest of the save.
void stageMissingTemplates(StagedFiles& staged, const QString& pupilFolder,
                           const QString& reserve) {
    // stage() runs the writer before it returns, so the lambdas may capture `name` and `reserve`
    // by reference. A template the pupil folder already has is left alone, which keeps a pupil's
    // own version.
    for (const QString& name : {kHeadName, kFootName, kStyleSheetName})
        if (!QFileInfo::exists(pupilFolder + name))
            staged.stage(pupilFolder + name,
                         [&](const QString& path) { copyTemplateText(reserve + name, path); });
    // The background is copied as bytes, apart from the three templates above that are copied as
    // text.
    if (!QFileInfo::exists(pupilFolder + kBackgroundName))
        staged.stage(pupilFolder + kBackgroundName, [&](const QString& path) {
            copyTemplateBytes(reserve + kBackgroundName, path);
        });
}

} // namespace

// "A_B_C_d@e" gives nom A, prenom B, classe C and mail d@e. In "A_B_d@e" no "_" is left after the
// prenom, so the class is copied from the rest without consuming it, and the same d@e then fills
// the mail too; FormCreate replaces the class with the one from the pupil context.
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

// For "/p/loup.html" the folder part is "/p/" and the title "loup". Only the file name goes
// through safeFileName; the folder is kept exactly as the dialog gave it. The page, text and logo
// share one base name, so replacing a text replaces all three.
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

// No list file yet means no card has been used. The comparison is on whole lines, so the path
// asked about must be spelled as stageTextFiles recorded it in `text.card`.
bool isUsedImage(const QString& usedImagesPath, const QString& imagePath) {
    if (!QFileInfo::exists(usedImagesPath))
        return false;
    return readLines(usedImagesPath).contains(imagePath);
}

// A null `shownName`, the default, falls back to the page name; an empty string that is not null
// is shown as empty. Addresses are percent-encoded and the visible text is HTML-escaped, because
// the same title may need both forms.
QString tocEntryLine(const QString& imageName, const QString& pageName, const QString& shownName) {
    return QStringLiteral("<img src=\" ") + urlPathSegment(imageName) +
           QStringLiteral("\"  width=\"70\" height= \"70\"><a href=\"") + urlPathSegment(pageName) +
           QStringLiteral("\"> ") + escapeHtmlText(shownName.isNull() ? pageName : shownName) +
           QStringLiteral("</a><br>");
}

QString tocShownName(const TitleNames& names) {
    return names.title;
}

// An entry may hold the page name plain, with numeric references or percent-encoded, depending on
// when it was written. All three are compared whole, so saving "loup.html" again does not drop
// "loup2.html".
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

// Dropping the old entry before adding the new one moves a text saved again to the end of the
// list, hence to the top of the page. With entries A, B and C, saving A again gives the list B, C,
// A and the page A, C, B.
TableOfContents tableOfContents(const QString& pupilFolder, const QString& entry,
                                const QString& pageName, const QStringList& head,
                                const QStringList& foot) {
    const QString listPath = pupilFolder + kTocListName;
    TableOfContents toc;
    if (QFileInfo::exists(listPath))
        toc.working = tocWithout(readLines(listPath), pageName);
    // Blank lines are left out of the list file only; the working list and the page keep them.
    for (const QString& line : std::as_const(toc.working))
        if (!line.isEmpty())
            toc.list.append(line);
    toc.list.append(entry);
    toc.working.append(entry);

    toc.page = head;
    for (auto it = toc.working.crbegin(); it != toc.working.crend(); ++it)
        toc.page.append(*it);
    toc.page.append(foot);
    return toc;
}

QStringList writeTableOfContents(const QString& pupilFolder, const QString& entry,
                                 const QString& pageName) {
    // Everything is read before the first write, since the list file is both an input and an
    // output here.
    const TableOfContents toc =
        tableOfContents(pupilFolder, entry, pageName, readLines(pupilFolder + kHeadName),
                        readLines(pupilFolder + kFootName));
    writeHtmlLines(pupilFolder + kTocListName, toc.list);
    writeHtmlLines(pupilFolder + kTocPageName, toc.page);
    return toc.working;
}

// The list is read from its end because each save appends its entry there. A missing page is
// skipped without touching the list, so its entry shows again if the file comes back.
QList<SavedText> savedTexts(const QString& pupilFolder) {
    QList<SavedText> texts;
    const QStringList lines = readLinesIfExists(pupilFolder + kTocListName);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString name = tocLinkPage(*it);
        // A file of the pupil folder only, whatever a hand-edited list says.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            name == QLatin1String(".."))
            continue;
        const QString page = pupilFolder + name;
        if (!QFileInfo(page).isFile())
            continue;
        texts.append({tocEntryTitle(*it), page});
    }
    return texts;
}

// The base name is tested without its suffix, the same form that titleRefusal tests, so a name
// offered here is not then refused as reserved.
QStringList titleDialogNames(const QString& pupilFolder) {
    QStringList names;
    for (const SavedText& text : savedTexts(pupilFolder)) {
        const QFileInfo page(text.pagePath);
        if (!isReservedTitle(page.completeBaseName()))
            names.append(page.fileName());
    }
    return names;
}

QString titleRefusal(const QString& pupilFolder, const QString& answer) {
    // When the answer lies under the pupil folder, all that follows the folder is kept:
    // "/p/a/b.html" gives "a/b.html" and is refused for its separator. Taking the file name alone
    // would hide the "a/".
    const QString typed = answer.startsWith(pupilFolder) ? answer.mid(pupilFolder.size())
                                                         : QFileInfo(answer).fileName();
    if (typed.contains(QLatin1Char('/')) || typed.contains(QLatin1Char('\\')))
        return kMsgTitleSeparator;
    // The same folder can be spelled in another way, through a link for instance, so a failed
    // prefix test is settled by isInFolder on resolved paths.
    if (!answer.startsWith(pupilFolder) && !isInFolder(answer, pupilFolder))
        return kMsgTitleElsewhere;
    if (isReservedTitle(titleNames(answer).title))
        return kMsgReservedTitle;
    return QString();
}

// The staging order is also the order of the commit, and the used-images line must stay last.
// Nothing here changes a target.
QStringList stageTextFiles(StagedFiles& staged, const TextToSave& text, const QStringList& plain,
                           const QStringList& shown) {
    const QString& folder = text.pupilFolder;
    const TitleNames& names = text.names;
    staged.stage(names.textPath, [&](const QString& path) { writeLines(path, plain); });

    const QString reserve = reserveFolder();
    stageMissingTemplates(staged, folder, reserve);
    // The templates as the pupil folder will hold them once the save is in place.
    const auto templateLines = [&](const QString& name) {
        // Templates staged just above are still under their hidden names, so a missing one has to
        // be read from the reserve, the source of its copy.
        return readLines((QFileInfo::exists(folder + name) ? folder : reserve) + name);
    };
    const QStringList head = templateLines(kHeadName);
    const QStringList foot = templateLines(kFootName);
    staged.stage(names.pagePath, [&](const QString& path) {
        writeHtmlLines(path, buildTextPage(head, urlPathSegment(names.NomImage), shown, foot));
    });
    staged.stage(names.logoPath, [&](const QString& path) { copyTemplateBytes(text.card, path); });

    const TableOfContents toc =
        tableOfContents(folder, tocEntryLine(names.NomImage, names.NomFichier, tocShownName(names)),
                        names.NomFichier, head, foot);
    for (const auto& [name, lines] :
         {std::pair{kTocListName, &toc.list}, {kTocPageName, &toc.page}})
        staged.stage(folder + name, [&](const QString& path) { writeHtmlLines(path, *lines); });

    // The card is used only once everything else is written: its line goes
    // in last, and it leaves the stock after that.
    staged.stage(folder + kUsedImagesName, [&](const QString& path) {
        // The work file replaces the whole list at commit, so the older lines are copied into it
        // before the new card is added.
        if (QFileInfo::exists(folder + kUsedImagesName))
            copyTemplateBytes(folder + kUsedImagesName, path);
        appendLines(path, {text.card});
    });
    return toc.working;
}

// The two versions start from the same kept lines: `plain` is reduced to the code page, `shown` is
// escaped for the page. If staging or the commit throws, the removal of the card is not reached
// and the StagedFiles destructor clears the work files.
QStringList saveTextFiles(const TextToSave& text) {
    StagedFiles staged(text.pupilFolder);
    const QStringList kept = keptTextLines(text.lines);
    QStringList plain;
    for (const QString& line : kept)
        plain.append(plainAnsiText(line));
    // The page shows the text as pasted: "<", ">" and "&" become references.
    QStringList shown;
    for (const QString& line : kept)
        shown.append(escapeHtmlText(line));
    const QStringList working = stageTextFiles(staged, text, plain, shown);
    staged.commit();
    // A picture taken from elsewhere stays where it is.
    if (isInFolder(text.card, text.cardsFolder))
        QFile::remove(text.card);
    return working;
}

void copyMissingTemplates(const QString& pupilFolder, const QString& reserve) {
    StagedFiles staged(pupilFolder);
    stageMissingTemplates(staged, pupilFolder, reserve);
    staged.commit();
}

// Text is walked by code point, so a character stored as two UTF-16 units is handled once. An "ő"
// missing from the code page decomposes into "o" and an accent mark; the mark is dropped and "o"
// stays. When no part can be kept, one "?" stands for the whole character.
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

// Only the direct parent counts: "/a/b/c.jpg" is not in "/a/", because "/a/b" is compared with
// "/a".
bool isInFolder(const QString& path, const QString& folder) {
    return cleanAbsolute(QFileInfo(path).absolutePath()) == cleanAbsolute(folder);
}

} // namespace orvane
