/*
 * Colours the letters of a page by the sounds they spell, and can take those marks off a line
 * again. markSoundPage reads the page line by line; Colourist::line sets tags and character
 * references aside, text cuts the plain runs into slices, and pieces asks the phonetic engine for
 * the sounds and writes a FONT tag around what has a colour. The page is bytes and the engine
 * reads UTF-8, so the code converts on the way in and counts characters to find its place again.
 * Colours must be complete before marking: choiceFromArguments sees to it, another caller needs
 * completeColours. withoutSoundColours and isLegend recognise the marks by the same constants that
 * write them.
 */
#include "maitre/marking/soundcolours.h"

#include "common/ansi.h"
#include "maitre/marking/pageformat.h"
#include "phonetics/phonetics.h"
#include "phonetics/slices.h"
#include "maitre/marking/references.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace orvane::soundcolours {

namespace {

using Byte = unsigned char;

// The table below uses indexes 0 to 6, so kPalette needs at least seven entries; an index past its
// end would not compile there.
constexpr std::string_view P(int i) {
    return kPalette[i];
}

// Within a group, sounds next to each other (the pairs a pupil confuses:
// [e] [ɛ], [o] [ɔ], [u] [y], [p] [b], [t] [d]...) take different colours.
constexpr FrenchSound kSoundsOption[] = {
    {"a", "a, à, â", Group::Vowels, P(0)},
    {"e", "é, er, ez", Group::Vowels, P(1)},
    {"ɛ", "è, ê, ai, ei", Group::Vowels, P(2)},
    {"i", "i, î, y", Group::Vowels, P(3)},
    {"o", "o, au, eau", Group::Vowels, P(4)},
    {"ɔ", "o", Group::Vowels, P(5)},
    {"u", "ou", Group::Vowels, P(6)},
    {"y", "u, û", Group::Vowels, P(0)},
    {"ø", "eu, œu", Group::Vowels, P(1)},
    {"œ", "eu, œu", Group::Vowels, P(2)},
    {"ə", "e", Group::Vowels, P(3)},
    {"ɑ̃", "an, am, en, em", Group::NasalVowels, P(0)},
    {"ɛ̃", "in, im, ain, ein", Group::NasalVowels, P(1)},
    {"ɔ̃", "on, om", Group::NasalVowels, P(2)},
    {"œ̃", "un, um", Group::NasalVowels, P(3)},
    {"p", "p", Group::Consonants, P(0)},
    {"b", "b", Group::Consonants, P(1)},
    {"t", "t, th", Group::Consonants, P(2)},
    {"d", "d", Group::Consonants, P(3)},
    {"k", "c, k, qu", Group::Consonants, P(4)},
    {"g", "g, gu", Group::Consonants, P(5)},
    {"f", "f, ph", Group::Consonants, P(6)},
    {"v", "v, w", Group::Consonants, P(0)},
    {"s", "s, ss, c, ç", Group::Consonants, P(1)},
    {"z", "z, s", Group::Consonants, P(2)},
    {"ʃ", "ch", Group::Consonants, P(3)},
    {"ʒ", "j, g, ge", Group::Consonants, P(4)},
    {"m", "m, mm", Group::Consonants, P(5)},
    {"n", "n, nn", Group::Consonants, P(6)},
    {"ɲ", "gn", Group::Consonants, P(0)},
    {"l", "l, ll", Group::Consonants, P(1)},
    {"ʁ", "r, rr", Group::Consonants, P(2)},
    {"ŋ", "ng", Group::Consonants, P(3)},
    {"wa", "oi", Group::ComplexSounds, P(0)},
    {"wɛ̃", "oin", Group::ComplexSounds, P(1)},
    {"j", "ill, il, y", Group::ComplexSounds, P(2)},
    {"ij", "ill", Group::ComplexSounds, P(3)},
    {"w", "ou, w", Group::ComplexSounds, P(4)},
    {"ɥ", "u", Group::ComplexSounds, P(5)},
    {"ks", "x", Group::ComplexSounds, P(6)},
    {"gz", "x", Group::ComplexSounds, P(0)},
};

// The class belongs to the prefix on purpose: it tells these marks from a FONT tag of the page's
// own, which withoutSoundColours leaves alone.
constexpr std::string_view kFontBefore = "<FONT class=\"son\" color=\"";
constexpr std::string_view kFontAfter = "\">";
constexpr std::string_view kEndFont = "</FONT>";
constexpr std::string_view kLiaison =
    "<SPAN class=\"liaison\" style=\"border-bottom:2px solid #555555;"
    "border-radius:0 0 10px 10px;padding-bottom:1px\">";
constexpr std::string_view kSpanEnd = "</SPAN>";
// isLegend knows a legend line by this exact text, so pages marked before a change here would no
// longer be recognised.
constexpr std::string_view kLegend = "<P class=\"legende-sons\" style=\"font-size:80%\">";
constexpr std::string_view kLegendEnd = "</P>";

// "#" and six hexadecimal digits, in either case. The size is tested first, so an empty view never
// reaches c[0]; the cast to Byte matters because isxdigit is undefined for negative values.
bool validColour(std::string_view c) {
    return c.size() == 7 && c[0] == '#' &&
           std::all_of(c.begin() + 1, c.end(), [](char x) { return std::isxdigit(Byte(x)); });
}

// UTF-8 as the page holds it: the code page's bytes, a numeric character
// reference for anything else.
std::string toPage(std::string_view utf8) {
    std::u16string u;
    byteengine::decodeUtf8(utf8, u, false);
    std::string s;
    for (std::size_t i = 0; i < u.size(); ++i) {
        char32_t c = u[i];
        // A surrogate pair is joined into one code point, or it would give two references: D834
        // DD1E becomes 0x10000 + 0xD000 + 0x11E = 0x1D11E.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
        const int b = ansi::byteOf(c);
        if (b >= 0) {
            s += char(b);
        } else {
            // Room enough: the longest decimal reference, "&#1114111;", takes 10 bytes.
            char ref[12];
            s.append(ref, ansi::writeReference(ref, c));
        }
    }
    return s;
}

// The page's bytes in UTF-8 for the engine (one character a byte).
void toUtf8(std::string_view bytes, std::string& utf8) {
    utf8.clear();
    for (const char o : bytes)
        byteengine::appendUtf8(ansi::charOf(Byte(o)), utf8);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é", C3 A9, counts as one.
std::size_t characters(std::string_view utf8) {
    return std::size_t(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (Byte(c) & 0xC0) != 0x80; }));
}

