// Orvane_Marquage: the markings of the layout editor from the command line.
//
// Plain C++ without Qt: a start costs a few hundred microseconds, and the
// page markings work on the page's bytes (see pageengine.h).
#include "maitre/marking/pageengine.h"
#include "maitre/marking/phonetics/phonetics.h"
#include "maitre/marking/phonetics/soundscommand.h"
#include "maitre/marking/phonetics/syllablescommand.h"
#include "maitre/marking/soundcolours.h"
#include "maitre/marking/syllablecut.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kUsage =
    "Usage :\n"
    "  Orvane_Marquage syllabes\n"
    "      Lit des mots sur l'entrée standard (UTF-8, un mot par ligne) et écrit pour\n"
    "      chacun une ligne : ses syllabes en tableau JSON, par exemple [\"a\",\"mi\"].\n"
    "  Orvane_Marquage syllabes --prononciation [--orales]\n"
    "      Lit des lignes de texte (UTF-8) et écrit pour chacune ses syllabes selon la\n"
    "      prononciation en tableau JSON, morceaux de la ligne qui la redonnent ;\n"
    "      --orales : la syllabe muette finale rejoint celle d'avant (« table »).\n"
    "  Orvane_Marquage page MARQUAGE FICHIER\n"
    "      Lit la page de texte FICHIER (Windows-1252) et écrit sur la sortie standard,\n"
    "      en Windows-1252 avec CR LF après chaque ligne, la page que le marquage\n"
    "      construit (celle que l'éditeur écrit dans « TexteAlire2.html »).\n"
    "      MARQUAGE est l'un de :\n"
    "        syllabes-couleurs   syllabes en couleurs\n"
    "        syllabes-tirets     syllabes séparées par des tirets\n"
    "        lettres-muettes     lettres muettes finales marquées par des tirets\n"
    "        phrases-couleurs    phrases en couleurs\n"
    "        son=TEXTE           le son TEXTE (UTF-8) en rouge gras\n"
    "  Orvane_Marquage page sons FICHIER [--sons=SONS] [--muettes] [--liaisons] [--bdpq]\n"
    "      « Sons en couleurs » : chaque groupe de lettres du texte dans la couleur de\n"
    "      son son, puis une ligne de légende avant « <!--FIN--> ».\n"
    "        --sons=o,ɑ̃,wa   les sons à colorer, en API, séparés par des virgules ;\n"
    "                        o=#RRVVBB donne sa couleur à un son\n"
    "        --muettes       les lettres muettes en gris (selon la prononciation)\n"
    "        --liaisons      un petit arc sous chaque liaison\n"
    "        --bdpq          b, d, p et q chacun dans sa couleur\n"
    "      La page doit contenir la ligne « <!--DEBUT--> » puis une ligne « <!--FIN--> ».\n"
    "  Orvane_Marquage sons\n"
    "      Lit des lignes de texte (UTF-8) et écrit pour chacune un tableau JSON de ses\n"
    "      morceaux [texte, son] : son en API, \"\" pour une lettre muette, null hors lettres.\n"
    "  Orvane_Marquage --help\n"
    "      Affiche cette aide.\n"
    "\n"
    "La variable d'environnement ORVANE_KERNEL (portable, sse2 ou avx512) impose le noyau\n"
    "de calcul ; sans elle, le meilleur que le processeur permet est pris.\n"
    "\n"
    "Code de sortie : 0 réussite, 1 page refusée ou illisible (ou noyau impossible),\n"
    "2 arguments incorrects.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// A JSON string in UTF-8 at d, which has room for it (at most 6 bytes a
