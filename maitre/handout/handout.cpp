/*
 * Gives one pupil's text to others: it finds the text as it was before any marking, assigns each
 * receiver a logo, writes their files and lays out each new page by the receiver's own profile.
 * textBeforeMarking supplies the text and handoutPupils the receivers, and giveText takes both.
 * giveText prepares the files of all receivers before it commits the first, so a failure while
 * preparing leaves the folders as they were. The logos are taken out of the stock after the
 * commits, and layOutForPupil comes last because it reads the written page back.
 */
#include "maitre/handout/handout.h"

#include "common/pupilfolders.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/pagemarkings.h"
#include "maitre/import/importfiles.h"
#include "maitre/import/stagedfiles.h"
#include "maitre/marking/markingcycle.h"
#include "maitre/marking/soundmarking.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace orvane {

namespace {

const QString kBreak = QStringLiteral("<br>");

// "conte.html" gives "conte.txt"; a path with another ending gives an empty string, which callers
// take as no typed copy.
QString typedTextPath(const QString& pagePath) {
    return pagePath.endsWith(QStringLiteral(".html")) ? pagePath.chopped(5) + QStringLiteral(".txt")
                                                      : QString();
}

bool carriesMarking(const QStringList& lines, const QStringList& typed) {
    // The modes are left out, since they only tell how a word marking was made, and so are the
    // grey silent letters, which come with the sound colours.
    const PageMarkings m = pageMarkings(lines, typed);
    return m.syllableColours || m.sentenceColours || m.syllableDashes || m.silentLetters ||
           m.soundColours;
}

// The text lines of a page as buildTextPage wrote them, without their "<br>".
QStringList pageTextLines(const QStringList& lines, const PageLayout& layout) {
    QStringList shown;
    // A line of the text area that does not end with "<br>" is skipped, not kept as it is.
    for (int i = layout.firstTextLine(); i < layout.textEnd; ++i)
        if (lines[i].endsWith(kBreak))
            shown.append(lines[i].chopped(kBreak.size()));
    return shown;
}

// "&lt;", "&gt;" and "&amp;" back to the characters typed.
QString typedText(QString line) {
    // The ampersand comes last. A typed "&lt;" stands in the page as "&amp;lt;"; undoing "&amp;"
    // first would make it "&lt;" and then wrongly "<".
    line.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    line.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return line.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The names of the given text in a pupil folder: those its title gives
// when they name the same page.
TitleNames namesIn(const QString& pupilFolder, const GivenText& text) {
    // The title is tried first because it may hold characters that the page's name lacks. If it
    // leads to another file name, the page name decides, so that the file written is the one
    // pupilsWithTitle looked for.
    const TitleNames names = titleNames(pupilFolder + text.title);
    return names.NomFichier == text.pageName ? names : titleNames(pupilFolder + text.pageName);
}

} // namespace

void layOutForPupil(const QString& pupilFolder, const QString& pagePath) {
    QStringList css = loadCss(pupilFolder);
    takeStartMarkers(css);
    // The undo copy belongs to the page shown before: never this one's.
    QFile::remove(pupilFolder + kUndoPageName);
    // Read once, before any marking, so the backup and the marking both start from the same
    // unmarked lines.
    const QStringList lines = readPageLines(pagePath);
    if (backupDue(css))
        writeBackup(pagePath, lines);
    const QString kept = cssLine(css, kLineRestoreMarking);
    const PupilChoices choices = readPupilChoices(pupilFolder);
    // Looks for the marking whose keptAs text equals the line kept in the style sheet. Rows with
    // an empty keptAs are passed over, or a blank line could match them. The first match ends the
    // search.
    for (const MarkingRow& row : kMarkings) {
        if (row.keptAs.empty() || kept != formatText(row.keptAs))
            continue;
        MarkingArgument argument;
        argument.modes = choices.modes;
        argument.choice = choices.sounds;
        // A sound choice that marks nothing leaves the page plain.
        if (row.input == MarkingInput::SoundChoice && !choiceMarks(argument.choice))
            break;
        // As the editor's boxes would say: a marking the sheet records is on.
        bool otherOn = false;
        for (const MarkingRow& other : kMarkings)
            otherOn = otherOn ||
                      (undoes(row.marking, other.marking) && markingRecorded(css, other.marking));
        applyMarking(pupilFolder, pagePath, lines, row.marking, css, otherOn, argument);
        break;
    }
    // Reached on each path above, with or without a marking applied, so the sheet is saved even
    // when the page stays plain.
    SauveCSS(pupilFolder, css);
}

GivenText textBeforeMarking(const QString& pupilFolder, const QString& pagePath) {
    const QString typedPath = typedTextPath(pagePath);
    const QStringList typed = typedPath.isEmpty() ? QStringList() : readLinesIfExists(typedPath);
    // The logo names the text: an undo copy of another page is not this
    // one's. (A marking may add to the logo line after the picture.)
    const auto logoOf = [](const QStringList& lines) {
        // Found by its marker: a marked page may have no text end marker.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (isMarkerLine(lines[i], kHeadEndMarker))
                return trimmedPageLine(lines[i + 1]).section(u'>', 0, 0);
        return QString();
    };
    const QString logo = logoOf(readPageLines(pagePath));
    // Tried in this order: the undo copy, the backup, then the page itself. The first that exists,
    // has a valid layout, shows the same logo and carries no marking is used.
    for (const QString& candidate :
         {pupilFolder + kUndoPageName, pagePath + kBackupSuffix, pagePath}) {
        if (!QFileInfo::exists(candidate))
            continue;
        const QStringList lines = readPageLines(candidate);
        const PageLayout layout = findPageLayout(lines);
        if (!layout.valid() || logoOf(lines) != logo || carriesMarking(lines, typed))
            continue;
        GivenText text;
        text.pageName = QFileInfo(pagePath).fileName();
        // The title drawn from the page's path is only a fallback, replaced below when a saved
        // text has the same file name.
        text.title = tocShownName(titleNames(pagePath));
        // The title as typed ("?" and all), which the page's name may not hold.
        for (const SavedText& saved : savedTexts(pupilFolder))
            if (QFileInfo(saved.pagePath).fileName() == text.pageName)
                text.title = saved.title;
        text.shown = pageTextLines(lines, layout);
        // The plain copy is derived from the shown lines: "3 &lt; 5" becomes "3 < 5" before
        // plainAnsiText gets it, while the shown line keeps its entities.
        for (const QString& line : std::as_const(text.shown))
            text.plain.append(plainAnsiText(typedText(line)));
        return text;
    }
    throw FileError(QStringLiteral("Le texte d'avant les marquages de « %1 » est introuvable : "
                                   "ni sa copie d'annulation, ni sa copie .bak, ni la page "
                                   "sans marquage. Rien n'a été donné.")
                        .arg(QFileInfo(pagePath).completeBaseName()));
}

QString pupilsFolderOf(const QString& pupilFolder) {
    // absolutePath drops the final "/": "/classe/lea/" becomes "/classe/lea", whose path is
    // "/classe". With the slash left on, path() would return the pupil's folder itself.
    return QFileInfo(QDir(pupilFolder).absolutePath()).path() + u'/';
}

QStringList otherPupils(const QString& pupilFolder) {
    QStringList others = visiblePupilFolders(pupilsFolderOf(pupilFolder));
    others.removeAll(QDir(pupilFolder).dirName());
    return others;
}

QStringList stockCards(const QString& cardsFolder) {
    QStringList cards;
    // Sorting by name settles which card nextUnusedCard reaches first.
    const QStringList names =
        QDir(cardsFolder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        cards.append(QDir(cardsFolder).filePath(name));
    return cards;
}

QString nextUnusedCard(const QString& pupilFolder, const QStringList& cards,
                       const QStringList& taken) {
    const QString usedList = pupilFolder + kUsedImagesName;
    for (const QString& card : cards)
        if (!taken.contains(card) && !isUsedImage(usedList, card))
            return card;
    return QString();
}

QList<HandoutPupil> handoutPupils(const QString& pupilsFolder, const QStringList& identities,
                                  const QString& sharedCard, const QString& cardsFolder) {
    // The stock is only read when each pupil gets a card of their own.
    const QStringList cards = sharedCard.isEmpty() ? stockCards(cardsFolder) : QStringList();
    QStringList taken;
    QList<HandoutPupil> pupils;
    for (const QString& identity : identities) {
        HandoutPupil pupil{identity, pupilFolder(pupilsFolder, identity), sharedCard};
        if (sharedCard.isEmpty()) {
            pupil.card = nextUnusedCard(pupil.pupilFolder, cards, taken);
            // Keeps two pupils of one round from getting the same card, which no used-images list
            // shows yet. With a.jpg and b.jpg unused by three pupils, the first gets a.jpg, the
            // second b.jpg and the third an empty card, which giveText refuses.
            taken.append(pupil.card);
        }
        pupils.append(pupil);
    }
    return pupils;
}

QString shownPupilName(const QString& identity) {
    const IdentityParts parts = splitIdentity(identity);
    return parts.prenom.isEmpty() ? identity : parts.prenom + u' ' + parts.nom;
}

QStringList pupilsWithTitle(const QList<HandoutPupil>& pupils, const QString& pageName) {
    QStringList names;
    for (const HandoutPupil& pupil : pupils)
        if (QFileInfo::exists(pupil.pupilFolder + pageName))
            names.append(pupil.identity);
    return names;
}

QStringList giveText(const GivenText& text, const QList<HandoutPupil>& pupils,
                     const QString& cardsFolder) {
    // Every pupil's files are staged before any is put in place.
    std::vector<std::unique_ptr<StagedFiles>> staged;
    QStringList pages;
    for (const HandoutPupil& pupil : pupils) {
        // Checked inside the staging loop, so a missing logo for the last pupil still stops
        // everything before the first commit.
        if (pupil.card.isEmpty() || !QFileInfo(pupil.card).isFile())
            throw FileError(QStringLiteral("Il n'y a plus de logo pour %1 : rien n'a été donné.")
                                .arg(pupil.identity));
        TextToSave save;
        save.pupilFolder = pupil.pupilFolder;
        save.card = pupil.card;
        save.cardsFolder = cardsFolder;
        save.names = namesIn(pupil.pupilFolder, text);
        staged.push_back(std::make_unique<StagedFiles>(pupil.pupilFolder));
        stageTextFiles(*staged.back(), save, text.plain, text.shown);
        pages.append(save.names.pagePath);
    }
    // Begins only once staging has succeeded for all the pupils.
    for (const auto& files : staged)
        files->commit();
    // The cards leave the stock after the last page is written (a shared
    // one once), as the used-images lists now say.
    for (const HandoutPupil& pupil : pupils)
        if (isInFolder(pupil.card, cardsFolder))
            QFile::remove(pupil.card);
    // pages was filled in the order of pupils, so the same index gives a pupil and their page.
    for (qsizetype i = 0; i < pupils.size(); ++i)
        layOutForPupil(pupils[i].pupilFolder, pages[i]);
    return pages;
}

} // namespace orvane
