// libespeak-ng's French phonemes for a word, in our sound codes.
#pragma once

#include <string>
#include <string_view>

namespace orvane::phonetics {

// Starts libespeak-ng once with its French voice; false when it cannot.
bool espeakStart();

// The IPA espeak-ng gives a UTF-8 text; empty when it cannot start.
std::string espeakPhonemes(std::string_view text);

// The same into out, whose memory is kept from word to word.
void espeakPhonemes(std::string_view text, std::string& out);

} // namespace orvane::phonetics