// The empty view for any other byte doubles as the test "not one of the four" in pieces.
std::string_view bdpqColour(char c) {
    switch (c) {
    case 'b':
    case 'B':
        return kBdpq[0];
    case 'd':
    case 'D':
        return kBdpq[1];
    case 'p':
    case 'P':
        return kBdpq[2];
    case 'q':
    case 'Q':
        return kBdpq[3];
    }
    return {};
}

// An empty colour means no mark: the bytes go out bare.
void inColour(std::string_view bytes, std::string_view colour, std::string& output) {
    if (colour.empty()) {
        output += bytes;
        return;
    }
    output += kFontBefore;
    output += colour;
    output += kFontAfter;
    output += bytes;
    output += kEndFont;
}

// pos must not be past the end of s, or substr throws. Near the end the piece is shorter than
// begin and simply compares unequal.
bool startsWith(std::string_view s, std::size_t pos, std::string_view begin) {
    return s.substr(pos, begin.size()) == begin;
}

} // namespace

std::span<const FrenchSound> frenchSounds() {
    return kSoundsOption;
}

// Exact match on the sound's name. The pointer leads into the static table, so it stays valid and
// is not to be freed; null for an unknown name.
const FrenchSound* soundNamed(std::string_view api) {
    for (const FrenchSound& s : kSoundsOption)
        if (s.api == api)
            return &s;
    return nullptr;
}

