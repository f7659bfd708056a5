// Syllables and silent endings by pronunciation, cut from the phonetic
// engine's pieces: the « --prononciation » mode of the word markings.
//
// Plain functions, no Qt, no window. The conventions (README.md, « Syllabes
// selon la prononciation »): one vowel sound a syllable, never a cut inside
// a grapheme except between the letters of a double consonant (« ill »
// included) and between the two vowel sounds of one piece (pa-ys);
// bl br cl cr dr fl fr gl gr pl pr tr vr open a syllable together; a
// semivowel goes with the vowel after it (lion, a-vion). Written syllables
// keep the mute final syllable (ta-ble, chan-tent); oral ones join it to the
// syllable before (table, chantent).
//
// The silent ending of a word is the run of silent letters that ends it
// (« jou-ent », « gran-d », « cha-t »; none in « il », « avec », « sac »).
#pragma once

#include "phonetics/phonetics.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::phonetics {

enum class SyllableMode { Written, Oral };

// One word of a line: its bytes, where its syllables start and where its
// silent ending starts (all offsets in bytes of the line).
struct SpokenWord {
    static constexpr std::size_t npos = std::string::npos;
    std::size_t begin = 0, end = 0;
    std::vector<std::size_t> starts; // each syllable after the first
    std::size_t silentFrom = npos;   // npos: no silent ending
};

// The words of a line (runs of letters, as the engine reads them in their
// sentence), cut in the given mode. out is reused to spare allocations.
void spokenWords(Engine& engine, std::string_view line, SyllableMode mode,
                 std::vector<SpokenWord>& out);

// The syllables of each word of a line, as slices of the line.
std::vector<std::vector<std::string>> syllablesOfLine(Engine& engine, std::string_view line,
                                                      SyllableMode mode);

// The cut of one word from its pieces (consecutive letter pieces, as
// Engine::analyse gives them): the byte offsets, from the word's start,
// where each syllable after the first starts.
void cutWord(const Piece* pieces, std::size_t count, SyllableMode mode,
             std::vector<std::size_t>& starts);

// Where the silent ending of a word starts, in bytes from its start; npos
// when the word ends on a sounding letter or has no sounding letter at all.
std::size_t silentEnding(const Piece* pieces, std::size_t count);

} // namespace orvane::phonetics
