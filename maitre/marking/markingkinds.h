#pragma once
// The markings of the layout editor, by name (no Qt needed).

namespace orvane {

enum class Marking { SyllableColours, SyllableDashes, SilentLetters, SentenceColours, Sound };

// The three markings that cut lines into words.
enum class WordMarking { SyllableColours, SyllableDashes, SilentLetters };

} // namespace orvane
