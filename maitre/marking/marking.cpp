/*
 * Encodes page lines held as text into code page bytes, runs the page engine over them in memory,
 * and gives the result back as bytes, as a saved file or as lines. Each marking goes through
 * markPageFile, which opens the bytes as a stream, finds the page bounds and hands lines, bounds
 * and output to a callback. The search for the marker lines takes the same path with a callback
 * that writes nothing, so it accepts and refuses the same pages. No state is kept between calls.
 */
#include "maitre/marking/marking.h"

#include "common/ansi.h"
#include "common/codepage.h"
#include "maitre/marking/pageengine.h"

#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace orvane {

namespace {

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

PageError pageRefused(const char* reason) {
    return PageError(QString::fromUtf8(reason) + QString::fromUtf8(byteengine::kPageUntouched));
}

byteengine::Sound soundOf(const QString& sound) {
    const QByteArray utf8 = sound.toUtf8();
    return byteengine::soundFromUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// The range test must come before the narrowing: U+0181 cut to a byte would be 0x81 and pass for a
// free byte.
bool isFreeChar(QChar c) {
    return c.unicode() < 0x100 && ansi::isFreeByte((unsigned char)c.unicode());
}

} // namespace

// Each line in the code page after CR LF, a character it cannot hold as its
// reference, and the five free bytes as the bytes they were read from.
QByteArray pageBytes(const QStringList& lines) {
    // An upper bound, since the writes below go through a bare pointer without checks; the unused
    // end is cut off afterwards.
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() * qsizetype(kMaxAnsiBytesPerUnit) + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char* d = bytes.data();
    for (const QString& line : lines) {
        QStringView rest(line);
        // rest is the part of the line not yet encoded, and i scans it for a free byte. For "ab",
        // U+0081, "c", the scan stops at i = 2, "ab" is encoded, 0x81 is written as is, and the
        // scan restarts on "c".
        for (qsizetype i = 0; i < rest.size();) {
            if (!isFreeChar(rest[i])) {
                ++i;
                continue;
            }
            d = encodeAnsiTo(rest.first(i), d, true);
            *d++ = char(rest[i].unicode());
            rest = rest.sliced(i + 1);
            i = 0;
        }
        d = encodeAnsiTo(rest, d, true);
        *d++ = '\r';
        *d++ = '\n';
    }
    bytes.truncate(d - bytes.constData());
    return bytes;
}

QByteArray markPageFile(const QByteArray& page, const PageMarker& mark) {
    // An empty page is refused here as one without a start marker, because fmemopen may fail on a
    // size of zero and that would be reported as a lack of memory.
    if (page.isEmpty())
        throw pageRefused(byteengine::kPageWithoutStart);
    // The page's bytes read as a file is, so that the engine runs exactly
    // as it runs on a page file.
    std::unique_ptr<std::FILE, CloseFile> input(
        fmemopen(const_cast<char*>(page.constData()), std::size_t(page.size()), "rb"));
    // The stream reads page's own bytes without a copy, so page must outlive it; the "rb" mode is
    // what makes the const_cast acceptable.
    if (!input)
        throw FileError(QStringLiteral("Mémoire insuffisante pour marquer la page."));
    QByteArray marked;
    marked.reserve(page.size() + page.size() / 2);
    // Only the engine's own errors are translated; other exceptions pass through unchanged.
    try {
        byteengine::FileLines lines(input.get(), "page");
        const byteengine::PageBounds bounds = lines.bounds();
        byteengine::ByteOutput out([&marked](const char* data, std::size_t n) {
            marked.append(data, qsizetype(n));
            return true;
        });
        mark(lines, bounds, out);
    } catch (const byteengine::EngineError& e) {
        throw PageError(QString::fromUtf8(e.what()));
    }
    return marked;
}

QByteArray markPageBytes(Marking m, const QByteArray& page, const QString& sound,
                         const kernels::Kernels& kernel) {
    const byteengine::Sound searched = soundOf(sound);
    return markPageFile(page,
                        [&](byteengine::FileLines& lines, const byteengine::PageBounds& bounds,
                            byteengine::ByteOutput& out) {
                            byteengine::markPage(m, lines, bounds, searched, out, kernel);
                        });
}

MarkerLines findMarkerLines(const QStringList& lines) {
    const QByteArray page = pageBytes(lines);
    MarkerLines found;
    markPageFile(page, [&](byteengine::FileLines&, const byteengine::PageBounds& bounds,
                           byteengine::ByteOutput&) {
        // begin is used as a line number but end as a byte offset, so only the end has to be
        // converted by counting.
        found.start = int(bounds.begin);
        // The end marker's line: the line ends (CR LF, LF or CR) before it.
        found.end = 0;
        for (std::uint64_t i = 0; i < bounds.end; ++i)
            if (page[qsizetype(i)] == '\n' ||
                (page[qsizetype(i)] == '\r' &&
                 (i + 1 >= bounds.end || page[qsizetype(i + 1)] != '\n')))
                ++found.end;
    });
    return found;
}

void writeMarkedPage(const QString& path, Marking m, const QStringList& lines,
                     const QString& sound) {
    // The marking is finished before the file is touched, so a refused page leaves path as it was.
    const QByteArray marked = markPageBytes(m, pageBytes(lines), sound);
    QSaveFile file(path);
    saveWholeTo(file, marked);
}

QStringList buildPage(Marking m, const QStringList& lines, const QString& sound) {
    return splitLines(decodeAnsi(markPageBytes(m, pageBytes(lines), sound)));
}

QStringList wordMarkedPage(const QStringList& lines, WordMarking kind) {
    // SilentLetters is the fallback, so a new WordMarking would be treated as silent letters until
    // it has its own branch.
    const Marking m = kind == WordMarking::SyllableColours  ? Marking::SyllableColours
                      : kind == WordMarking::SyllableDashes ? Marking::SyllableDashes
                                                            : Marking::SilentLetters;
    return buildPage(m, lines);
}

} // namespace orvane
