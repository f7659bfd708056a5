// The peer of "Orvane_Marquage syllabes" for the comparison benchmarks: the
// same job done with libhyphen (the hyphenation engine of the office suites)
// and the French patterns of hyphen-fr. Reads one UTF-8 word a line on
// standard input and writes its pieces as a JSON array, one line a word.
//
//   hyphen_syllables [DICTIONNAIRE] < words
#include <hyphen.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static void appendJson(std::string& out, const char* s, std::size_t n) {
    out += '"';
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
            out += buf;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "/usr/share/hyphen/hyph_fr.dic";
    HyphenDict* dict = hnj_hyphen_load(path);
    if (!dict) {
        std::fprintf(stderr, "Dictionnaire de coupure illisible : %s\n", path);
        return 1;
    }
    char* line = nullptr;
    std::size_t capacity = 0;
    std::vector<char> hyphens;
    std::string out;
    ssize_t got;
    while ((got = getline(&line, &capacity, stdin)) >= 0) {
        std::size_t n = std::size_t(got);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            --n;
        hyphens.resize(n + 5);
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        hnj_hyphen_hyphenate2(dict, line, int(n), hyphens.data(), nullptr, &rep, &pos, &cut);
        out.clear();
        out += '[';
        std::size_t from = 0;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (hyphens[i] & 1) { // a break after byte i
                appendJson(out, line + from, i + 1 - from);
                out += ',';
                from = i + 1;
            }
        }
        appendJson(out, line + from, n - from);
        out += "]\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
        if (rep) {
            for (std::size_t i = 0; i < n; ++i)
                std::free(rep[i]);
            std::free(rep);
            std::free(pos);
            std::free(cut);
        }
    }
    std::free(line);
    hnj_hyphen_free(dict);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
