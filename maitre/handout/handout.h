#pragma once
// « Donner ce texte à… » without the window: one text of a pupil given to
// other pupils of the class. Each page is built again from the text before
// any marking, with the receiving pupil's own head and foot templates, then
// laid out as that pupil's profile asks.

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

inline const QString kHandoutTitleTaken =
    QStringLiteral("Un texte porte déjà ce titre. Le remplacer ?");

// A pupil's profile: their style sheet, the marking kept on its line 58
// with the sound choices and the pronunciation mode of "sons.ini". Laying a
// new page out with it is what the editor does when it opens a new text:
// the start-up's marker lines, the ".bak" copy, the kept marking applied.
// Throws FileError (PageError for a page the markings cannot read).
void layOutForPupil(const QString& pupilFolder, const QString& pagePath);

// The text of a page before any marking, as it is given: its title and the
// text lines as the page shows them, taken from the undo copy or the
// ".bak" copy (never the ".txt", which loses characters outside the code
// page), or the page itself when it carries no marking. Throws FileError
// with a French message when none of them is a page without marking.
struct GivenText {
    QString title;     // as the table of contents shows it
    QString pageName;  // file name of the page, "….html"
    QStringList shown; // text lines as the page shows them, without "<br>"
    QStringList plain; // the plain-text copy
};
GivenText textBeforeMarking(const QString& pupilFolder, const QString& pagePath);

// The pupils folder that holds a pupil folder (both ending with "/").
QString pupilsFolderOf(const QString& pupilFolder);
// The other pupils of the pupil's class (identities, in folder order).
QStringList otherPupils(const QString& pupilFolder);

// The cards of the stock, by name.
QStringList stockCards(const QString& cardsFolder);
// The first card of `cards` that the pupil's used-images list does not
// hold and that is not in `taken`; empty when there is none.
QString nextUnusedCard(const QString& pupilFolder, const QStringList& cards,
                       const QStringList& taken);

struct HandoutPupil {
    QString identity;
    QString pupilFolder; // ends with "/"
    QString card;        // the logo this pupil's page gets
};
// The chosen pupils of the pupils folder (ending with "/") with their
// logos: `sharedCard` for all, or when it is empty each pupil's next card
// of the stock that they have not used (empty when there is none left).
QList<HandoutPupil> handoutPupils(const QString& pupilsFolder, const QStringList& identities,
                                  const QString& sharedCard, const QString& cardsFolder);

// The name a pupil is shown under: « Prénom NOM ».
QString shownPupilName(const QString& identity);

// The chosen pupils whose folder already holds a page of that name.
QStringList pupilsWithTitle(const QList<HandoutPupil>& pupils, const QString& pageName);

// Writes the text for every pupil: page, plain copy, logo, both tables of
// contents, used-images line and missing templates, all staged first and
// put in place together; the cards then leave the stock (a card shared by
// all once) and each page is laid out for its pupil. Returns the pages
// written. Throws FileError; when a file cannot be written (or a pupil has
// no card), no pupil folder and no card has changed.
QStringList giveText(const GivenText& text, const QList<HandoutPupil>& pupils,
                     const QString& cardsFolder);

} // namespace orvane