// On false, error holds the message and choice keeps what was read before the bad argument, its
// colours not completed.
bool choiceFromArguments(std::span<const char* const> args, Choice& choice, std::string& error) {
    choice = Choice{};
    for (const char* a : args) {
        const std::string_view arg(a);
        if (arg == "--muettes") {
            choice.silentLetters = true;
        } else if (arg == "--liaisons") {
            choice.liaisons = true;
        } else if (arg == "--bdpq") {
            choice.bdpq = true;
        } else if (arg.starts_with("--sons=")) {
            std::string_view list = arg.substr(7);
            while (!list.empty()) {
                // std::min turns "not found" into the end of the list. For "a=#112233,o" the first
                // item is the 9 characters before the comma, then "o" is left and taken whole.
                const std::size_t comma = std::min(list.find(','), list.size());
                const std::string_view item = list.substr(0, comma);
                list.remove_prefix(std::min(comma + 1, list.size()));
                const std::size_t equals = std::min(item.find('='), item.size());
                const FrenchSound* sound = soundNamed(item.substr(0, equals));
                const std::string_view colour = equals < item.size() ? item.substr(equals + 1) : "";
                // "o" alone is accepted and gets its colour later; "o=" is refused, since an
                // equals sign calls for a valid colour. An empty item between two commas names no
                // sound and is refused too.
                if (!sound || (equals < item.size() && !validColour(colour))) {
                    error = "Son ou couleur inconnus : « " + std::string(item) +
                            " » (un son en API, suivi si l'on veut de =#RRVVBB).";
                    return false;
                }
                choice.sounds.emplace_back(sound->api, colour);
            }
        } else {
            error = "Option inconnue : « " + std::string(arg) + " ».";
            return false;
        }
    }
    // Done after the last argument, so that a colour given explicitly further on already counts as
    // taken.
    completeColours(choice);
    return true;
}

// The preferred colour if no sound of the choice has it, else the first free one of the palette.
// When the whole palette is taken the preferred one comes back, and two sounds share it.
std::string_view freeColour(const Choice& choice, std::string_view preferred) {
    auto taken = [&choice](std::string_view c) {
        return std::any_of(choice.sounds.begin(), choice.sounds.end(),
                           [c](const auto& s) { return s.second == c; });
    };
    if (!taken(preferred))
        return preferred;
    for (std::string_view c : kPalette)
        if (!taken(c))
            return c;
    return preferred;
}

// Each colour is stored before the next sound is looked at, so later sounds avoid it. With "a,y",
// both preferring P(0), "a" gets it and "y" takes the first palette colour still free.
void completeColours(Choice& choice) {
    for (auto& [api, colour] : choice.sounds) {
        if (!colour.empty())
            continue;
        const FrenchSound* sound = soundNamed(api);
        colour = freeColour(choice, sound ? sound->colour : kPalette[0]);
    }
}

Colourist::Colourist(const Choice& choice, phonetics::Engine& engine)
    : m_choice(choice), m_engine(engine) {}

// An empty sound means silent letters. The first matching entry of the choice wins. Only a liaison
// may match by its beginning; elsewhere the match is exact, because the bytes of "ɛ" also begin
// "ɛ̃", which is another sound.
std::string_view Colourist::colour(std::string_view sound, bool liaison) const {
    if (sound.empty())
        return m_choice.silentLetters ? kGrey : std::string_view();
    for (const auto& [api, colour] : m_choice.sounds)
        if (sound == api || (liaison && sound.starts_with(api)))
            return colour;
    return {};
}

