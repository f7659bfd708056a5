#include "common/codepage.h"

#include "common/ansi.h"

#include "common/textfile.h"
#include "kernels/kernels.h"

#include <cstddef>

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
    return encodeAnsiTo(text, d, html, kernels::codePageDispatched());
}

char* encodeAnsiTo(QStringView text, char* d, bool html, const kernels::CodePageKernels& kernel) {
    const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
    const std::size_t n = std::size_t(text.size());
    std::size_t i = 0;
    while (i < n) {
        // Most of a text is ASCII and Latin-1 letters: their runs go
        // through the kernel, what it leaves one by one.
        const std::size_t held = kernel.latinPrefix(u + i, n - i, d);
        i += held;
        d += held;
        if (i == n)
            break;
        const char16_t c = u[i++];
        const int byte = ansiByte(c);
        if (byte >= 0) {
            *d++ = char(byte);
            continue;
        }
        // One character the code page cannot hold: a whole surrogate pair
        // is one character, a lone surrogate stands for U+FFFD.
        char32_t cp = c;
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
    return decodeAnsiTo(bytes, d, kernels::codePageDispatched());
}

char16_t* decodeAnsiTo(QByteArrayView bytes, char16_t* d, const kernels::CodePageKernels& kernel) {
    const std::size_t n = std::size_t(bytes.size());
    kernel.widenBytes(reinterpret_cast<const unsigned char*>(bytes.data()), n, d, kDecode.data());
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
