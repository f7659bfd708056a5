#pragma once
// How far a read text is from the expected one (one paragraph a line): blank
// lines are ignored, runs of spaces count as one, ’ counts as ', a line break
// inside a paragraph counts as one error.

#include <QString>

namespace orvane::pages {

struct Errors {
    int errors = 0; // edits that turn the read text into the expected one
    int total = 0;  // characters, or words, of the expected text
    double rate() const { return total > 0 ? 100.0 * errors / total : 0.0; }
};

Errors characterErrors(const QString& expected, const QString& read);
Errors wordErrors(const QString& expected, const QString& read);

} // namespace orvane::pages
