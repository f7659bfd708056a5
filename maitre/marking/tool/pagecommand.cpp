/*
 * Three commands that mark a page file, each with its own reading of the arguments and its own
 * marking, over one shared path. Arguments are checked before the file is opened, so a wrong one
 * gives kBadArguments and no output. markFile then opens the page, finds its bounds and calls the
 * lambda it was given, which does the marking; failures of the file or the output become exit code
 * 1 there.
 */
#include "maitre/marking/tool/pagecommand.h"

#include "maitre/marking/pageengine.h"
#include "phonetics/phonetics.h"
#include "maitre/marking/soundcolours.h"
#include "maitre/marking/spokenmarkings.h"
#include "maitre/marking/tool/standardoutput.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace orvane::markingtool {

namespace {

// A page file marked by mark(lines, bounds, output) onto the standard
// output. The bounds of the page from its first and last lines, then the
// page line by line; the marked page leaves in blocks. Memory holds a few
// lines, whatever the length of the page.
template <typename MarkCommand> int markFile(const char* file, MarkCommand&& mark) {
    // The output object lives inside this block, so it is destroyed before the flush below.
    try {
        orvane::byteengine::FileLines lines(file);
        const orvane::byteengine::PageBounds bounds = lines.bounds();
        orvane::byteengine::ByteOutput output(stdout);
        mark(lines, bounds, output);
        if (!output.ok())
            return writeFailed();
    } catch (const orvane::byteengine::EngineError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Written bytes may still wait in the stdio buffer: a full disk can show only at this flush,
    // and must not end as 0.
    return std::fflush(stdout) == 0 ? 0 : writeFailed();
}

} // namespace

int page(const char* marking, const char* file, const kernels::Kernels& kernel) {
    orvane::Marking m;
    std::string sound;
    if (!orvane::byteengine::markingNamed(marking, m, sound))
        return kBadArguments;
    return markFile(file, [&](auto& lines, const auto& bounds, auto& output) {
        orvane::byteengine::markPage(m, lines, bounds, orvane::byteengine::soundFromUtf8(sound),
                                     output, kernel);
    });
}

int spokenPage(const char* marking, const char* file, std::span<const char* const> options) {
    orvane::Marking m;
    orvane::WordMarking kind;
    std::string sound;
    // The order of the tests matters: markingNamed fills m before wordMarkingOf reads it, and
    // options is known not to be empty before options[0] is read.
    if (!orvane::byteengine::markingNamed(marking, m, sound) ||
        !orvane::spokenmarking::wordMarkingOf(m, kind) || options.empty() || options.size() > 2 ||
        std::string_view(options[0]) != "--prononciation" ||
        (options.size() == 2 && std::string_view(options[1]) != "--orales"))
        return kBadArguments;
    // A second option can only be "--orales" by now, so the count alone decides.
    const orvane::MarkingModes modes = orvane::modesOf(
        m, orvane::kByPronunciation | (options.size() == 2 ? orvane::kOralSyllables : 0));
    return markFile(file, [&](auto& lines, const auto& bounds, auto& output) {
        // Made only once the file is open and its bounds are read.
        orvane::phonetics::Engine engine;
        orvane::spokenmarking::markSpokenPage(kind, modes, lines, bounds, output, engine);
    });
}

int soundColourPage(const char* file, std::span<const char* const> options) {
    orvane::soundcolours::Choice choice;
    std::string error;
    if (!orvane::soundcolours::choiceFromArguments(options, choice, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kBadArguments;
    }
    return markFile(file, [&](auto& lines, const auto& bounds, auto& output) {
        orvane::phonetics::Engine engine;
        orvane::soundcolours::markSoundPage(choice, lines, bounds, output, engine);
    });
}

} // namespace orvane::markingtool
