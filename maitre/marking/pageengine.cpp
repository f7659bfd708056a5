/*
 * Turns a command-line name into a marking and writes a marked page in one forward pass over its
 * lines. Head, text and tail are told apart by the bounds, which must come from the same lines,
 * read again from the first. Each line is declared to the output before its bytes are appended,
 * and only the text part goes through the chosen marking.
 */
#include "maitre/marking/pageengine.h"

#include "maitre/marking/markings.h"
#include "maitre/marking/pageformat.h"
#include "maitre/marking/pageparts.h"

namespace orvane::byteengine {

namespace {
using Byte = unsigned char;
} // namespace

bool markingNamed(std::string_view name, Marking& m, std::string& soundUtf8) {
    for (const MarkingRow& row : kMarkings) {
        if (!byteEngineMarking(row.marking))
            continue;
        // A sound row matches by prefix and the rest of the name is the sound, possibly empty; the
        // other rows need the whole name.
        if (row.input == MarkingInput::SoundText) {
            if (name.substr(0, row.toolName.size()) != row.toolName)
                continue;
            soundUtf8 = std::string(name.substr(row.toolName.size()));
        } else if (name != row.toolName) {
            continue;
        }
        m = row.marking;
        return true;
    }
    return false;
}

void markPage(Marking m, FileLines& lines, const PageBounds& b, const Sound& sound,
              ByteOutput& output, const kernels::Kernels& kernel) {
    if (!byteEngineMarking(m))
        throw EngineError("« Sons en couleurs » se marque par le moteur phonétique.");
    auto source = [&kernel, &output](std::string_view line) {
        output.sourceHasFree(
            kernel.hasFreeBytes(reinterpret_cast<const Byte*>(line.data()), line.size()));
    };
    std::string_view line;
    std::ptrdiff_t index = 0;
    bool more = lines.next(line);
    auto next = [&] {
        // This ends the life of the previous view, so a line must be fully appended before the
        // step.
        more = lines.next(line);
        ++index;
    };
    // Head and logo line, trimmed; for sentences the outer red element opens
    // at the end of the logo line.
    for (; more && index <= b.begin + 1; next()) {
        source(line);
        output.append(pageformat::trimmed(line));
        if (m == Marking::SentenceColours && index == b.begin + 1)
            output.append(pageformat::kRed);
        output.endLine();
    }
    auto text = [&] { return more && lines.position() < b.end; };
    if (m == Marking::SentenceColours) {
        Sentences phrases(output);
        // A second, inner red element: each colour switch closes and reopens this one, leaving the
        // outer one open until the end marker.
        output.append(pageformat::kRed);
        for (; text(); next()) {
            source(line);
            phrases.append(line);
        }
        phrases.finish();
        output.append(pageformat::kEndFont);
        output.endLine();
    } else if (m == Marking::Sound) {
        const std::string emphasis = std::string(pageformat::kSoundBefore) + sound.bytes +
                                     std::string(pageformat::kSoundAfter);
        for (; text(); next()) {
            source(line);
            soundLine(pageformat::trimmed(line), sound, emphasis, output);
            output.endLine();
            output.flushWhenFull();
        }
    } else {
        const WordMarking kind = m == Marking::SyllableColours  ? WordMarking::SyllableColours
                                 : m == Marking::SyllableDashes ? WordMarking::SyllableDashes
                                                                : WordMarking::SilentLetters;
        for (; text(); next()) {
            // On false no line end is written, so the line leaves no empty line behind.
            if (wordLine(line, kind, kernel, output)) // which tells output of the free bytes
                output.endLine();
            output.flushWhenFull();
        }
    }
    // Tail, trimmed; for sentences the outer element closes on the end marker.
    for (; more; next()) {
        source(line);
        // Equality works because both are the byte offset where the marker's line starts, leading
        // blanks included.
        if (m == Marking::SentenceColours && lines.position() == b.end)
            output.append(pageformat::kEndFont);
        output.append(pageformat::trimmed(line));
        output.endLine();
    }
    // A failed write does not throw here; it shows in output.ok().
    output.flush();
}

} // namespace orvane::byteengine
