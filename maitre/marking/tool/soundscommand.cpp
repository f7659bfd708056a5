#include "maitre/marking/tool/soundscommand.h"

#include "phonetics/phonetics.h"
#include "phonetics/slices.h"
#include "maitre/marking/tool/jsonwriter.h"
#include "maitre/marking/tool/standardoutput.h"

#include <cstring>
#include <string>
#include <vector>

namespace orvane::markingtool {

namespace {

// One line after the other into JSON: a line longer than a slice goes to the
// engine a slice at a time (cut after a space when it can), so memory stays
// bounded whatever the input.
class SoundLines {
public:
    // Bytes of the current line, up to its end or not.
    void add(std::string_view bytes) {
        line.append(bytes);
        slices(false);
    }
    // The current line is whole.
    void end() {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        slices(true);
        json += open ? "]\n" : "[]\n";
        open = false;
        first = true;
    }
    bool pending() const { return !line.empty() || open; }
    // Writes what is ready once enough waits (or at once when `all`).
    bool write(std::FILE* out, bool all) {
        if (!all && json.size() <= 64 * 1024)
            return true;
        const bool ok = std::fwrite(json.data(), 1, json.size(), out) == json.size();
        json.clear();
        return ok;
    }

private:
    void slices(bool last) {
        while (line.size() > (last ? 0 : phonetics::kSlice)) {
            const std::size_t cut = phonetics::sliceEnd(line);
            if (!open)
                json += '[';
            open = true;
            appendJson(json, engine.analyse(std::string_view(line).substr(0, cut)), first);
            first = false;
            line.erase(0, cut);
        }
    }

    phonetics::Engine engine;
    std::string line, json;
    bool first = true; // no piece of the current line written yet
    bool open = false; // a line's array is started
};

} // namespace

int sounds(std::FILE* in, std::FILE* out) {
    SoundLines lines;
    std::vector<char> buffer(phonetics::kSlice);
    bool ok = true;
    for (std::size_t got; ok && (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
        std::string_view block(buffer.data(), got);
        for (std::size_t nl; (nl = block.find('\n')) != std::string_view::npos;) {
            lines.add(block.substr(0, nl));
            lines.end();
            block.remove_prefix(nl + 1);
        }
        lines.add(block);
        ok = lines.write(out, false);
    }
    if (std::ferror(in)) {
        std::perror("Orvane_Marquage");
        return 1;
    }
    if (lines.pending())
        lines.end();
    if (ok && lines.write(out, true) && std::fflush(out) == 0)
        return 0;
    return writeFailed();
}

} // namespace orvane::markingtool
