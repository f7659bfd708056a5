#pragma once
// The markings of the layout editor, by name (no Qt needed).

namespace orvane {

// Their rows are in markings.h. Sound: the letters typed in the sound
// field in red bold; SoundColours: « Sons en couleurs ».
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

} // namespace orvane
