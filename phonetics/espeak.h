// The process's one door to libespeak-ng: its French phonemes for the
// phonetic engine, and its voice for the reader.
//
// libespeak-ng keeps one global state (one voice, one rate, one callback):
// it is opened and started once, and one lock is held for every phoneme
// look-up and every synthesis, so a look-up on one thread never runs inside
// a synthesis on another. A sink must not call back into the door.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::phonetics {

// How libespeak-ng started.
enum class EspeakStatus { Ready, NoLibrary, NoData, NoVoice };

// Opens and starts libespeak-ng with its French voice at the first call;
// later calls give the same answer.
EspeakStatus espeakStatus();

// True when libespeak-ng is ready.
bool espeakStart();

// The IPA espeak-ng gives a UTF-8 text; empty when it cannot start.
std::string espeakPhonemes(std::string_view text);

// The same into out, whose memory is kept from word to word.
void espeakPhonemes(std::string_view text, std::string& out);

// Samples per second of the voice's audio; 0 when it cannot start.
int espeakSampleRate();

// The voice's pace in words per minute: normal, and the bounds it accepts.
constexpr int kEspeakRateMinimum = 80;
constexpr int kEspeakRateNormal = 175;
constexpr int kEspeakRateMaximum = 450;

// What the voice reaches as it speaks, `ms` from the start of the synthesis:
// a word (textPosition: its first character, counted from 1), a phoneme
// (name: espeak-ng's own, pauses start with _), or the end of the audio,
// alone in the last call of a synthesis said to its end.
struct EspeakEvent {
    enum class Kind { Word, Phoneme, End };
    Kind kind = Kind::Word;
    int textPosition = 0;
    int ms = 0;
    std::string name;
};

// Receives 16-bit mono samples as they are made, with the events found in
// them; false stops the synthesis.
using EspeakSink =
    std::function<bool(const short* samples, int count, const std::vector<EspeakEvent>& events)>;

// Text: a UTF-8 text, read with a sentence's pause at its end. Phonemes:
// espeak-ng's French phoneme names (« Sapo »), said as they are.
enum class EspeakInput { Text, Phonemes };

// Says `input` at `wordsPerMinute`, handing audio and events to `sink` until
// the end or until it answers false. Blocks. False when the voice cannot
// start or fails; true when it has spoken or the sink has stopped it.
bool espeakSynthesise(std::string_view input, EspeakInput kind, int wordsPerMinute,
                      const EspeakSink& sink);

} // namespace orvane::phonetics