// code unit, and the quotes); gives the end. The syllables of a decoded line
// hold whole surrogate pairs (cuts fall next to letters of the basic plane
// only); a lone surrogate would be written as U+FFFD.
char* appendJsonString(char* d, std::u16string_view s) {
    *d++ = '"';
    const char16_t* u = s.data();
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = u[i];
        if (c < 0x80) {
            if (c == u'"' || c == u'\\') {
                *d++ = '\\';
                *d++ = char(c);
            } else if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                std::memcpy(d, "\\u00", 4);
                d[4] = hex[c >> 4];
                d[5] = hex[c & 15];
                d += 6;
            } else {
                *d++ = char(c);
            }
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        }
        if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *d++ = char(0xF0 | (c >> 18));
            *d++ = char(0x80 | ((c >> 12) & 0x3F));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *d++ = char(0x80 | (c & 0x3F));
    }
    *d++ = '"';
    return d;
}

// The letters of a word whose syllables can be written as pieces of its line,
// in one pass: ASCII and the Latin-1 letters of two bytes, each letter's
// number at letters and where it starts at offsets (and the line's end after
// the last); their count. -1 for any other word: one with a hyphen or a plus
// sign (they make items of their own), something that JSON escapes, another
// character, a byte-order mark or broken UTF-8.
std::ptrdiff_t latinLetters(std::string_view line, unsigned char* letters, std::size_t* offsets) {
    const auto* b = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    std::ptrdiff_t count = 0;
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = b[i];
        offsets[count] = i;
        if (c < 0x80) {
            if (c < 0x20 || c == '"' || c == '\\' || c == '-' || c == '+')
                return -1;
            letters[count++] = c;
            ++i;
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < n && (b[i + 1] & 0xC0) == 0x80) {
            letters[count++] = static_cast<unsigned char>((c & 0x1F) << 6 | (b[i + 1] & 0x3F));
            i += 2;
        } else {
            return -1;
        }
    }
    offsets[count] = n;
    return count;
}

int writeFailed() {
    std::fputs("Impossible d'écrire sur la sortie standard (disque plein ou accès refusé).\n",
               stderr);
    return 1;
}

bool writeOut(const char* data, std::size_t size) {
    return std::fwrite(data, 1, size, stdout) == size;
}

// The answers of the words, a batch at a time: the batch's Latin words one
// after the other in letters, each after a byte of no class, so that one line
// cut cuts them all; the answers leave in blocks, no flush per word, no
// string per syllable.
class SyllableAnswers {
public:
    explicit SyllableAnswers(const orvane::kernels::Kernels& kernel) : m_kernel(kernel) {
        letters[0] = 0; // parts the first word from nothing
    }
    // The word of one line, kept until answer(); false when a write failed.
    bool add(std::string_view line);
    // The batch's answers, in order; false when a write failed.
    bool answer();
    bool finish() { return writeOut(out.data(), used) && std::fflush(stdout) == 0; }

private:
    // The line of each word, where its letters start and how many (-1 for a
    // word that goes the general way).
    struct Word {
        std::string_view line;
        std::ptrdiff_t start, count;
    };
    static constexpr std::size_t kBlock = 64 * 1024;
    static constexpr std::ptrdiff_t kBatch = 4096; // letters cut at once, kept in the caches

    bool room(std::size_t most);
    char* latinAnswer(char* d, const Word& w) const;
    char* generalAnswer(char* d, std::string_view line);

    const orvane::kernels::Kernels& m_kernel;
    std::vector<char> out = std::vector<char>(2 * kBlock);
    std::size_t used = 0; // bytes of out waiting to be written
    std::vector<char16_t> units;
    std::vector<std::u16string_view> items;
    std::u16string plus;
    std::vector<Word> words;
    std::vector<unsigned char> letters = std::vector<unsigned char>(kBatch + 2);
    std::vector<std::size_t> offsets = std::vector<std::size_t>(kBatch + 2);
    std::vector<std::uint64_t> cuts;
    std::ptrdiff_t total = 1;
};

bool SyllableAnswers::add(std::string_view line) {
    // Room for the line's letters and the byte after them.
    const std::size_t need = std::size_t(total) + line.size() + 2;
    if (letters.size() < need) {
        letters.resize(need);
        offsets.resize(need);
    }
    const std::ptrdiff_t count = latinLetters(line, letters.data() + total, offsets.data() + total);
    words.push_back({line, total, count});
    if (count >= 0) {
        // The byte after the letters, where offsets has the line's end,
        // parts the word from the next.
        letters[std::size_t(total + count)] = 0;
        total += count + 1;
    }
    return total < kBatch || answer();
}

