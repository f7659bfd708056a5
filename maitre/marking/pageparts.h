#pragma once
// The parts of the page engine that pageengine.cpp puts together, one file
// each: the word markings (wordmarkings.cpp), sentences in colour
// (sentences.cpp) and the sound (sound.cpp). For the engine's own files.

#include "kernels/kernels.h"
#include "maitre/marking/markings.h"
#include "maitre/marking/pageengine.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::byteengine {

// One text line of a word marking; false (nothing written) for a blank line.
// Each word is written after a space, unless a "!", ";", "?" or a character
// reference stands glued before it. Tags and references are copied as they
// stand. The line can be read 64 bytes past its end.
bool wordLine(std::string_view raw, WordMarking kind, const kernels::Kernels& kernel,
              ByteOutput& output);

// Sentences in colour, left to right in one pass over the text lines as if
// joined, the text kept as typed: a run of end marks ("!", "?", ".", ":",
// the ellipsis) and closing guillemets, with the spaces between them, is one
// cut, placed after the run, so that each mark takes the colour of its own
// words. Tags are copied as they stand and end a run; the cycle runs on
// across them and across lines.
class Sentences {
public:
    explicit Sentences(ByteOutput& output) : m_output(output) {}
    void append(std::string_view text);
    void finish(); // the end of the text

private:
    std::size_t runOn(std::string_view text, std::size_t i);
    void cut();

    ByteOutput& m_output;
    bool m_inTag = false; // inside a tag
    bool m_inRun = false; // after an end mark: the cut waits for the run's end
    std::string m_spaces; // spaces after the run's last mark, not yet written
    std::size_t m_piece = 0;
};

// One text line with every occurrence of the sound outside tags and
// character references in red bold (emphasis: the sound with its tags).
void soundLine(std::string_view line, const Sound& sound, std::string_view emphasis,
               ByteOutput& output);

} // namespace orvane::byteengine
