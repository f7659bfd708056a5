// « Orvane_Marquage syllabes »: words on standard input, one a line, for
// each one the JSON array of its syllables on standard output.
#pragma once

namespace orvane::kernels {
struct Kernels;
}

namespace orvane::markingtool {

// Runs the command with the kernel given; 0, or 1 when the input cannot be
// read, a line passes the engine's longest, or the output cannot be written.
int syllables(const kernels::Kernels& kernel);

} // namespace orvane::markingtool
