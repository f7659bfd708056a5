#pragma once
// Windows-1252, the code page of every text file of both programs, in one
// pass and by tables. decodeAnsi, encodeAnsi, isAnsiEncodable and
// toHtmlAnsiSafe (declared in textfile.h) are built on these.

#include <QByteArrayView>
#include <QStringView>

#include <cstddef>

namespace orvane::kernels {
struct CodePageKernels;
}

namespace orvane {

// The character of each byte. The five bytes the code page leaves free
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the
// same number.
char16_t ansiChar(unsigned char byte);

// The byte of a character of the basic plane, or -1 when the code page
// cannot hold it.
int ansiByte(char16_t c);

// Most bytes that one code unit can take once encoded: a lone surrogate
// becomes "&#65533;" in a page.
constexpr std::size_t kMaxAnsiBytesPerUnit = 8;

// Writes text at d, which has room for kMaxAnsiBytesPerUnit bytes a code
// unit, and gives the end. Characters the code page cannot hold become "?"
// (plain text) or the page's numeric character reference "&#N;" (html), a
// character outside the basic plane counting as one, a lone surrogate as
// U+FFFD.
// The runs of ASCII go through the kernel given, the dispatcher's by default.
char* encodeAnsiTo(QStringView text, char* d, bool html);
char* encodeAnsiTo(QStringView text, char* d, bool html, const kernels::CodePageKernels& kernel);

// Decodes bytes to d, which has room for bytes.size() code units; gives the
// end. As above for the kernel.
char16_t* decodeAnsiTo(QByteArrayView bytes, char16_t* d);
char16_t* decodeAnsiTo(QByteArrayView bytes, char16_t* d, const kernels::CodePageKernels& kernel);

} // namespace orvane
