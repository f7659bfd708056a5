#include "common/ansi.h"
#include "maitre/marking/pageengine.h"

#include <algorithm>
#include <cstring>

namespace orvane::byteengine {

namespace {
using Byte = unsigned char;
} // namespace

ByteOutput::ByteOutput(std::FILE* output)
    : ByteOutput([output](const char* bytes, std::size_t n) {
          return std::fwrite(bytes, 1, n, output) == n;
      }) {}

namespace {

// At most a few buffers wait, none larger than a few blocks: a long page's
// buffer is not kept.
constexpr std::size_t kKeptBuffers = 4;
constexpr std::size_t kLargestKept = 16 * ByteOutput::kBlockSize;

thread_local std::vector<std::vector<char>> t_spare;

} // namespace

std::vector<char> takeBuffer(std::size_t size) {
    std::vector<char> buffer;
    if (!t_spare.empty()) {
        buffer = std::move(t_spare.back());
        t_spare.pop_back();
    }
    if (buffer.capacity() < size)
        buffer = std::vector<char>(size);
    else
        buffer.resize(size);
    return buffer;
}

void giveBack(std::vector<char>& buffer) {
    if (t_spare.size() < kKeptBuffers && buffer.capacity() <= kLargestKept)
        t_spare.push_back(std::move(buffer));
    buffer = std::vector<char>();
}

ByteOutput::ByteOutput(Sink write)
    : m_sink(std::move(write)), m_bytes(takeBuffer(2 * kBlockSize)) {}

ByteOutput::~ByteOutput() {
    giveBack(m_bytes);
}

void ByteOutput::grow(std::size_t n) {
    flush();
    if (m_bytes.size() < n)
        m_bytes.resize(n);
}

void ByteOutput::sourceHasFree(bool anyFreeByte) {
    m_lineHasFree = anyFreeByte;
    m_bufferHasFree = m_bufferHasFree || m_lineHasFree;
}

void ByteOutput::flush() {
    if (m_bufferHasFree) {
        // Every free byte of the buffer came from the page (what the
        // markings add is ASCII): each becomes its reference, "&#129;" and
        // the like, six bytes, written from the end backwards.
        const std::size_t anyFreeByte =
            std::size_t(std::count_if(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(m_used),
                                      [](char c) { return ansi::isFreeByte(Byte(c)); }));
        if (anyFreeByte > 0) {
            const std::size_t size = m_used + 5 * anyFreeByte;
            if (m_bytes.size() < size)
                m_bytes.resize(size);
            char* d = m_bytes.data() + size;
            for (std::size_t i = m_used; i-- > 0;) {
                const Byte c = Byte(m_bytes[i]);
                if (ansi::isFreeByte(c)) {
                    char ref[12];
                    const std::size_t length = std::size_t(ansi::writeReference(ref, c) - ref);
                    d -= length;
                    std::memcpy(d, ref, length);
                } else {
                    *--d = char(c);
                }
            }
            m_used = size;
        }
        m_bufferHasFree = m_lineHasFree;
    }
    if (m_used > 0 && !m_sink(m_bytes.data(), m_used))
        m_ok = false;
    m_used = 0;
}

} // namespace orvane::byteengine
