#pragma once
// The catalogue of the markings: one row per marking, read by the page
// engine, the tool, the marking cycle and the editor. A new marking is a row
// here (and its name in the enum below), its engine function, its control
// and its tests. No Qt.

#include "maitre/marking/pageformat.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace orvane {

// The markings of the layout editor, by name. Sound: the letters typed in
// the sound field in red bold; SoundColours: « Sons en couleurs ».
enum class Marking {
    SyllableColours,
    SyllableDashes,
    SilentLetters,
    SentenceColours,
    Sound,
    SoundColours
};

// The three markings that cut lines into words.
enum class WordMarking { SyllableColours, SyllableDashes, SilentLetters };

// A set of markings, one bit each.
using MarkingSet = unsigned;
constexpr MarkingSet markingBit(Marking m) {
    return 1u << static_cast<unsigned>(m);
}
constexpr MarkingSet markingSet(std::initializer_list<Marking> ms) {
    MarkingSet s = 0;
    for (Marking m : ms)
        s |= markingBit(m);
    return s;
}

// What the marking is run on besides the page.
enum class MarkingInput {
    PageOnly,    // the page lines alone
    SoundText,   // the letters typed in the sound field; empty takes the marking away
    SoundChoice, // the teacher's choice of sounds in colour
};

// How a saved page shows the marking (what the editor finds in it again).
enum class PageSign {
    ColourSwitchesInWords,  // colour switches inside the words
    ColourSwitchesOverText, // a red element opened on the logo line, switches at the marks
    DashesInWords,          // dashes between syllables
    DashBeforeLastLetters,  // dashes only before a word's silent end
    RedBoldLetters,         // the letters searched for in red bold
    SoundPieces,            // coloured sound pieces, liaison arcs, the legend line
};

// When applying a marking empties the marker lines of those it undoes.
enum class EmptiesUndone {
    WhenOneIsOn, // only when one of them is on
    Always,
};

// Variants a marking can run in (letter rules or pronunciation, written or
// oral syllables); a marking with none runs one way.
using MarkingModes = unsigned;
// The syllables and silent endings that the phonetic engine finds, instead
// of the letter rules (spokenmarkings.h).
inline constexpr MarkingModes kByPronunciation = 1;
// With it, the mute final syllable joined to the one before (« table »).
inline constexpr MarkingModes kOralSyllables = 2;

struct MarkingRow {
    Marking marking;
    std::string_view toolName; // Orvane_Marquage's name ("son=" takes the letters after it)
    int markerLine;            // the style-sheet line (1-based) that records it
    std::string_view markerValue;
    MarkingSet undoes; // one-sided: the markings taken away when this one is applied
    EmptiesUndone emptiesUndone;
    bool rewritesWords; // cuts the lines into words and rewrites each
    MarkingInput input;
    PageSign pageSign;
    // What « Sauvegarder ces réglages » writes on line 58 to keep it for the
    // next text (none: not kept), and which wins when several are on (the
    // highest).
    std::string_view keptAs;
    int keptRank;
    MarkingModes modes;
};

namespace markingcatalogue {
using enum Marking;
using pageformat::kColourLine;
using pageformat::kDashLine;
} // namespace markingcatalogue

// In the order of the enum.
inline constexpr std::array<MarkingRow, 6> kMarkings = [] {
    using namespace markingcatalogue;
    using enum MarkingInput;
    using enum PageSign;
    return std::array<MarkingRow, 6>{{
        {SyllableColours, "syllabes-couleurs", kColourLine, pageformat::kSyllableMarker,
         markingSet({SyllableDashes, SilentLetters, SoundColours}), EmptiesUndone::WhenOneIsOn,
         true, PageOnly, ColourSwitchesInWords, "/*Syllabes couleurs*/", 2,
         kByPronunciation | kOralSyllables},
        {SyllableDashes, "syllabes-tirets", kDashLine, pageformat::kDashMarker,
         markingSet({SyllableColours, SilentLetters, SoundColours}), EmptiesUndone::WhenOneIsOn,
         true, PageOnly, DashesInWords, "/*Syllabes tirets*/", 4,
         kByPronunciation | kOralSyllables},
        {SilentLetters, "lettres-muettes", kDashLine, pageformat::kSilentMarker,
         markingSet({SyllableColours, SyllableDashes, SoundColours}), EmptiesUndone::WhenOneIsOn,
         true, PageOnly, DashBeforeLastLetters, "/*Lettres muettes*/", 1, kByPronunciation},
        {SentenceColours, "phrases-couleurs", kColourLine, pageformat::kSentenceMarker,
         markingSet({SyllableDashes, SilentLetters, SoundColours}), EmptiesUndone::WhenOneIsOn,
         false, PageOnly, ColourSwitchesOverText, "/*Phrases couleurs*/", 3, 0},
        {Sound, "son=", kColourLine, pageformat::kPhonemeMarker, 0, EmptiesUndone::WhenOneIsOn,
         false, SoundText, RedBoldLetters, "", 0, 0},
        // A new choice undoes the one shown before.
        {SoundColours, "sons", kColourLine, pageformat::kSoundColoursMarker,
         markingSet({SyllableColours, SyllableDashes, SilentLetters, SentenceColours, Sound,
                     SoundColours}),
         EmptiesUndone::Always, true, SoundChoice, SoundPieces, "/*Sons couleurs*/", 1, 0},
    }};
}();

constexpr bool rowsInEnumOrder() {
    for (std::size_t i = 0; i < kMarkings.size(); ++i)
        if (static_cast<std::size_t>(kMarkings[i].marking) != i)
            return false;
    return true;
}
static_assert(rowsInEnumOrder());

constexpr const MarkingRow& markingRow(Marking m) {
    return kMarkings[static_cast<std::size_t>(m)];
}

// Whether applying m takes other away.
constexpr bool undoes(Marking m, Marking other) {
    return (markingRow(m).undoes & markingBit(other)) != 0;
}

// The markings that Orvane_Marquage's page command and the page engine run
// (« Sons en couleurs » has its own command, on the phonetic engine).
// The modes that m runs in when these are asked for (those it has).
constexpr MarkingModes modesOf(Marking m, MarkingModes asked) {
    const MarkingModes modes = markingRow(m).modes & asked;
    return modes & kByPronunciation ? modes : 0;
}

constexpr bool byteEngineMarking(Marking m) {
    return markingRow(m).input != MarkingInput::SoundChoice;
}

} // namespace orvane