// A run of text without tags: each piece in its colour, b d p q in theirs,
// the arc of a liaison from its consonant to the first piece of the next
// word. A long run goes to the engine a slice at a time, what is marked
// already handed on: memory stays bounded whatever the length of a word.
void Colourist::text(std::string_view text, std::string& output) {
    // The arc's state lives outside the loop so that a liaison can open in one slice and close in
    // a later one, even when the output has been drained between them.
    Arc arc;
    for (std::size_t from = 0; from < text.size();) {
        const std::string_view slice = text.substr(from, phonetics::sliceEnd(text.substr(from)));
        from += slice.size();
        pieces(slice, arc, output);
        if (m_drain && output.size() >= kDrainAt)
            m_drain(output);
    }
    // A liaison that found no next word in this run is closed here, so the SPAN never reaches
    // across a tag or reference of the page.
    if (arc.open)
        output += kSpanEnd;
}

void Colourist::pieces(std::string_view text, Arc& arc, std::string& output) {
    toUtf8(text, m_utf8);
    std::size_t pos = 0;
    for (const phonetics::Piece& piece : m_engine.analyse(m_utf8)) {
        // toUtf8 makes one character of each page byte, so a piece's character count is its length
        // in page bytes. The pieces must therefore cover the text in order without gaps, or the
        // colours would shift.
        const std::string_view bytes = text.substr(pos, characters(piece.text));
        pos += bytes.size();
        const bool letters = piece.kind == phonetics::Piece::Kind::Letters;
        // While an arc is open another liaison opens none, so arcs never nest and one flag is
        // enough.
        const bool opens = letters && piece.liaison && m_choice.liaisons && !arc.open;
        if (opens) {
            output += kLiaison;
            arc.open = true;
        }
        const std::string_view c =
            letters ? colour(piece.sound, piece.liaison) : std::string_view();
        // With bdpq on, each b, d, p or q gets a tag of its own and the stretches between them
        // keep the colour of the sound: in "ph", "p" takes its letter colour and "h" that of [f].
        // Otherwise the piece goes out whole.
        for (std::size_t i = 0; i < bytes.size();) {
            const std::string_view bdpq = m_choice.bdpq ? bdpqColour(bytes[i]) : "";
            std::size_t j = i + 1;
            if (bdpq.empty())
                while (j < bytes.size() && !(m_choice.bdpq && !bdpqColour(bytes[j]).empty()))
                    ++j;
            inColour(bytes.substr(i, j - i), bdpq.empty() ? c : bdpq, output);
            i = j;
        }
        if (opens)
            continue;
        // In "les amis" the "s" opens the arc, the space sets nextWord, and the piece "a" closes
        // the arc once it is written. Without nextWord, a further piece of the first word would
        // close it too early.
        arc.nextWord = arc.nextWord || (arc.open && !letters);
        if (arc.open && letters && arc.nextWord) {
            output += kSpanEnd;
            arc.open = arc.nextWord = false;
        }
    }
}

void Colourist::line(std::string_view line, std::string& output) {
    const auto* u = reinterpret_cast<const Byte*>(line.data());
    const std::ptrdiff_t n = std::ptrdiff_t(line.size());
    std::ptrdiff_t pos = 0, begin = 0;
    while (pos < n) {
        std::ptrdiff_t e = -1;
        if (u[pos] == '<') {
            const void* closes = std::memchr(u + pos, '>', std::size_t(n - pos));
            // e is the index of the last byte to copy unmarked; a tag with no ">" runs to the end
            // of the line.
            e = closes ? static_cast<const Byte*>(closes) - u : n - 1;
        } else if (u[pos] == '&') {
            e = referenceEnd(u, n, pos);
        }
        if (e < 0) {
            // An "&" that opens no reference is ordinary text: begin stays where it is, so the
            // character goes to the engine with its neighbours.
            ++pos;
            continue;
        }
        if (pos > begin)
            text(line.substr(std::size_t(begin), std::size_t(pos - begin)), output);
        output += line.substr(std::size_t(pos), std::size_t(e - pos + 1));
        pos = begin = e + 1;
    }
    if (begin < n)
        text(line.substr(std::size_t(begin)), output);
}

