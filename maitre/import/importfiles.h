#pragma once
// What the import form does to strings and files, without the window: the
// identity split, the names a title gives, the used-images list, the
// table of contents and the files of a saved text.

#include "common/tocentries.h"
#include "maitre/editor/pagefiles.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// A pupil record: the identity split into fixed-length fields; text longer
// than a field is cut to the field's length.
struct TEleve {
    static constexpr int kNom = 30;
    static constexpr int kPrenom = 30;
    static constexpr int kClasse = 20;
    static constexpr int kMail = 120;
    QString nom;
    QString prenom;
    QString classe;
    QString mail;
    bool hasMail = false; // the rest held an "@": otherwise the e-mail edit stays as it was
};

inline const QString kPupilLabelPrefix = QStringLiteral("ELEVE ACTUEL : ");
inline const QString kNoPageYet = QStringLiteral("TexteAlire.html");

// Splits NOM_PRENOM[_CLASSE]_MAIL at "_", each search on what is left. A
// missing "_" leaves the field empty and keeps the whole rest.
TEleve splitEleve(const QString& identity);

// File names of the pupil folder.
inline const QString kUsedImagesName = QStringLiteral("ListeImages.txt");
inline const QString kCardsFolderName = QStringLiteral("Cartes");

// The names one answer of the title dialog gives. A name without a final
// ".html" gets one, so "loup" and "loup.html" give the same files. The files
// are named with the title's safe form (safeFileName: "Qui a peur du loup ?"
// gives "Qui a peur du loup _.html"); the table of contents shows the title.
struct TitleNames {
    QString title;      // as typed, without ".html"
    QString pagePath;   // .../title.html
    QString textPath;   // .../title.txt
    QString logoPath;   // .../title.jpg
    QString NomFichier; // title.html
    QString NomImage;   // title.jpg
};
TitleNames titleNames(const QString& dialogAnswer);

// True when the used-images list holds exactly this path (letter case included).
bool isUsedImage(const QString& usedImagesPath, const QString& imagePath);

// The table-of-contents entry of a page: the logo and the link address
// percent-encoded, the link text (the page name unless `shownName` is
// given) shown as typed.
QString tocEntryLine(const QString& imageName, const QString& pageName,
                     const QString& shownName = QString());
// The text a table of contents shows for a title: the title as typed.
QString tocShownName(const TitleNames& names);
// The lines kept when `pageName` is saved again: only the entries that link
// to exactly that page are dropped (its address percent-encoded, or as
// written before addresses were encoded); lines without a link are kept.
QStringList tocWithout(const QStringList& lines, const QString& pageName);

// Both table-of-contents files after saving `pageName` under `entry`: the
// list (older non-empty lines, then the new entry), the page (head, entries
// newest first, foot) and the working list, new entry last. Reads the list
// file; throws FileError.
struct TableOfContents {
    QStringList list;
    QStringList page;
    QStringList working;
};
TableOfContents tableOfContents(const QString& pupilFolder, const QString& entry,
                                const QString& pageName, const QStringList& head,
                                const QStringList& foot);

// The table of contents after saving `pageName`: rewrites the list (older
// non-empty lines, then the new entry) and the page (head, entries newest
// first, foot). Gives the working list, new entry last. Throws FileError.
QStringList writeTableOfContents(const QString& pupilFolder, const QString& entry,
                                 const QString& pageName);

// A text of the pupil's table of contents: its title as the list shows it
// (without ".html") and its page.
struct SavedText {
    QString title;
    QString pagePath;
};
// The texts of the table-of-contents list, newest first; an entry whose page
// is not a file of the pupil folder is left out. Throws FileError.
QList<SavedText> savedTexts(const QString& pupilFolder);

// The page names the title dialog shows: the pupil's texts, as the table of
// contents names them, never a file of the system's own.
QStringList titleDialogNames(const QString& pupilFolder);

// Why a title the dialog gave (`answer`, a path) cannot be saved in the
// pupil folder: a « / » or « \ » in it, another folder, or a name the
// system keeps. Empty when it can be.
QString titleRefusal(const QString& pupilFolder, const QString& answer);

// What step 2 writes for one text.
struct TextToSave {
    QString pupilFolder;
    QString card;        // the chosen logo picture
    QString cardsFolder; // the stock: a card taken from it leaves it
    TitleNames names;
    QStringList lines; // the text area's lines
};
// Writes the files of a text: the plain-text copy, the missing templates,
// the page, the logo, both tables of contents and, last, the used-images
// line; the card leaves the stock once all of them are in place. Returns the
// working table-of-contents list, new entry last. Throws FileError; the
// stock, the used-images list and the pupil folder are then as they were.
QStringList saveTextFiles(const TextToSave& text);

class StagedFiles;
// The same files staged in `staged` (on the pupil folder), not yet in
// place, from the plain-text copy's lines and the page's text lines as the
// page shows them; the card is left where it is. Returns the working
// table-of-contents list. Throws FileError.
QStringList stageTextFiles(StagedFiles& staged, const TextToSave& text, const QStringList& plain,
                           const QStringList& shown);

// Copies the reserve templates that the pupil folder lacks. Throws FileError.
void copyMissingTemplates(const QString& pupilFolder, const QString& reserve);

// Text for the plain-text copy: characters the code page cannot hold are
// replaced by their closest plain form when there is one ("ﬁ" gives "fi",
// a narrow no-break space a blank), by "?" otherwise.
QString plainAnsiText(const QString& text);

// True when `path` names a file directly inside `folder` (a folder path
// ending with "/"); both are compared as absolute clean paths.
bool isInFolder(const QString& path, const QString& folder);

} // namespace orvane
