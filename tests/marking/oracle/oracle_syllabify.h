#pragma once
// Cuts one written French word into its written syllables, letter by letter
// from left to right with one letter of look-behind and one of look-ahead.
// Pure functions: no files, no state kept between calls.

#include "maitre/marking/syllablecut.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <string>
#include <vector>

namespace orvane::oracle {

// The cutting itself, without building strings: items is cleared first and
// keeps its capacity, so a caller that reuses it allocates nothing per word.
void syllableItems(QStringView word, std::vector<SyllableItem>& items);

// Syllables of s in order; Syllables is cleared first.
void Syllabify(QStringList& Syllables, QString s);

// The same syllables as views into the word s, valid while s is and until
// the next call. A "-" item (or a "-" followed by the lone final consonant)
// made by a plus sign holds a "-" of letters. A value reused word after word
// allocates nothing once it has grown.
struct SyllableViews {
    std::vector<std::u16string_view> items;
    std::u16string letters;
};
void Syllabify(SyllableViews& Syllables, QStringView s);

} // namespace orvane::oracle
