#pragma once
// « Sons en couleurs »: each letter group of a page coloured by the sound the
// phonetic engine gives it, on the page's Windows-1252 bytes, without Qt.
// Orvane_Marquage and the editor run this same code.
//
// What it adds to a text line, and nothing else (the letters stay as typed):
//   <FONT class="son" color="#RRGGBB">letters</FONT>   a coloured piece
//   <SPAN class="liaison" style="...">...</SPAN>        the arc of a liaison
// and one legend line before the end marker. withoutSoundColours() takes them away.

#include "maitre/marking/pageengine.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::phonetics {
class Engine;
}

namespace orvane::soundcolours {

// The groups the panel shows, as school teaches the sounds.
enum class Group { Vowels, NasalVowels, Consonants, ComplexSounds };

// A sound of French: its IPA (UTF-8), its usual spellings (UTF-8), its
// group and its colour by default.
struct FrenchSound {
    std::string_view api;
    std::string_view spellings;
    Group group;
    std::string_view colour;
};

// Every sound the panel lists, in the order of the panel.
std::span<const FrenchSound> frenchSounds();
// The entry of a sound, or null when it is not listed.
const FrenchSound* soundNamed(std::string_view api);

// The colour-blind-safe set the default colours come from, darkened where
// needed to stand out at 3:1 at least on white.
inline constexpr std::string_view kPalette[7] = {"#0072B2", "#D55E00", "#009E73", "#C776A3",
                                                 "#BE8300", "#4897C3", "#99912A"};
inline constexpr std::string_view kGrey = "#8C8C8C";
// b, d, p, q: four fixed colours, one each.
inline constexpr std::string_view kBdpq[4] = {"#0072B2", "#D55E00", "#009E73", "#C776A3"};

// What the teacher chose: the sounds coloured (IPA, "#RRGGBB"), and the
// options.
struct Choice {
    std::vector<std::pair<std::string, std::string>> sounds;
    bool silentLetters = false;
    bool liaisons = false;
    bool bdpq = false;
    bool operator==(const Choice&) const = default;
};

// The choice from the command line's arguments after "page sons FILE":
// "--sons=o,ɑ̃,wa" (o=#RRGGBB gives a sound its colour), "--muettes",
// "--liaisons", "--bdpq"; the other sounds get their colours as
// completeColours() gives them. False with a French
// message in error for anything else.
bool choiceFromArguments(std::span<const char* const> args, Choice& choice, std::string& error);

// Gives each sound of the choice without a colour one: its own by default,
// or, when another sound chosen has that one, the first colour of the
// palette that none has.
void completeColours(Choice& choice);
// The colour preferred when no sound of the choice has it, else the first of
// the palette that none has (preferred when all are taken).
std::string_view freeColour(const Choice& choice, std::string_view preferred);

// Marks text lines (Windows-1252 bytes) for one choice.
class Colourist {
public:
    Colourist(const Choice& choice, phonetics::Engine& engine);
    // The line with its pieces coloured, appended to output.
    void line(std::string_view line, std::string& output);
    // The legend line: each coloured sound in its colour; empty when there
    // is nothing to show.
    std::string legend() const;
    // Where line() hands on what it marked so far, the output's text then
    // cleared, once a long line has given enough of it.
    void drainInto(std::function<void(std::string&)> drain) { m_drain = std::move(drain); }

private:
    // A liaison's arc, open from its consonant to the next word.
    struct Arc {
        bool open = false;
        bool nextWord = false;
    };
    static constexpr std::size_t kDrainAt = 64 * 1024;
    void text(std::string_view text, std::string& output);
    void pieces(std::string_view text, Arc& arc, std::string& output);
    std::string_view colour(std::string_view sound, bool liaison) const;

    const Choice& m_choice;
    phonetics::Engine& m_engine;
    std::string m_utf8;
    std::function<void(std::string&)> m_drain;
};

// A line of a page marked this way without what the marking added.
std::string withoutSoundColours(std::string_view line);
// Whether a page line is the legend line.
bool isLegend(std::string_view line);

// Writes the page marked for the choice from the lines (read once, from the
// first), whose bounds are b, as the other markings write theirs.
void markSoundPage(const Choice& choice, byteengine::FileLines& lines,
                   const byteengine::PageBounds& b, byteengine::ByteOutput& output,
                   phonetics::Engine& engine);

} // namespace orvane::soundcolours
