#pragma once
// The kernels of the page engine: the work done on a page line 64 bytes at a
// time (the letter flags of the line cut, the masks of the word markings, the
// free bytes), and those of the code page (common/codepage.cpp), one file per
// instruction set over the plain C++ kernel, which
// is always built and is the reference. The dispatcher picks the best kernel
// the processor has; a caller can pick another (the tests run every one,
// Orvane_Marquage honours ORVANE_KERNEL).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvane::kernels {

enum class Kernel { Portable, Sse2, Avx512 };

// What a word marking learns of a line besides its masks.
struct LineFacts {
    std::ptrdiff_t limit; // where the quick way of the dashes must stop
    bool rare;            // a byte that sends a word the long way
    bool anyFreeByte;     // a byte that the code page leaves free
};

struct Kernels {
    Kernel id;
    const char* name;
    // The cuts of a line as bits, and its consonants (see syllablecut::lineCuts).
    void (*cutLine)(const unsigned char* line, std::ptrdiff_t size, std::uint64_t* bits,
                    std::uint64_t* consonants);
    // The stops, rare bytes and marks of a line of a word marking (silent: the
    // silent letters); u can be read 64 bytes past n, the masks have room
    // for n / 64 + 1 words.
    LineFacts (*wordMasks)(const unsigned char* u, std::ptrdiff_t n, bool silent,
                           std::uint64_t* stops, std::uint64_t* rare, std::uint64_t* marks);
    // A byte that the code page leaves free among s[0, n).
    bool (*hasFreeBytes)(const unsigned char* s, std::size_t n);
};

// Every kernel, in order from the plain C++ one.
inline constexpr Kernel kAll[] = {Kernel::Portable, Kernel::Sse2, Kernel::Avx512};

const char* nameOf(Kernel k);
// "portable", "sse2" or "avx512"; no value for another name.
std::optional<Kernel> named(std::string_view name);
// The processor can run it.
bool available(Kernel k);
// The kernel (which must be available).
const Kernels& of(Kernel k);
// The dispatcher's choice: the best kernel the processor has, told once.
const Kernels& dispatched();

// The quick way of the code page: the runs of a text it holds one for one.
// One table per kernel as above, in files of their own that need nothing of
// the page engine (both programs' text files stand on them).
struct CodePageKernels {
    Kernel id;
    const char* name;
    // The code units of u[0, n) up to the first that is neither ASCII nor
    // U+00A0 to U+00FF, written at d as the bytes of the same number; how
    // many. It may write up to n bytes at d.
    std::size_t (*latinPrefix)(const char16_t* u, std::size_t n, char* d);
    // The bytes of b[0, n) as code units at d: each byte as the unit of the
    // same number but for 0x80 to 0x9F, taken from table (the code page's
    // character of each byte).
    void (*widenBytes)(const unsigned char* b, std::size_t n, char16_t* d, const char16_t* table);
};
// The code page's kernel k, the plain one when the processor lacks k.
const CodePageKernels& codePageOf(Kernel k);
// The best the processor has, as dispatched().
const CodePageKernels& codePageDispatched();

} // namespace orvane::kernels
