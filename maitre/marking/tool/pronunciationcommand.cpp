#include "maitre/marking/tool/pronunciationcommand.h"

#include "maitre/marking/tool/jsonwriter.h"

#include <cstring>

namespace orvane::markingtool {

using phonetics::Engine;
using phonetics::SpokenWord;
using phonetics::SyllableMode;

namespace {

// A line longer than this is cut at a space (or anywhere, failing one) and
// read a part at a time: memory stays bounded whatever the input.
constexpr std::size_t kPart = 16 * 1024;

// Each broken UTF-8 byte of s becomes U+FFFD, so that every syllable is
// valid text.
void repairUtf8(std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80                ? 1
                        : b >= 0xC2 && b < 0xE0 ? 2
                        : b >= 0xE0 && b < 0xF0 ? 3
                        : b >= 0xF0 && b < 0xF5 ? 4
                                                : 0;
        for (std::size_t k = 1; n > 0 && k < n; ++k)
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                n = 0;
        if (n == 0) {
            s.replace(i, 1, "\xEF\xBF\xBD");
            n = 3;
        }
        i += n;
    }
}

struct Writer {
    Engine engine;
    SyllableMode mode;
    std::vector<SpokenWord> words;
    std::string json;
    bool opened = false; // the current line's array has a syllable

    // One part of a line: its syllables, what is not a letter kept with the
    // syllable before it (or the first one).
    void part(std::string_view text) {
        phonetics::spokenWords(engine, text, mode, words);
        std::size_t from = 0;
        auto piece = [&](std::size_t to) {
            json += opened ? "," : "[";
            opened = true;
            appendJsonString(json, text.substr(from, to - from));
            from = to;
        };
        for (std::size_t k = 0; k < words.size(); ++k) {
            if (k > 0)
                piece(words[k].begin);
            for (std::size_t s : words[k].starts)
                piece(s);
        }
        if (from < text.size() || !opened)
            piece(text.size());
    }
    void endLine() {
        json += opened ? "]\n" : "[\"\"]\n";
        opened = false;
    }
};

std::size_t partEnd(std::string_view rest) {
    const std::size_t space = rest.rfind(' ', kPart - 1);
    if (space != std::string_view::npos && space > kPart / 2)
        return space + 1;
    std::size_t cut = kPart; // else at a character boundary
    while (cut > 1 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace

int syllablesByPronunciation(std::FILE* in, std::FILE* out, SyllableMode mode) {
    Writer w{Engine(), mode, {}, {}, false};
    std::string line;
    std::vector<char> buffer(kPart);
    bool ok = true, pending = false;
    while (ok && std::fgets(buffer.data(), int(buffer.size()), in)) {
        const std::size_t n = std::strlen(buffer.data());
        const bool end = n > 0 && buffer[n - 1] == '\n';
        line.append(buffer.data(), end ? n - 1 : n);
        pending = !end;
        if (end && !line.empty() && line.back() == '\r')
            line.pop_back();
        while (line.size() > (end ? 0 : kPart)) {
            const std::size_t cut = line.size() <= kPart ? line.size() : partEnd(line);
            std::string text = line.substr(0, cut);
            repairUtf8(text);
            w.part(text);
            line.erase(0, cut);
        }
        if (end)
            w.endLine();
        if (w.json.size() > 64 * 1024) {
            ok = std::fwrite(w.json.data(), 1, w.json.size(), out) == w.json.size();
            w.json.clear();
        }
    }
    if (pending) {
        repairUtf8(line);
        if (!line.empty())
            w.part(line);
        w.endLine();
    }
    ok = ok && std::fwrite(w.json.data(), 1, w.json.size(), out) == w.json.size() &&
         std::fflush(out) == 0;
    if (!ok)
        std::fputs("Impossible d'écrire sur la sortie standard (disque plein ou accès refusé).\n",
                   stderr);
    return ok ? 0 : 1;
}

} // namespace orvane::markingtool