// Room for most more bytes of answers.
bool SyllableAnswers::room(std::size_t most) {
    if (out.size() - used >= most)
        return true;
    if (!writeOut(out.data(), used))
        return false;
    used = 0;
    if (out.size() < most)
        out.resize(most);
    return true;
}

// A word of Latin letters only: each syllable a piece of the line as read;
// a cut before a final consonant is none.
char* SyllableAnswers::latinAnswer(char* d, const Word& w) const {
    const std::size_t* offset = offsets.data() + w.start;
    std::ptrdiff_t last = w.start + w.count;
    if (w.count > 0 && (cuts[std::size_t(last - 1) / 64] >> ((last - 1) % 64) & 1) &&
        orvane::syllablecut::pageConsonant(letters[std::size_t(last - 1)]))
        --last;
    std::size_t startByte = 0;
    auto piece = [&](std::size_t stopByte) {
        *d++ = '"';
        // The input keeps sixteen readable bytes past its end.
        std::memcpy(d, w.line.data() + startByte, std::max<std::size_t>(stopByte - startByte, 16));
        d += stopByte - startByte;
        *d++ = '"';
        *d++ = ',';
        startByte = stopByte;
    };
    for (std::ptrdiff_t q = w.start + 1; q < last;) {
        const std::uint64_t m = cuts[std::size_t(q) / 64] >> (q % 64);
        if (!m) {
            q += 64 - q % 64;
            continue;
        }
        q += __builtin_ctzll(m);
        if (q >= last)
            break;
        piece(offset[q - w.start]);
        ++q;
    }
    piece(offset[w.count]);
    return d - 1; // the last comma
}

// Any other word, its line decoded alone: a byte-order mark that opens it is
// no part of the word.
char* SyllableAnswers::generalAnswer(char* d, std::string_view line) {
    if (units.size() < line.size())
        units.resize(line.size());
    bool intact = true;
    const std::u16string_view word(
        units.data(), orvane::byteengine::decodeUtf8(line, units.data(), true, intact));
    orvane::syllablecut::syllableViews(word, items, plus);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            *d++ = ',';
        d = appendJsonString(d, items[i]);
    }
    return d;
}

bool SyllableAnswers::answer() {
    cuts.resize(std::size_t(total) / 64 + 1);
    orvane::syllablecut::lineCuts(letters.data(), total, cuts.data(), nullptr, m_kernel);
    for (const Word& w : words) {
        // Room for the longest answer this line can have.
        if (!room(w.line.size() * 10 + 32))
            return false;
        char* d = out.data() + used;
        *d++ = '[';
        d = w.count >= 0 ? latinAnswer(d, w) : generalAnswer(d, w.line);
        *d++ = ']';
        *d++ = '\n';
        used = std::size_t(d - out.data());
    }
    words.clear();
    total = 1;
    return true;
}

int lineTooLong() {
    std::fputs("Une ligne de l'entrée dépasse 16 Mo : elle est refusée.\n", stderr);
    return 1;
}

// Words are read in blocks, one a line, and answered a batch at a time.
int syllables(const orvane::kernels::Kernels& kernel) {
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<char> input(kBlock);
    SyllableAnswers answers(kernel);
    std::size_t pending = 0; // bytes of input not yet handed out as lines
    for (bool end = false; !end;) {
        if (input.size() < pending + kBlock + 16)
            input.resize(pending + kBlock + 16);
        const ssize_t got = read(STDIN_FILENO, input.data() + pending, kBlock);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            std::perror("Orvane_Marquage");
            return 1;
        }
        end = got == 0;
        const std::size_t size = pending + std::size_t(got);
        std::size_t from = 0;
        while (from < size) {
            const char* nl =
                static_cast<const char*>(std::memchr(input.data() + from, '\n', size - from));
            if (!nl && !end)
                break;
            const std::size_t stop = nl ? std::size_t(nl - input.data()) : size;
            std::string_view line(input.data() + from, stop - from);
            from = nl ? stop + 1 : size;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (!answers.add(line))
                return writeFailed();
        }
        // The lines of the batch still point into input.
        if (!answers.answer())
            return writeFailed();
        pending = size - from;
        if (pending > orvane::byteengine::kMaxLine)
            return lineTooLong();
        std::memmove(input.data(), input.data() + from, pending);
    }
    return answers.finish() ? 0 : writeFailed();
}

