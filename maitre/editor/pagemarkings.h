#pragma once
// What a saved page itself carries of the word and sentence markings, read
// from its text lines (the style sheet is the pupil's, shared by every text,
// and says nothing about one page).

#include "maitre/marking/markings.h"

#include <QStringList>

namespace orvane {

struct PageMarkings {
    bool syllableColours = false;    // colour switches inside words
    bool sentenceColours = false;    // the red element opened at the end of the logo line
    bool syllableDashes = false;     // dashes between syllables
    bool silentLetters = false;      // dashes only before a word's last letter
    bool soundColours = false;       // « Sons en couleurs »: pieces, arcs or its legend
    bool soundSilentLetters = false; // ... with the silent letters in grey
    // The word markings by pronunciation: the comment line of the head says
    // so, and its modes (none: the letter rules).
    MarkingModes modes = 0;
};

// `typedLines` are the text as the teacher typed it (the page's ".txt"
// copy): a hyphenated word found there ("peut-être") is the text's own, not
// a marking. The sound emphasis alone is no colour marking. A page without
// its markers carries nothing.
PageMarkings pageMarkings(const QStringList& pageLines, const QStringList& typedLines = {});

// The page lines without the comment line that records the mode of a word
// marking: a marking built from them records its own.
QStringList withoutModeComment(const QStringList& pageLines);

// The page lines without what « Sons en couleurs » added to them: the
// colour pieces and liaison arcs taken out of the text, the legend line
// dropped. The letters are the page's own.
QStringList withoutSoundColours(const QStringList& pageLines);

} // namespace orvane
