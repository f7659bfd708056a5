#pragma once
// The word markings by pronunciation: « Syllabes en couleurs », « Syllabes
// tirets » and « Lettres muettes » cut where the phonetic engine's syllables
// and silent endings fall (phonetics/syllables.h), on the page's
// Windows-1252 bytes, without Qt. The line is laid out as the letter rules
// lay it out (one space before each word, tags and references as they
// stand), with the same colour switches and dashes; the page records its
// mode in a comment line of its head. Orvane_Marquage and the editor run
// this same code.

#include "maitre/marking/markings.h"
#include "maitre/marking/pageengine.h"
#include "phonetics/syllables.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::spokenmarking {

// The word marking of a marking's row; false for the others.
bool wordMarkingOf(Marking m, WordMarking& kind);

// The comment line that records the mode of a page marked by pronunciation
// ("<!--SYLLABES PRONONCIATION ORALES-->", "<!--MUETTES PRONONCIATION-->"),
// and what such a line says: whether it is one, the silent letters or the
// syllables, the modes.
std::string modeComment(WordMarking kind, MarkingModes modes);
struct RecordedMode {
    bool silentLetters = false;
    MarkingModes modes = 0;
};
bool readModeComment(std::string_view line, RecordedMode& recorded);

// Marks the text lines of one word marking by pronunciation.
class SpokenLines {
public:
    SpokenLines(WordMarking kind, MarkingModes modes, phonetics::Engine& engine);
    // One text line (trimmed here), appended to output; false (nothing
    // written) for a blank line.
    bool line(std::string_view raw, std::string& output);

private:
    void findCuts(std::string_view line);
    void cutsOfSlice(std::size_t from, std::size_t to);
    std::size_t word(std::size_t begin, std::string& output);
    void copy(std::size_t b, std::size_t e, bool spaceBefore, bool glued, std::string& output);
    bool stop(unsigned char c) const;

    WordMarking m_kind;
    phonetics::SyllableMode m_mode;
    phonetics::Engine& m_engine;
    std::string_view m_line;
    std::string m_utf8;              // the line's text for the engine
    std::vector<std::size_t> m_at;   // the line's byte of each byte of m_utf8
    std::vector<std::size_t> m_cuts; // bytes of the line a switch or a dash goes before
    std::vector<phonetics::SpokenWord> m_words;
    std::size_t m_next = 0; // the first cut not yet written
    bool m_space = false, m_glued = false, m_written = false;
};

// Writes the page that the word marking by pronunciation builds from the
// lines (read once, from the first), whose bounds are b: the head with the
// mode's comment line before the start marker (any older one dropped), the
// text lines marked, the tail trimmed.
void markSpokenPage(WordMarking kind, MarkingModes modes, byteengine::FileLines& lines,
                    const byteengine::PageBounds& b, byteengine::ByteOutput& output,
                    phonetics::Engine& engine);

} // namespace orvane::spokenmarking
