// French phonetic engine: a line of UTF-8 text in, the pieces that cover it
// out, each letter group with the sound school gives it.
//
// No Qt, no window: the command-line tool, the tests and the benchmarks use
// it as it is. The French rules and phonemes of libespeak-ng settle what our
// own letter rules leave open (see README.md for the pieces).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::phonetics {

// One piece of a line. text is a slice of the line (UTF-8).
struct Piece {
    enum class Kind { Letters, Other };
    std::string text;
    std::string sound; // IPA; empty for a silent letter
    Kind kind = Kind::Letters;
    bool liaison = false; // the final consonant sounding before the next word
};

// A sound string in our one-character codes (see sounds.h) turned to IPA.
std::string toIpa(std::string_view codes);

class Engine {
public:
    // useEspeak false: our rules alone, every open choice taken by default.
    explicit Engine(bool useEspeak = true);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The pieces of one line; their texts put together give the line back.
    // They are the engine's own, kept from line to line so that a page is read
    // without allocating: valid until the next call.
    const std::vector<Piece>& analyse(std::string_view line);

    // False when libespeak-ng could not start (our rules work alone then).
    bool espeakReady() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// libespeak-ng's own phonemes for a text, in IPA (for the comparisons of the
// benchmark); empty when it cannot start.
std::string espeakIpa(std::string_view text);

} // namespace orvane::phonetics
