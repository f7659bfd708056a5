// « Orvane_Marquage sons »: lines of UTF-8 text on standard input, for each
// one JSON array of its pieces on standard output.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace orvane::phonetics {

struct Piece;

// The JSON array of pieces: [text, sound], sound null for what is not a
// letter, a third element "liaison" for a liaison.
void appendJson(std::string& out, const std::vector<Piece>& pieces, bool first = true);

// Runs the command on in and out; 0, or 1 when out cannot be written.
int sounds(std::FILE* in, std::FILE* out);

} // namespace orvane::phonetics