// Sounds in the order of the choice, then silent letters; empty when neither was chosen. The
// separator is added only once something stands before it.
std::string Colourist::legend() const {
    std::string s;
    for (const auto& [api, colour] : m_choice.sounds) {
        const FrenchSound* sound = soundNamed(api);
        s += s.empty() ? "" : " &nbsp; ";
        // The sound names are UTF-8 and mostly outside the code page, so toPage is needed before
        // they join the page's bytes: "ɛ" becomes "&#603;".
        inColour(toPage("[" + api + "] " + std::string(sound ? sound->spellings : "")), colour, s);
    }
    if (m_choice.silentLetters) {
        s += s.empty() ? "" : " &nbsp; ";
        inColour(toPage("lettres muettes"), kGrey, s);
    }
    return s.empty() ? s : std::string(kLegend) + s + std::string(kLegendEnd);
}

// Closing tags are dropped only while one of our opening tags is pending, so a "</FONT>" or
// "</SPAN>" of the page's own stays. Counting suffices because the marks are written around text
// between tags and never enclose a tag of the page.
std::string withoutSoundColours(std::string_view line) {
    std::string s;
    std::size_t close = 0, closeSpan = 0; // closing tags still to drop
    for (std::size_t i = 0; i < line.size();) {
        if (startsWith(line, i, kFontBefore)) {
            i = line.find('>', i) + 1;
            ++close;
        } else if (startsWith(line, i, kLiaison)) {
            i += kLiaison.size();
            ++closeSpan;
        } else if (close && startsWith(line, i, kEndFont)) {
            i += kEndFont.size();
            --close;
        } else if (closeSpan && startsWith(line, i, kSpanEnd)) {
            i += kSpanEnd.size();
            --closeSpan;
        } else {
            s += line[i++];
        }
    }
    return s;
}

bool isLegend(std::string_view line) {
    return line.starts_with(kLegend);
}

void markSoundPage(const Choice& choice, byteengine::FileLines& lines,
                   const byteengine::PageBounds& b, byteengine::ByteOutput& output,
                   phonetics::Engine& engine) {
    // Must be called before the line is appended: flush turns free bytes into references only if
    // it has been told that the buffer may hold some.
    auto source = [&output](std::string_view line) {
        output.sourceHasFree(std::any_of(line.begin(), line.end(),
                                         [](char c) { return ansi::isFreeByte(Byte(c)); }));
    };
    Colourist colourist(choice, engine);
    // The drain must empty the string it is given, since text goes on adding to it; otherwise the
    // same marks would be written twice.
    colourist.drainInto([&output](std::string& marked) {
        output.append(marked);
        marked.clear();
        output.flushWhenFull();
    });
    std::string markedText;
    std::string_view line;
    std::ptrdiff_t index = 0;
    bool more = lines.next(line);
    for (; more && lines.position() < b.end; more = lines.next(line), ++index) {
        source(line);
        // Lines up to index b.begin + 1 are copied without colours, only trimmed.
        if (index <= b.begin + 1) {
            output.append(pageformat::trimmed(line));
        } else {
            markedText.clear();
            colourist.line(pageformat::trimmed(line), markedText);
            output.append(markedText);
        }
        output.endLine();
        output.flushWhenFull();
    }
    // The legend does not come from the page, so the flag of the last line read is taken back
    // first.
    output.sourceHasFree(false);
    if (const std::string legend = colourist.legend(); !legend.empty()) {
        output.append(legend);
        output.endLine();
    }
    // The loop above may stop with a line already read but not written; this one starts with it,
    // so the legend lands just before it.
    for (; more; more = lines.next(line)) {
        source(line);
        output.append(pageformat::trimmed(line));
        output.endLine();
    }
    // The destructor of ByteOutput only gives its buffer back, so without this call the end of the
    // page would be lost.
    output.flush();
}

} // namespace orvane::soundcolours
