/*
 * Reads text line by line and writes one JSON array of pieces for each line, with the engine doing
 * the phonetic analysis. Input gathers in a line buffer; flushLine hands slices of it to the
 * engine and appendJson adds the pieces to an output buffer, which is written out once it passes
 * 64 KiB. Two flags carry the state of the current array from slice to slice, and both must be
 * reset at each newline.
 */
#include "maitre/marking/phonetics/soundscommand.h"

#include "maitre/marking/phonetics/phonetics.h"

#include <cstring>

namespace orvane::phonetics {

namespace {

// A line longer than this is read a slice at a time (cut after a space when
// it can): memory stays bounded whatever the input.
constexpr std::size_t kSlice = 16 * 1024;

// The length of the valid UTF-8 sequence at s[i], 0 for a broken one.
std::size_t sequenceAt(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // 0xC0 and 0xC1 could only start overlong forms, and bytes from 0xF5 up would go past
    // U+10FFFF, so none of them counts as a lead byte.
    const std::size_t n = b < 0x80                ? 1
                          : b >= 0xC2 && b < 0xE0 ? 2
                          : b >= 0xE0 && b < 0xF0 ? 3
                          : b >= 0xF0 && b < 0xF5 ? 4
                                                  : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

void appendString(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c >= 0x80) {
            const std::size_t n = sequenceAt(s, i);
            if (n == 0) {
                // Only one byte is passed over, so a good character right after a broken one is
                // still read whole.
                out += "\\ufffd";
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        } else {
            out += char(c);
        }
        ++i;
    }
    out += '"';
}

// Where to cut a slice of a long line: after its last space, else on a
// character boundary.
std::size_t sliceEnd(std::string_view rest) {
    if (rest.size() <= kSlice)
        return rest.size();
    // A space in the first half of the slice is not used: cutting there would make slices
    // needlessly short.
    const std::size_t space = rest.rfind(' ', kSlice - 1);
    if (space != std::string_view::npos && space > kSlice / 2)
        return space + 1;
    std::size_t cut = kSlice;
    // Steps back while the byte at the cut continues a character. If that runs down to 0, the full
    // slice is taken instead, since a cut of 0 would keep flushLine looping for ever.
    while (cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80)
        --cut;
    return cut > 0 ? cut : kSlice;
}

} // namespace

// The brackets around the whole array are the caller's. Passing first as false puts a comma before
// the first piece, so several calls can fill one array.
void appendJson(std::string& out, const std::vector<Piece>& pieces, bool first) {
    for (const Piece& p : pieces) {
        out += first ? "[" : ",[";
        first = false;
        appendString(out, p.text);
        out += ',';
        if (p.kind == Piece::Kind::Other)
            out += "null";
        else
            appendString(out, p.sound);
        if (p.liaison)
            out += ",\"liaison\"";
        out += ']';
    }
}

int sounds(std::FILE* in, std::FILE* out) {
    Engine engine;
    std::string line, json;
    std::vector<char> buffer(kSlice);
    bool first = true; // no piece of the current line written yet
    bool open = false; // a line's array is started
    auto flushLine = [&](bool last) {
        // In mid-line up to kSlice bytes stay behind, to be joined with what is read next; at the
        // end of the line everything goes.
        while (line.size() > (last ? 0 : kSlice)) {
            const std::size_t cut =
                last ? line.size() <= kSlice ? line.size() : sliceEnd(line) : sliceEnd(line);
            if (!open)
                json += '[';
            open = true;
            appendJson(json, engine.analyse(std::string_view(line).substr(0, cut)), first);
            first = false;
            line.erase(0, cut);
        }
    };
    bool ok = true;
    while (ok && std::fgets(buffer.data(), int(buffer.size()), in)) {
        std::size_t n = std::strlen(buffer.data());
        const bool end = n > 0 && buffer[n - 1] == '\n';
        line.append(buffer.data(), end ? n - 1 : n);
        if (!end) {
            flushLine(false);
        } else {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            flushLine(true);
            // An empty line never opens an array, so it gets "[]" and keeps its place in the
            // output.
            json += open ? "]\n" : "[]\n";
            open = false;
            first = true;
        }
        if (json.size() > 64 * 1024) {
            ok = std::fwrite(json.data(), 1, json.size(), out) == json.size();
            json.clear();
        }
    }
    // The last line may lack its newline and still needs its array closed.
    if (!line.empty() || open) {
        flushLine(true);
        json += open ? "]\n" : "[]\n";
    }
    // Flushing here lets a write error that was held back by buffering reach the return code.
    ok =
        ok && std::fwrite(json.data(), 1, json.size(), out) == json.size() && std::fflush(out) == 0;
    if (!ok)
        std::fputs("Impossible d'écrire sur la sortie standard (disque plein ou accès refusé).\n",
                   stderr);
    return ok ? 0 : 1;
}

} // namespace orvane::phonetics
