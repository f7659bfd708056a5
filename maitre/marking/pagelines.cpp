#include "maitre/marking/pageengine.h"
#include "maitre/marking/pageformat.h"

#include <algorithm>
#include <cstring>

namespace orvane::byteengine {

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;
// Bytes kept readable after the last byte read, so that the markings can look
// at a page line (and copy a short piece of it) 64 bytes at a time.
constexpr std::size_t kMargin = 64;

} // namespace

FileLines::FileLines(const std::string& path) : m_path(path) {
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        unreadable();
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_bytes = takeBuffer(kReadBlock + kMargin);
}

FileLines::FileLines(std::FILE* file, const std::string& name)
    : m_path(name), m_file(file), m_owner(false), m_bytes(takeBuffer(kReadBlock + kMargin)) {}

FileLines::~FileLines() {
    if (m_file && m_owner)
        std::fclose(m_file);
    giveBack(m_bytes);
}

void FileLines::unreadable() const {
    throw EngineError("Impossible d'ouvrir le fichier « " + m_path + " ».");
}

void FileLines::fill() {
    // The bytes not yet handed out go to the front; a line longer than the
    // buffer makes it grow.
    if (m_begin > 0) {
        std::memmove(m_bytes.data(), m_bytes.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_bufferPosition += m_begin;
        m_begin = 0;
    }
    if (m_end > kMaxLine)
        throw EngineError(std::string(kLineTooLong) + kPageUntouched);
    if (m_end + kMargin == m_bytes.size())
        m_bytes.resize(2 * m_bytes.size() - kMargin);
    const std::size_t got =
        std::fread(m_bytes.data() + m_end, 1, m_bytes.size() - kMargin - m_end, m_file);
    if (got == 0) {
        if (std::ferror(m_file))
            unreadable();
        m_atEndOfFile = true;
    }
    m_end += got;
}

bool FileLines::next(std::string_view& line) {
    for (;;) {
        const char* b = m_bytes.data();
        // The first CR or LF: lines end with CR LF, so the CR is looked for
        // first and the LF only before it.
        const char* cr = static_cast<const char*>(std::memchr(b + m_begin, '\r', m_end - m_begin));
        const std::size_t before = cr ? std::size_t(cr - b) : m_end;
        const char* lf = static_cast<const char*>(std::memchr(b + m_begin, '\n', before - m_begin));
        const std::size_t p = lf ? std::size_t(lf - b) : before;
        if (p < m_end) {
            // A CR at the very end of the bytes read may be followed by a LF.
            if (b[p] == '\r' && p + 1 == m_end && !m_atEndOfFile) {
                fill();
                continue;
            }
            line = std::string_view(b + m_begin, p - m_begin);
            m_linePosition = m_bufferPosition + m_begin;
            m_begin = p + 1;
            if (b[p] == '\r' && m_begin < m_end && b[m_begin] == '\n')
                ++m_begin;
            return true;
        }
        if (m_atEndOfFile) {
            if (m_begin == m_end)
                return false;
            line = std::string_view(b + m_begin, m_end - m_begin); // no line end
            m_linePosition = m_bufferPosition + m_begin;
            m_begin = m_end;
            return true;
        }
        fill();
    }
}

void FileLines::restart() {
    if (std::fseek(m_file, 0, SEEK_SET) != 0)
        unreadable();
    m_begin = m_end = 0;
    m_bufferPosition = m_linePosition = 0;
    m_atEndOfFile = false;
}

bool FileLines::endFromTail(std::uint64_t& end, bool& noMarker) {
    if (std::fseek(m_file, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(m_file);
    if (size < 0)
        return false;
    const std::size_t got = std::min<std::size_t>(std::size_t(size), kReadBlock);
    const std::uint64_t from = std::uint64_t(size) - got;
    std::vector<char> bytes(got);
    if (std::fseek(m_file, long(from), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, got, m_file) != got)
        return false;
    const char* b = bytes.data();
    const std::size_t n = got;
    // Each "<!--FIN-->" from the last: its line holds only it and blanks
    // (codes of 32 or less) when a line end, or the start of the file, comes
    // before it after blanks only, and a line end or the end of the file
    // after it. The first such line found from the bottom is the last one.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
    for (std::size_t top = n; top >= pageformat::kEnd.size();) {
        const std::string_view view(b, top);
        const std::size_t occ = view.rfind(pageformat::kEnd);
        if (occ == std::string_view::npos)
            break;
        top =
            occ + pageformat::kEnd.size() - 1; // the next one to look at ends before this one's end
        std::size_t after = occ + pageformat::kEnd.size();
        while (after < n && blank(b[after]) && !lineEnd(b[after]))
            ++after;
        if (after < n && !lineEnd(b[after]))
            continue;
        std::size_t before = occ;
        while (before > 0 && blank(b[before - 1]) && !lineEnd(b[before - 1]))
            --before;
        if (before > 0 && !lineEnd(b[before - 1]))
            continue;
        if (before == 0 && from > 0)
            return false; // the line may start in bytes not read
        end = from + before;
        noMarker = false;
        return true;
    }
    // No end-marker line among these bytes: none at all when they are the
    // whole file.
    noMarker = from == 0;
    return from == 0;
}

PageBounds FileLines::bounds() {
    // The start marker, and where the line after the logo line starts.
    std::ptrdiff_t index = 0, begin = -1;
    std::uint64_t text = 0;
    bool textReached = false;
    std::string_view line;
    while (next(line)) {
        if (begin >= 0 && index == begin + 2) {
            text = m_linePosition;
            textReached = true;
            break;
        }
        if (begin < 0 && pageformat::trimmed(line) == pageformat::kStart)
            begin = index;
        ++index;
    }
    if (begin < 0) {
        restart();
        throw EngineError(std::string(kPageWithoutStart) + kPageUntouched);
    }
    std::uint64_t end = 0;
    bool noMarker = true;
    if (textReached && !endFromTail(end, noMarker)) {
        // The end marker could not be told from the last bytes: every line
        // from the top.
        restart();
        noMarker = true;
        for (index = 0; next(line); ++index)
            if (index >= begin + 2 && pageformat::trimmed(line) == pageformat::kEnd) {
                end = m_linePosition;
                noMarker = false;
            }
    }
    restart();
    if (!textReached || noMarker || end < text)
        throw EngineError(std::string(kPageWithoutEnd) + kPageUntouched);
    return {begin, end};
}

} // namespace orvane::byteengine
