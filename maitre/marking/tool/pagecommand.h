// « Orvane_Marquage page »: a page file marked onto the standard output.
#pragma once

#include <span>

namespace orvane::kernels {
struct Kernels;
}

namespace orvane::markingtool {

// The exit code of a command given wrong arguments (the usage follows).
inline constexpr int kBadArguments = 2;

// The page marked by the marking named (as the tool names them) with the
// kernel given: 0, 1 for a page refused or unreadable or an output that
// cannot be written, kBadArguments for a marking unknown.
int page(const char* marking, const char* file, const kernels::Kernels& kernel);

// A word marking by pronunciation on a page file, the options after its
// name ("--prononciation", then "--orales" if wanted); as page().
int spokenPage(const char* marking, const char* file, std::span<const char* const> options);

// « Sons en couleurs » on a page file, the options after its name; as page().
int soundColourPage(const char* file, std::span<const char* const> options);

} // namespace orvane::markingtool
