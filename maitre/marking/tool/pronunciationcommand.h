// « Orvane_Marquage syllabes --prononciation [--orales] »: lines of UTF-8
// text on standard input, for each one JSON array of its syllables by
// pronunciation (see syllables.h), pieces of the line that give it back.
#pragma once

#include "phonetics/syllables.h"

#include <cstdio>

namespace orvane::markingtool {

// Runs the command on in and out; 0, or 1 when out cannot be written.
int syllablesByPronunciation(std::FILE* in, std::FILE* out, phonetics::SyllableMode mode);

} // namespace orvane::markingtool
