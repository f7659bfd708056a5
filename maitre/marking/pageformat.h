#pragma once
// The format of a text page and of the style-sheet lines that record its
// marking, in one place for the page engine, the marking cycle and the
// editor's page files. No Qt: the command-line tool uses it too.

#include <string_view>

namespace orvane::pageformat {

// The marker lines around the text of a page (compared trimmed).
inline constexpr std::string_view kStart = "<!--DEBUT-->";
inline constexpr std::string_view kEnd = "<!--FIN-->";

// The colours of the markings: the first piece opens red, and each switch
// goes on to the next colour of the cycle.
inline constexpr std::string_view kRed = "<FONT color=\"red\">";
inline constexpr std::string_view kEndFont = "</FONT>";
inline constexpr std::string_view kColours[5] = {
    "</FONT><FONT color=\"green\">", "</FONT><FONT color=\"blue\">",
    "</FONT><FONT color=\"black\">", "</FONT><FONT color=\"orange\">",
    "</FONT><FONT color=\"red\">"};
inline constexpr std::size_t kLongestColour = 29;
// The sound in emphasis: these around each occurrence.
inline constexpr std::string_view kSoundBefore = "<FONT color=\"red\"><B>";
inline constexpr std::string_view kSoundAfter = "</B></FONT>";

// The style sheet: its line count, the lines (1-based) that record the
// marking in force, and what they hold.
inline constexpr int kCssLines = 71;
inline constexpr int kDashLine = 47;   // syllable dashes or silent letters
inline constexpr int kColourLine = 48; // syllables or sentences in colour, or the sound
inline constexpr int kEndLine = 55;
inline constexpr std::string_view kDashMarker = "/*TIRET*/";
inline constexpr std::string_view kSilentMarker = "/*MUET*/";
inline constexpr std::string_view kSyllableMarker = "/*SYLLABE*/";
inline constexpr std::string_view kSentenceMarker = "/*PHRASE*/";
inline constexpr std::string_view kPhonemeMarker = "/*PHONEME*/";
inline constexpr std::string_view kSoundColoursMarker = "/*SONS*/"; // « Sons en couleurs »
inline constexpr std::string_view kEndMarker = "/*FIN*/";

// The marked page is written to the work file, and the page shown before it
// kept as the one-level undo copy, both in the pupil's folder.
inline constexpr std::string_view kWorkPage = "TexteAlire2.html";
inline constexpr std::string_view kUndoPage = "TexteAlire_copie.html";

// A page line stripped of the blanks and control codes (32 or less) at
// both ends, as the markers are compared.
constexpr std::string_view trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

} // namespace orvane::pageformat
