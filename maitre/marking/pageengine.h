#pragma once
// The page engine: the five markings of a page straight on its Windows-1252
// bytes, without Qt. "Orvane_Marquage page" runs it on the page file; the
// editor (marking.h) on the bytes of the page lines it holds. Lines are read
// in blocks and the marked page leaves in blocks, so memory follows the
// longest line, not the page. Its parts: page lines and bounds
// (pagelines.cpp), output (pageoutput.cpp), UTF-8 (utf8.cpp), the word
// markings (wordmarkings.cpp), sentences (sentences.cpp), the sound
// (sound.cpp), and the kernels (kernels/).

#include "kernels/kernels.h"
#include "maitre/marking/markings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::byteengine {

// The refusals of a page, in French (UTF-8); marking.cpp says the same.
inline constexpr const char* kPageWithoutStart =
    "La page ne contient pas la ligne « <!--DEBUT--> » qui ouvre le texte.";
inline constexpr const char* kPageWithoutEnd =
    "La page ne contient pas de ligne « <!--FIN--> » après la ligne « <!--DEBUT--> ».";
inline constexpr const char* kPageUntouched =
    " Le marquage est impossible ; la page et la feuille de style restent telles qu'elles sont.";

inline constexpr const char* kLineTooLong =
    "Une ligne dépasse 16 Mo : ce n'est pas une page de texte.";

// The longest line read (16 MB), and the longest word that the word markings
// mark (1,000 letters): a longer one is copied as it stands, so that memory
// stays a small multiple of the line.
inline constexpr std::size_t kMaxLine = std::size_t(16) << 20;
inline constexpr std::ptrdiff_t kMaxWord = 1000;

// A page refused or a file that cannot be read; what() is French (UTF-8).
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Buffers kept from page to page on each thread, so that marking a short
// page again (a keystroke in the editor) allocates nothing: a buffer of size
// bytes (their values unspecified), and the buffer handed back.
std::vector<char> takeBuffer(std::size_t size);
void giveBack(std::vector<char>& buffer);

// The index of the "<!--DEBUT-->" line, and where the last "<!--FIN-->" line
// from the one after the logo line on starts in the file.
struct PageBounds {
    std::ptrdiff_t begin;
    std::uint64_t end;
};

// The lines of a Windows-1252 file, split at CR LF, LF or CR, read in blocks
// into a buffer that is reused.
class FileLines {
public:
    explicit FileLines(const std::string& path); // throws EngineError
    // An open file, read from where it stands, named name in the errors; it
    // stays open afterwards.
    FileLines(std::FILE* file, const std::string& name);
    ~FileLines();
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    // The next line without its end, valid until the next call; false after
    // the last.
    bool next(std::string_view& line);
    // Where the line last handed out starts in the file.
    std::uint64_t position() const { return m_linePosition; }
    // The bounds of the page: the start marker from the top, the end marker
    // from the bottom (a page holds it among its last lines), so that a long
    // page is not read twice. The next line is then the first again. Throws
    // EngineError for a page without its markers.
    PageBounds bounds();

private:
    void fill();
    void restart();
    // The start of the last end-marker line that the last bytes of the file
    // hold, if it can be told from them.
    bool endFromTail(std::uint64_t& end, bool& noMarker);
    [[noreturn]] void unreadable() const;

    std::string m_path;
    std::FILE* m_file = nullptr;
    bool m_owner = true; // closed with this
    std::vector<char> m_bytes;
    std::size_t m_begin = 0, m_end = 0; // bytes not yet handed out
    std::uint64_t m_bufferPosition = 0; // where the buffer's first byte stands
    std::uint64_t m_linePosition = 0;
    bool m_atEndOfFile = false;
};

// The marked page as it leaves: bytes gathered in a buffer, written out in
// blocks. The five bytes that the code page leaves free are written as the
// page's numeric character references ("&#129;"...), as the editor writes
// the characters they are read as.
class ByteOutput {
public:
    // Where the blocks go: false when a block could not be written whole.
    using Sink = std::function<bool(const char* bytes, std::size_t n)>;
    explicit ByteOutput(std::FILE* output);
    explicit ByteOutput(Sink write);
    ~ByteOutput();
    ByteOutput(const ByteOutput&) = delete;
    ByteOutput& operator=(const ByteOutput&) = delete;

    // Room for n more bytes: where to write them. advance(end) then says how
    // far they were written.
    char* place(std::size_t n) {
        if (m_bytes.size() - m_used < n)
            grow(n);
        return m_bytes.data() + m_used;
    }
    void advance(char* end) { m_used = std::size_t(end - m_bytes.data()); }
    void append(std::string_view s) {
        char* d = place(s.size());
        s.copy(d, s.size());
        m_used += s.size();
    }
    void append(char c) {
        *place(1) = c;
        ++m_used;
    }
    void endLine() { append(std::string_view("\r\n", 2)); }
    // Hands a block on once enough is waiting.
    void flushWhenFull() {
        if (m_used >= kBlockSize)
            flush();
    }
    // Says whether the page line the next bytes come from holds a free byte.
    void sourceHasFree(bool anyFreeByte);
    void flush();
    // Every block written whole.
    bool ok() const { return m_ok; }

    static constexpr std::size_t kBlockSize = 64 * 1024;

private:
    void grow(std::size_t n);

    Sink m_sink;
    std::vector<char> m_bytes;
    std::size_t m_used = 0;
    bool m_ok = true;
    bool m_lineHasFree = false;   // the current page line holds a free byte
    bool m_bufferHasFree = false; // the buffer holds bytes of such a line
};

// The marking from its command-line name ("syllabes-couleurs", ...,
// "son=TEXTE" with TEXTE in UTF-8); false for an unknown name.
bool markingNamed(std::string_view name, Marking& m, std::string& soundUtf8);

// The sound searched for, as the bytes of the page hold it. No value when
// the code page cannot hold it: it is then nowhere in the page.
struct Sound {
    bool empty = true;     // no sound: the lines are copied
    bool possible = false; // the page can hold it
    std::string bytes;     // its bytes
};
Sound soundFromUtf8(std::string_view utf8);

// Writes the page that marking m builds from the lines (read once, from the
// first), whose bounds are b.
// The kernel is the dispatcher's unless a caller picks another.
void markPage(Marking m, FileLines& lines, const PageBounds& b, const Sound& sound,
              ByteOutput& output, const kernels::Kernels& kernel = kernels::dispatched());

// UTF-8 to UTF-16 as the programs read it: each byte of a malformed sequence
// becomes U+FFFD; a byte-order mark that opens the text is dropped when
// dropBom is set. True when nothing was replaced or dropped.
bool decodeUtf8(std::string_view utf8, std::u16string& text, bool dropBom = true);
// The same into text, which has room for a code unit a byte; gives the
// number of code units.
std::size_t decodeUtf8(std::string_view utf8, char16_t* text, bool dropBom, bool& intact);
// One code unit of the code page's range (no surrogate) appended as UTF-8.
void appendUtf8(char16_t c, std::string& s);

} // namespace orvane::byteengine
