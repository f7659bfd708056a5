// The school list (mots_ecole.tsv) and how a reading is checked against it:
// the same sounds (a/ɑ, e/ɛ, o/ɔ, ø/œ/ə, ɛ̃/œ̃, ɥ/y counted the same), exactly
// the same silent letters and the same liaisons. Shared by the table test and
// the benchmark.
#pragma once

#include "phonetics/phonetics.h"
#include "phonetics/sounds.h"

#include <fstream>
#include <string>
#include <vector>

namespace ecole {

struct Expected {
    std::string letters, sound;
    bool liaison = false;
};

struct Item {
    std::string text;
    std::vector<Expected> pieces;
    bool stillWrong = false; // a line "#faux ...": a reading the engine still misses
};

inline std::vector<Item> load(const std::string& path) {
    std::vector<Item> items;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const bool stillWrong = line.starts_with("#faux ");
        if (stillWrong)
            line.erase(0, 6);
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        Item item{line.substr(0, tab), {}, stillWrong};
        std::string rest = line.substr(tab + 1) + ' ';
        for (std::size_t i = 0, sp; (sp = rest.find(' ', i)) != std::string::npos; i = sp + 1) {
            const std::string token = rest.substr(i, sp - i);
            const std::size_t eq = token.find('=');
            if (eq == std::string::npos)
                continue;
            Expected e{token.substr(0, eq), token.substr(eq + 1), false};
            if (!e.sound.empty() && e.sound.back() == '~') {
                e.sound.pop_back();
                e.liaison = true;
            }
            item.pieces.push_back(e);
        }
        items.push_back(item);
    }
    return items;
}

// The sound classes of an IPA string.
inline std::string classes(const std::string& ipa) {
    std::string out = orvane::phonetics::codesOfIpa(ipa);
    for (char& c : out)
        c = orvane::phonetics::soundClass(c);
    return out;
}

// One mark a byte of letters: 's' silent, 'l' liaison, '.' sounding.
struct Reading {
    std::string letters, marks, sounds;
};

inline void addPiece(Reading& r, const std::string& letters, const std::string& sound,
                     bool liaison) {
    r.letters += letters;
    r.marks += std::string(letters.size(), liaison ? 'l' : sound.empty() ? 's' : '.');
    r.sounds += classes(sound);
}

inline Reading expected(const Item& item) {
    Reading r;
    for (const Expected& e : item.pieces)
        addPiece(r, e.letters, e.sound, e.liaison);
    return r;
}

inline Reading ours(const std::vector<orvane::phonetics::Piece>& pieces) {
    Reading r;
    for (const auto& p : pieces) {
        if (p.kind != orvane::phonetics::Piece::Kind::Letters)
            continue;
        std::string lower;
        for (std::size_t i = 0; i < p.text.size(); ++i) {
            const char c = p.text[i];
            // A capital of Latin-1 (À to Þ) is C3 80 to C3 9E in UTF-8.
            const bool latin = i > 0 && p.text[i - 1] == '\xC3' && (c & 0xE0) == 0x80 &&
                               c != '\x97' && c != '\x9F';
            lower += (c >= 'A' && c <= 'Z') || latin ? char(c + 32) : c;
        }
        addPiece(r, lower, p.sound, p.liaison);
    }
    return r;
}

inline bool same(const Reading& a, const Reading& b) {
    return a.marks == b.marks && a.sounds == b.sounds;
}

} // namespace ecole
