/*
 * Converts between UTF-16 and Windows-1252 bytes in single passes, with fast paths for runs of
 * ASCII and table lookups for the rest. encodeAnsiTo and decodeAnsiTo write into a buffer the
 * caller has sized and return the end of what they wrote; encodeAnsi and decodeAnsi allocate that
 * buffer around them. toHtmlAnsiSafe stays in QString and rewrites just the characters ansiByte
 * refuses, so its rules for surrogates must stay the same as those of encodeAnsiTo.
 */
#include "common/codepage.h"

#include "common/ansi.h"

#include "common/textfile.h"

#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace orvane {

namespace {

using ansi::kDecode;
using ansi::writeReference;

} // namespace

char16_t ansiChar(unsigned char byte) {
    return ansi::charOf(byte);
}

int ansiByte(char16_t c) {
    return ansi::byteOf(c);
}

char* encodeAnsiTo(QStringView text, char* d, bool html) {
    const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Eight plain ASCII units at a time: most of a page is markup.
        if (i + 8 <= n) {
            // A unit is ASCII when its bits 7 to 15 are all clear, which is what the mask 0xFF80
            // tests in each of the eight lanes.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
            const __m128i high = _mm_and_si128(v, _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
                // Packing cannot saturate here, as each unit is below 0x80; the low half then
                // holds the eight bytes, and exactly eight are written.
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(v, v));
                d += 8;
                i += 8;
                continue;
            }
        }
#endif
        // Four units at a time, for a short tail or a block of eight that was not all ASCII. The
        // shifts below take the units in order on a little-endian machine, where the first one
        // sits in the low 16 bits.
        if (i + 4 <= n) {
            std::uint64_t four;
            std::memcpy(&four, u + i, sizeof four);
            if ((four & 0xFF80FF80FF80FF80ULL) == 0) {
                d[0] = char(four);
                d[1] = char(four >> 16);
                d[2] = char(four >> 32);
                d[3] = char(four >> 48);
                d += 4;
                i += 4;
                continue;
            }
        }
        const char16_t c = u[i++];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *d++ = char(c);
            continue;
        }
        // Left here are 0x80 to 0x9F and everything above 0xFF: U+20AC gives byte 0x80, while
        // U+0081 gives -1 and goes on as a character without a byte.
        const int byte = ansiByte(c);
        if (byte >= 0) {
            *d++ = char(byte);
            continue;
        }
        // One character the code page cannot hold: a whole surrogate pair
        // is one character, a lone surrogate stands for U+FFFD.
        char32_t cp = c;
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written "&#128512;":
        // nine bytes, within the sixteen its two units allow. The i < n test keeps a high
        // surrogate at the end from reading past the text.
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i < n && u[i] >= 0xDC00 && u[i] <= 0xDFFF)
                cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (u[i++] - 0xDC00);
            else
                cp = 0xFFFD;
        }
        if (html)
            d = writeReference(d, cp);
        else
            *d++ = '?';
    }
    return d;
}

char16_t* decodeAnsiTo(QByteArrayView bytes, char16_t* d) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen ASCII bytes at a time, widened as they are.
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // A set top bit in one byte sends the whole block through the table; it still fills
        // sixteen units, so the loop step stays right.
        if (_mm_movemask_epi8(v) != 0) {
            for (int k = 0; k < 16; ++k)
                d[i + k] = kDecode[b[i + k]];
            continue;
        }
        // Interleaving with zero bytes widens each byte to a unit: 0x41 becomes 0x0041.
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < n; ++i)
        d[i] = kDecode[b[i]];
    return d + n;
}

bool isAnsiEncodable(char32_t cp) {
    // The range test comes before the cast, which would otherwise cut 0x10041 down to 0x0041 and
    // accept it as "A".
    return cp <= 0xFFFF && ansiByte(char16_t(cp)) >= 0;
}

QString decodeAnsi(const QByteArray& bytes) {
    // The text can start uninitialized because decoding writes exactly one unit for each byte.
    QString text(bytes.size(), Qt::Uninitialized);
    decodeAnsiTo(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

QByteArray encodeAnsi(const QString& text) {
    // One byte a character at most: "?" for a surrogate pair is one byte.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    // The buffer holds one byte a unit, which is enough only with html false; references would
    // need kMaxAnsiBytesPerUnit.
    char* end = encodeAnsiTo(text, bytes.data(), false);
    // Surrogate pairs leave unused room at the end: four units "a", pair, "b" give the three bytes
    // "a?b".
    bytes.truncate(end - bytes.constData());
    return bytes;
}

QString toHtmlAnsiSafe(const QString& text) {
    // Most lines hold only code-page characters: they come back as they are.
    const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype i = 0;
    while (i < text.size() && ansiByte(u[i]) >= 0)
        ++i;
    if (i == text.size())
        return text;
    // The 16 extra units are only a first reserve; the string grows when the references need more.
    QString out;
    out.reserve(text.size() + 16);
    out.append(QStringView(text).first(i));
    while (i < text.size()) {
        const char16_t c = u[i++];
        if (ansiByte(c) >= 0) {
            out += QChar(c);
            continue;
        }
        char32_t cp = c;
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i < text.size() && u[i] >= 0xDC00 && u[i] <= 0xDFFF)
                cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (u[i++] - 0xDC00);
            else
                cp = 0xFFFD;
        }
        // The longest reference, "&#1114111;", takes ten characters, and no terminating zero is
        // written: the length comes from end.
        char ref[16];
        const char* end = writeReference(ref, cp);
        out += QLatin1StringView(ref, end - ref);
    }
    return out;
}

} // namespace orvane
