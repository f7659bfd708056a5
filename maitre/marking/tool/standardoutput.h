// The tool's answers on the standard output, written in blocks.
#pragma once

#include <cstddef>

namespace orvane::markingtool {

// Writes the bytes whole; false when they could not be.
bool writeOut(const char* data, std::size_t size);

// Says in French that the standard output could not be written; gives the
// exit code, 1.
int writeFailed();

} // namespace orvane::markingtool
