// The sounds of French in one character each, so that rules and alignments
// compare bytes:
//   a e E=ɛ i o O=ɔ u y 2=ø 9=œ @=ə A=ɑ̃ I=ɛ̃ U=ɔ̃ Y=œ̃ j w H=ɥ
//   p b t d k g f v s z S=ʃ Z=ʒ m n J=ɲ N=ŋ l R=ʁ
#pragma once

#include <string>
#include <string_view>

namespace orvane::phonetics {

// The IPA of one code; empty for an unknown code.
std::string_view ipaOf(char code);

// The codes of an IPA string (stress marks, lengths and unknown signs
// dropped; ɑ, ɡ, r and the like folded onto our set).
std::string codesOfIpa(std::string_view ipa);
void appendCodesOfIpa(std::string_view ipa, std::string& out);

// The class of a code for comparisons: a/ɑ, e/ɛ, o/ɔ, ø/œ/ə, ɛ̃/œ̃, ɥ/y the same.
char soundClass(char code);

inline bool isVowelCode(char c) {
    return std::string_view("aeEioOuy29@AIUY").find(c) != std::string_view::npos;
}

} // namespace orvane::phonetics
