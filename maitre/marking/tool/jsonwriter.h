// The JSON the command-line tool writes: strings in UTF-8 with what JSON
// must escape escaped, and the arrays of pieces of « Orvane_Marquage sons ».
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::phonetics {
struct Piece;
}

namespace orvane::markingtool {

// At most this many bytes of JSON for one UTF-16 code unit (a control
// character: \u001f).
inline constexpr std::size_t kMostJsonBytesPerUnit = 6;

// A JSON string at d, which has room for it (kMostJsonBytesPerUnit a code
// unit, and the quotes); gives the end. A lone surrogate is written as
// U+FFFD.
char* appendJsonString(char* d, std::u16string_view s);

// A JSON string of UTF-8 text: a broken sequence becomes \ufffd, a control
// character (NUL included) its \u00XX form.
void appendJsonString(std::string& out, std::string_view utf8);

// The JSON arrays of pieces: [text, sound], sound null for what is not a
// letter, a third element "liaison" for a liaison; a comma before the first
// unless `first`.
void appendJson(std::string& out, const std::vector<phonetics::Piece>& pieces, bool first = true);

} // namespace orvane::markingtool
