#pragma once
// The syllable cutter as it stood before it was tuned for speed, kept as the
// reference that the tuned one must agree with on every word (tests only).

#include "maitre/marking/syllablecut.h"
#include "tests/marking/oracle/oracle_syllabify.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace syllabify_reference {

// The letter classes are the cutter's (syllablecut.h); only the cutting
// rules are stated again here.
using orvane::syllablecut::kClusterConsonant;
using orvane::syllablecut::kConsonant;
using orvane::syllablecut::kDigraphConsonant;
using orvane::syllablecut::kStrongVowel;
using orvane::syllablecut::kVowel;

inline std::uint8_t classOfReference(char16_t c) {
    constexpr std::uint16_t kRuleClasses =
        kConsonant | kVowel | kStrongVowel | kClusterConsonant | kDigraphConsonant;
    return c < 256 ? std::uint8_t(orvane::syllablecut::kClasses[c] & kRuleClasses) : 0;
}

inline void syllableItemsReference(QStringView s, std::vector<orvane::SyllableItem>& items) {
    items.clear();
    // Positions follow the word framed by a border character at both ends:
    // w[1] and w[n + 1] are borders (code 0, in no class), w[k] = s[k - 2].
    const qsizetype n = s.size() + 1;
    constexpr qsizetype kSmall = 128;
    char16_t small[kSmall + 3];
    thread_local std::u16string large;
    char16_t* w = small;
    if (s.size() > kSmall) {
        large.resize(std::size_t(s.size()) + 3);
        w = large.data();
    }
    w[0] = w[1] = w[n + 1] = 0; // w[0] is never read as a letter
    if (!s.isEmpty())           // a null view has no data pointer at all
        std::memcpy(w + 2, s.utf16(), std::size_t(s.size()) * sizeof(char16_t));
    auto append = [&items](qsizetype from, qsizetype to) { // w[from..to]
        items.push_back({false, from - 2, to - from + 1});
    };

    qsizetype j = 2; // first letter of the syllable being built
    qsizetype i = 2; // letter examined
    while (i <= n) {
        int hyphen = 0; // 1: cut before w[i]; 2: cut after it
        const char16_t c = w[i], p = w[i - 1], x = w[i + 1];
        const std::uint8_t cc = classOfReference(c), cp = classOfReference(p),
                           cx = classOfReference(x);
        if ((cc & kConsonant) && x == c)
            hyphen = 2;
        if (cc & kConsonant) {
            // Y examined is always a consonant: this test comes first.
            if (cx & kVowel) {
                if (cp & kVowel)
                    hyphen = 1;
            } else if ((c == u'S' || c == u's') && (p == u'N' || p == u'n') && (cx & kConsonant)) {
                hyphen = 2;
            } else if ((cx & kConsonant) && (cp & kVowel)) {
                if (x == u'R' || x == u'r' || x == u'L' || x == u'l')
                    hyphen = (cc & kClusterConsonant) ? 1 : 2;
                else if (x == u'H' || x == u'h')
                    hyphen = (cc & kDigraphConsonant) ? 1 : 2;
                else
                    hyphen = 2;
            }
        } else if (cc & kStrongVowel) {
            if (cp & kStrongVowel)
                hyphen = 1;
        } else if (c == u'-' || c == u'+') {
            append(j, i - 1);
            ++i;
            j = i;
            items.push_back({true, j - 2, 0});
        }
        if (hyphen == 1) {
            append(j, i - 1);
            j = i;
        } else if (hyphen == 2) {
            // The next letter opens the new syllable and is not examined.
            ++i;
            append(j, i - 1);
            j = i;
        }
        ++i;
    }
    if (j == n && !items.empty() && (classOfReference(w[n]) & kConsonant))
        ++items.back().length; // the lone final consonant joins the last item
    else
        append(j, n); // empty when j = n + 1
}

} // namespace syllabify_reference
