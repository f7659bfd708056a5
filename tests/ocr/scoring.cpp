/*
 * Scores a read text by edit distance, once over characters and once over words. Both texts first
 * pass through the same clean-up, so spacing, blank lines and the shape of the apostrophe cost
 * nothing. What remains is compared as a list of characters or of words, line breaks included.
 */
#include "tests/ocr/scoring.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace orvane::pages {

namespace {

QStringList normalisedLines(const QString& text) {
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.replace(QChar(0x2019), QLatin1Char('\''));
        line = line.simplified();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// Keeps a single row of the usual table: row[j] is the distance from the first i items of a to the
// first j of b. `diagonal` saves the previous row's value at j - 1 before it is overwritten.
template <typename T> int editDistance(const QList<T>& a, const QList<T>& b) {
    std::vector<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int up = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// A line break is one character, and one word.
QList<QChar> characters(const QString& text) {
    const QString joined = normalisedLines(text).join(QLatin1Char('\n'));
    return QList<QChar>(joined.begin(), joined.end());
}

QStringList words(const QString& text) {
    QStringList out;
    for (const QString& line : normalisedLines(text)) {
        if (!out.isEmpty())
            out.append(QStringLiteral("\n"));
        out += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return out;
}

} // namespace

Errors characterErrors(const QString& expected, const QString& read) {
    const QList<QChar> want = characters(expected);
    return {editDistance(characters(read), want), int(want.size())};
}

Errors wordErrors(const QString& expected, const QString& read) {
    const QStringList want = words(expected);
    // Breaks take part in the distance but not in the total: paragraphs of 3 and 4 words make 8
    // entries and a total of 7.
    return {editDistance(words(read), want), int(want.size() - want.count(QStringLiteral("\n")))};
}

} // namespace orvane::pages
