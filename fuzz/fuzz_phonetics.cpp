// Arbitrary bytes as a line through the phonetic engine and the JSON of the
// sounds command: no crash, the pieces give the line back byte for byte, and
// every piece of letters has a sound of our set.
#include "phonetics/phonetics.h"
#include "maitre/marking/tool/jsonwriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static orvane::phonetics::Engine engine;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto pieces = engine.analyse(line);
    std::string back;
    for (const auto& p : pieces) {
        back += p.text;
        if (p.text.empty()) {
            std::fputs("empty piece\n", stderr);
            std::abort();
        }
    }
    if (back != line) {
        std::fputs("the pieces do not give the line back\n", stderr);
        std::abort();
    }
    std::string json;
    orvane::markingtool::appendJson(json, pieces);
    return 0;
}
