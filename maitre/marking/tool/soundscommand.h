// « Orvane_Marquage sons »: lines of UTF-8 text on standard input, for each
// one JSON array of its pieces on standard output.
#pragma once

#include <cstdio>

namespace orvane::markingtool {

// Runs the command on in and out; 0, or 1 when in cannot be read or out
// cannot be written. Every byte is a character of its line, NUL included:
// only "\n" (or "\r\n") ends a line.
int sounds(std::FILE* in, std::FILE* out);

} // namespace orvane::markingtool
