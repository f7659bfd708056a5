#pragma once
// The words whose final letter is silent although the letter rules of the
// silent-letter marking would not say so, without Qt.

#include <span>
#include <string_view>

namespace orvane::muettes {

// The 524 words in their stored order.
std::span<const std::u16string_view> liste();
// The word is one of them, case included: as text, or as Windows-1252 bytes.
bool consonneFinale(std::u16string_view mot);
bool consonneFinaleOctets(std::string_view mot);

} // namespace orvane::muettes
