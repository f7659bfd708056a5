// The syllable lists (syllabes_ecole.tsv, syllabes_reserve.tsv): each word
// with the written and the oral cuts school accepts, and how a word is cut
// by pronunciation for them. Shared by the table test and the benchmark.
#pragma once

#include "phonetics/syllables.h"

#include <fstream>
#include <string>
#include <vector>

namespace syllabes {

struct Item {
    std::string word;
    std::vector<std::string> written, oral; // accepted cuts, "ta-ble"
};

inline std::vector<std::string> alternatives(const std::string& cell) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t slash; (slash = cell.find('/', from)) != std::string::npos; from = slash + 1)
        out.push_back(cell.substr(from, slash - from));
    out.push_back(cell.substr(from));
    return out;
}

inline std::vector<Item> load(const std::string& path) {
    std::vector<Item> items;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t t1 = line.find('\t');
        const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (line.empty() || line[0] == '#' || t2 == std::string::npos)
            continue;
        Item item{line.substr(0, t1), alternatives(line.substr(t1 + 1, t2 - t1 - 1)), {}};
        const std::string oral = line.substr(t2 + 1);
        item.oral = oral == "=" ? item.written : alternatives(oral);
        items.push_back(item);
    }
    return items;
}

// The word cut by pronunciation, its syllables joined by dashes.
inline std::string cut(orvane::phonetics::Engine& engine, const std::string& word,
                       orvane::phonetics::SyllableMode mode) {
    std::string out;
    for (const auto& syllables : orvane::phonetics::syllablesOfLine(engine, word, mode))
        for (const std::string& s : syllables)
            out += (out.empty() ? "" : "-") + s;
    return out;
}

inline bool accepted(const std::vector<std::string>& cuts, const std::string& got) {
    for (const std::string& c : cuts)
        if (c == got)
            return true;
    return false;
}

} // namespace syllabes