// A page file marked by mark(lines, bounds, output) onto the standard
// output. The bounds of the page from its first and last lines, then the
// page line by line; the marked page leaves in blocks. Memory holds a few
// lines, whatever the length of the page.
template <typename MarkCommand> int markFile(const char* file, MarkCommand&& mark) {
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
    return std::fflush(stdout) == 0 ? 0 : writeFailed();
}

int page(const char* marking, const char* file, const orvane::kernels::Kernels& kernel) {
    orvane::Marking m;
    std::string sound;
    if (!orvane::byteengine::markingNamed(marking, m, sound))
        return usage();
    return markFile(file, [&](auto& lines, const auto& bounds, auto& output) {
        orvane::byteengine::markPage(m, lines, bounds, orvane::byteengine::soundFromUtf8(sound),
                                     output, kernel);
    });
}

// « Sons en couleurs » on a page file, the options after its name.
int soundColourPage(const char* file, std::span<const char* const> options) {
    orvane::soundcolours::Choice choice;
    std::string error;
    if (!orvane::soundcolours::choiceFromArguments(options, choice, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return usage();
    }
    return markFile(file, [&](auto& lines, const auto& bounds, auto& output) {
        orvane::phonetics::Engine engine;
        orvane::soundcolours::markSoundPage(choice, lines, bounds, output, engine);
    });
}

// The kernel named by ORVANE_KERNEL, or the dispatcher's when it is unset;
// null, said in French, for a name unknown or a kernel the processor lacks.
const orvane::kernels::Kernels* kernelFromEnvironment() {
    namespace k = orvane::kernels;
    const char* name = std::getenv("ORVANE_KERNEL");
    if (!name || !*name)
        return &k::dispatched();
    const std::optional<k::Kernel> kernel = k::named(name);
    if (!kernel) {
        std::fprintf(stderr,
                     "ORVANE_KERNEL=%s : noyau inconnu (les noyaux sont portable, sse2 et "
                     "avx512).\n",
                     name);
        return nullptr;
    }
    if (!k::available(*kernel)) {
        std::fprintf(stderr,
                     "ORVANE_KERNEL=%s : ce processeur n'a pas les instructions de ce noyau.\n",
                     name);
        return nullptr;
    }
    return &k::of(*kernel);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The answers leave in blocks of their own: written as they are, not
    // copied again into the standard output's buffer.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const orvane::kernels::Kernels* kernel = kernelFromEnvironment();
    if (!kernel)
        return 1;
    if (argc == 2 && std::strcmp(argv[1], "syllabes") == 0)
        return syllables(*kernel);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "syllabes") == 0 &&
        std::strcmp(argv[2], "--prononciation") == 0 &&
        (argc == 3 || std::strcmp(argv[3], "--orales") == 0))
        return orvane::phonetics::syllablesByPronunciation(
            stdin, stdout,
            argc == 4 ? orvane::phonetics::SyllableMode::Oral
                      : orvane::phonetics::SyllableMode::Written);
    if (argc == 2 && std::strcmp(argv[1], "sons") == 0)
        return orvane::phonetics::sounds(stdin, stdout);
    if (argc >= 4 && std::strcmp(argv[1], "page") == 0 && std::strcmp(argv[2], "sons") == 0)
        return soundColourPage(argv[3],
                               std::span<const char* const>(argv + 4, std::size_t(argc - 4)));
    if (argc == 4 && std::strcmp(argv[1], "page") == 0)
        return page(argv[2], argv[3], *kernel);
    return usage();
}
