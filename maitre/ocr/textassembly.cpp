#include "maitre/ocr/textassembly.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>

namespace orvane::ocr {

namespace {

// One word on its way to the text. After a join it holds both halves of a cut word and is doubtful
// if either half was.
struct Token {
    QString text;
    bool doubt = false;
};
using Paragraph = QList<Token>;

const QString kTerminal = QStringLiteral(".!?…:»");
// A line of marks too small and unsure to be words, no French among them:
// the grain of a table or the edge of the facing page, read as letters.
constexpr double kFleckConfidence = 60;
// Below this, longer marks too: capitals read in a shadow or a wood grain.
constexpr double kNoiseConfidence = 45;
// The margin beside a line is looked for this many lines up and down.
constexpr int kMarginReach = 3;

bool isCutHyphen(QChar c) {
    return c == QLatin1Char('-') || c == QChar(0x2010) || c == QChar(0x00AD) || c == QChar(0x00AC);
}

// Takes its own copy, because nth_element reorders it. With an even count it gives the upper
// middle value: 10, 20, 30, 40 gives 30.
int median(QList<int> values) {
    if (values.isEmpty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values.at(values.size() / 2);
}

QString lineText(const OcrLine& line) {
    QStringList words;
    for (const OcrWord& word : line.words)
        words.append(word.text);
    return words.join(QLatin1Char(' '));
}

// Leading and trailing characters that are not letters or digits.
int leadingPunctuation(const QString& s) {
    int i = 0;
    while (i < s.size() && !s.at(i).isLetterOrNumber())
        ++i;
    // Equals the length when s has no letter or digit at all, which is how render() knows a piece
    // of pure punctuation.
    return i;
}

int trailingPunctuation(const QString& s) {
    int i = s.size();
    while (i > 0 && !s.at(i - 1).isLetterOrNumber())
        --i;
    return int(s.size()) - i;
}

// A word without the punctuation around it.
QString coreOf(const QString& word) {
    const int lead = leadingPunctuation(word);
    return word.mid(lead, word.size() - lead - trailingPunctuation(word));
}

// The geometry of one block's lines: what tells a paragraph's first line.
struct BlockShape {
    int left = 0;
    QList<int> margins; // the left margin beside each line
    int right = 0;
    int lineHeight = 0;
    // Median distance from the foot of a line to the top of the next; negative when the boxes
    // overlap.
    int gap = 0;
    bool indents = false; // some line after the first starts further right
};

BlockShape shapeOf(const OcrBlock& block) {
    BlockShape shape;
    QList<int> lefts, heights, gaps;
    shape.right = 0;
    for (int i = 0; i < block.lines.size(); ++i) {
        const QRect& box = block.lines.at(i).box;
        lefts.append(box.left());
        heights.append(box.height());
        shape.right = std::max(shape.right, box.right());
        if (i > 0)
            gaps.append(box.top() - block.lines.at(i - 1).box.bottom());
    }
    shape.left = lefts.isEmpty() ? 0 : *std::min_element(lefts.begin(), lefts.end());
    shape.lineHeight = std::max(1, median(heights));
    shape.gap = median(gaps);
    // The margin as the page has it, slanted or curved in a photo: the
    // leftmost start among the nearby lines.
    for (int i = 0; i < lefts.size(); ++i) {
        const auto from = lefts.begin() + std::max(0, i - kMarginReach);
        const auto to = lefts.begin() + std::min(int(lefts.size()), i + kMarginReach + 1);
        shape.margins.append(*std::min_element(from, to));
    }
    for (int i = 1; i < lefts.size(); ++i)
        shape.indents =
            shape.indents || lefts.at(i) - shape.margins.at(i) > shape.lineHeight * 6 / 10;
    return shape;
}

bool indented(const QRect& line, const BlockShape& shape, int i) {
    return line.left() - shape.margins.value(i, shape.left) > shape.lineHeight * 6 / 10;
}

bool endsSentence(const Paragraph& paragraph) {
    return !paragraph.isEmpty() && !paragraph.last().text.isEmpty() &&
           kTerminal.contains(paragraph.last().text.back());
}

// A line set in the middle, well in from both sides: a title or a heading.
bool centred(const QRect& line, const BlockShape& shape) {
    const int left = line.left() - shape.left, right = shape.right - line.right();
    return std::abs(left - right) <= shape.lineHeight &&
           std::min(left, right) > 2 * shape.lineHeight;
}

bool endsWithMark(const OcrLine& line) {
    const QString text = lineText(line);
    return !text.isEmpty() && kTerminal.contains(text.back());
}

// A heading in bold, without a final mark, and the text next to it: the
// heading ends where the text starts, and starts after a sentence's end.
bool headingBetween(bool aboveBold, bool aboveEnds, const OcrLine& line) {
    if (aboveBold == line.bold)
        return false;
    return aboveBold ? !aboveEnds : aboveEnds && !endsWithMark(line);
}

// Whether line i of the block starts a paragraph.
bool startsParagraph(const OcrBlock& block, const BlockShape& shape, int i) {
    const QRect& box = block.lines.at(i).box;
    const QRect& previous = block.lines.at(i - 1).box;
    if (box.top() - previous.bottom() > shape.gap + shape.lineHeight / 2)
        return true;
    // A title over two lines stays one; the text after a title is not part of it.
    const bool title = centred(previous, shape);
    if (title || centred(box, shape))
        return title != centred(box, shape);
    // A word cut at the line's end goes on in the next line.
    const OcrLine& above = block.lines.at(i - 1);
    if (!above.words.isEmpty() && endsWithCut(above.words.last().text))
        return false;
    if (headingBetween(above.bold, endsWithMark(above), block.lines.at(i)))
        return true;
    if (shape.indents)
        return indented(box, shape, i);
    const bool shortLine = previous.right() < shape.right - shape.lineHeight * 3 / 2;
    return shortLine && endsWithMark(above);
}

void appendLine(Paragraph& paragraph, const OcrLine& line, const FrenchWords& words,
                float doubtBelow) {
    for (int w = 0; w < line.words.size(); ++w) {
        const OcrWord& word = line.words.at(w);
        const bool doubt = word.confidence < doubtBelow;
        // Only the first word of a line can complete a cut; a hyphen inside a line leaves both
        // words as they are.
        if (w == 0 && !paragraph.isEmpty() && endsWithCut(paragraph.last().text)) {
            Token& cut = paragraph.last();
            cut.text = joinCutWord(cut.text, word.text, words);
            cut.doubt = cut.doubt || doubt;
            continue;
        }
        paragraph.append({word.text, doubt});
    }
}

// The last line of the block before, with the shape of its block.
struct LastLine {
    QRect box;
    BlockShape shape;
    int margin = 0; // the margin beside it
    bool bold = false;
};

// A sentence that ends at the full width of its column, and a block right
// under it starting at the same margin: the recogniser cut one paragraph in
// two (it does where the lines of a photo fan out).
bool goesOnUnder(const LastLine& above, const QRect& first) {
    const BlockShape& shape = above.shape;
    const int gap = shape.gap > 0 ? shape.gap : shape.lineHeight / 2;
    const bool full = above.box.right() >= shape.right - shape.lineHeight * 3 / 2;
    const bool under = first.top() > above.box.bottom() &&
                       first.top() - above.box.bottom() <= gap + shape.lineHeight / 2 &&
                       first.left() < shape.right && first.right() > shape.left;
    return full && under && first.left() - above.margin <= shape.lineHeight * 6 / 10;
}

// Whether a block's first line goes on with the paragraph the previous block ended.
bool continuesParagraph(const Paragraph& last, const LastLine& above, const OcrBlock& block,
                        const BlockShape& shape) {
    if (last.isEmpty() || block.lines.isEmpty())
        return false;
    if (endsWithCut(last.last().text))
        return true;
    if (headingBetween(above.bold, endsSentence(last), block.lines.first()))
        return false;
    // A title above the text, or a note under it. The height of a line or two
    // is a rough measure: « du matin. » has no capital and no descender.
    const int height = shape.lineHeight, lastHeight = above.shape.lineHeight;
    const int slack = block.lines.size() < 3 ? 2 : 1; // in quarters
    if (height * 4 < lastHeight * (4 - slack) || height * (4 - slack) > lastHeight * 4)
        return false;
    if (endsSentence(last))
        return goesOnUnder(above, block.lines.first().box);
    const QString first = block.lines.first().words.value(0).text;
    // A first line further in than the lines under it opens a paragraph.
    return !indented(block.lines.first().box, shape, 0) ||
           (!first.isEmpty() && first.at(0).isLower());
}

QList<Paragraph> paragraphsOf(const QList<OcrPage>& pages, const FrenchWords& words,
                              float doubtBelow) {
    QList<Paragraph> paragraphs;
    LastLine above;
    for (const OcrPage& page : pages) {
        for (const OcrBlock& block : page.blocks) {
            if (block.lines.isEmpty())
                continue;
            const BlockShape shape = shapeOf(block);
            const bool goesOn =
                !paragraphs.isEmpty() && continuesParagraph(paragraphs.last(), above, block, shape);
            for (int i = 0; i < block.lines.size(); ++i) {
                const bool fresh = i == 0 ? !goesOn : startsParagraph(block, shape, i);
                if (fresh)
                    paragraphs.append(Paragraph());
                appendLine(paragraphs.last(), block.lines.at(i), words, doubtBelow);
            }
            above = {block.lines.last().box, shape, shape.margins.last(), block.lines.last().bold};
        }
    }
    return paragraphs;
}

ReadText render(const QList<Paragraph>& paragraphs) {
    ReadText out;
    for (const Paragraph& paragraph : paragraphs) {
        QString line;
        QList<Doubt> doubts;
        for (const Token& token : paragraph) {
            for (const QString& piece : frenchPieces(token.text)) {
                if (piece.isEmpty())
                    continue;
                if (!line.isEmpty())
                    line += QLatin1Char(' ');
                // Punctuation split off a doubtful word is not marked: for «Oui only the piece Oui
                // is, at 2 with length 3, counted after the space.
                if (token.doubt && leadingPunctuation(piece) < piece.size())
                    doubts.append({int(line.size()), int(piece.size())});
                line += piece;
            }
        }
        if (line.isEmpty())
            continue;
        if (!out.text.isEmpty())
            out.text += QLatin1Char('\n');
        // Positions were counted within the line and now move by the text before it: after a first
        // paragraph of 12 characters and its line feed, 2 becomes 15.
        for (const Doubt& d : doubts)
            out.doubts.append({d.start + int(out.text.size()), d.length});
        out.text += line;
    }
    return out;
}

// Digits and punctuation are dropped so that a head matches from page to page: "Chapitre 3" and
// "CHAPITRE 4" both give "chapitre". A bare number gives an empty key.
QString furnitureKey(const QString& text) {
    QString key = text.toLower();
    key.remove(QRegularExpression(QStringLiteral("[\\d\\W_]")));
    return key;
}

// The whole text must fit: "- 12 -", "p. 7" and "[103]" do, "12345" and "12 avril" do not.
bool isPageNumber(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^[\\s\\-–—.·()\\[\\]]*(p\\.?\\s*)?\\d{1,4}[\\s\\-–—.·()\\[\\]]*$"),
        QRegularExpression::CaseInsensitiveOption);
    return number.match(text).hasMatch();
}

// The room between a line and the nearest line under it; -1 without any.
int roomBelow(const OcrPage& page, const OcrLine& line) {
    int room = -1;
    for (const OcrBlock& block : page.blocks)
        for (const OcrLine& other : block.lines)
            if (other.box.top() > line.box.bottom() &&
                (room < 0 || other.box.top() - line.box.bottom() < room))
                room = other.box.top() - line.box.bottom();
    return room;
}

// Set in capitals no taller than the text: small capitals.
bool smallCapitals(const QString& text) {
    int letters = 0;
    for (QChar c : text) {
        if (c.isLower())
            return false;
        letters += c.isLetter();
    }
    return letters >= 3;
}

// A rule right under the line, over no more than the room to the next line.
bool ruleUnder(const OcrPage& page, const OcrLine& line) {
    const int room = roomBelow(page, line);
    for (const QRect& rule : page.rules)
        if (rule.top() >= line.box.center().y() &&
            (room < 0 || rule.top() < line.box.bottom() + room) && rule.left() < line.box.right() &&
            rule.right() > line.box.left())
            return true;
    return false;
}

// What sets a page's lines apart: the gap between lines, in the blocks.
struct PageSpacing {
    int lineHeight = 0;
    int gap = 0;
};

// A page number, a short line with one, or at the top a line no taller than
// the text and in small capitals, or set apart from the text by more than
// the page's own spacing (a double-spaced page keeps its first line).
bool isRunningHead(const OcrPage& page, const OcrLine& line, bool top, const PageSpacing& body) {
    const QString text = lineText(line);
    if (isPageNumber(text))
        return true;
    if (line.words.size() > 10 || line.box.height() * 10 > body.lineHeight * 11)
        return false;
    if (isPageNumber(line.words.first().text) || isPageNumber(line.words.last().text))
        return true;
    if (top && (smallCapitals(text) || ruleUnder(page, line)))
        return true;
    // A title is set apart too, but in letters taller than the text's.
    return top && line.box.height() <= body.lineHeight &&
           roomBelow(page, line) > std::max(body.lineHeight * 3 / 2, body.gap * 2);
}

// The line at the very top or bottom of a page: block and line index.
struct Edge {
    int block = -1;
    int line = -1;
};

// Goes by position and not by reading order, comparing upper edges for the top and lower edges for
// the bottom. On a tie the earlier line stays; both indexes are -1 on a page without lines.
Edge edgeLine(const OcrPage& page, bool top) {
    Edge edge;
    for (int b = 0; b < page.blocks.size(); ++b) {
        const QList<OcrLine>& lines = page.blocks.at(b).lines;
        for (int l = 0; l < lines.size(); ++l) {
            if (edge.block < 0) {
                edge = {b, l};
                continue;
            }
            const QRect& best = page.blocks.at(edge.block).lines.at(edge.line).box;
            if (top ? lines.at(l).box.top() < best.top() : lines.at(l).box.bottom() > best.bottom())
                edge = {b, l};
        }
    }
    return edge;
}

PageSpacing spacingOf(const OcrPage& page) {
    QList<int> heights, gaps;
    for (const OcrBlock& block : page.blocks)
        for (int i = 0; i < block.lines.size(); ++i) {
            heights.append(block.lines.at(i).box.height());
            if (i > 0)
                gaps.append(block.lines.at(i).box.top() - block.lines.at(i - 1).box.bottom());
        }
    return {median(heights), median(gaps)};
}

// A line of one letter, the last on the page: a fleck at the page's foot.
bool isLoneLetter(const OcrLine& line) {
    if (line.words.size() != 1)
        return false;
    const QString core = coreOf(line.words.first().text);
    return core.size() <= 1 && !(core.size() == 1 && core.at(0).isDigit());
}

// The widest line of a block, and where its lines reach.
int widestLine(const OcrBlock& block) {
    int widest = 0;
    for (const OcrLine& line : block.lines)
        widest = std::max(widest, line.box.width());
    return widest;
}

QRect linesReach(const OcrBlock& block) {
    QRect reach;
    for (const OcrLine& line : block.lines)
        reach |= line.box;
    return reach;
}

// Taking out a line, or the block it empties, shifts the indexes after it, so an Edge found
// earlier must not be used again.
void removeLine(OcrPage& page, const Edge& edge) {
    page.blocks[edge.block].lines.removeAt(edge.line);
    if (page.blocks.at(edge.block).lines.isEmpty())
        page.blocks.removeAt(edge.block);
}

} // namespace

bool endsWithCut(const QString& word) {
    // A lone dash, or one after a digit as in "12-", is not a cut.
    return word.size() > 1 && isCutHyphen(word.back()) && word.at(word.size() - 2).isLetter();
}

QString joinCutWord(const QString& left, const QString& right, const FrenchWords& words) {
    const QString head = left.left(left.size() - 1);
    // The cores serve only for the look-up; the result is built from the halves with their
    // punctuation. "«mai-" and "son," look up "maison" and give "«maison,".
    const QString leftCore = head.mid(leadingPunctuation(head));
    const QString rightCore = right.left(right.size() - trailingPunctuation(right));
    // A compound cut at its own hyphen ("porte-" "monnaie") stays whole.
    if (words.contains(leftCore + QLatin1Char('-') + rightCore))
        return left + right;
    // The halves next to the cut, without the parts of a compound around them:
    // "di-" "sait-elle" is "disait", "arc-en-" "ciel" is "en" and "ciel".
    const QString before = leftCore.mid(leftCore.lastIndexOf(QLatin1Char('-')) + 1);
    // Without a hyphen indexOf() is -1, and left(-1) gives the whole string.
    const QString after = rightCore.left(rightCore.indexOf(QLatin1Char('-')));
    if (!before.isEmpty() && !after.isEmpty() && words.contains(before + after))
        return head + right;
    return left + right;
}

// Peels from the outside in: the opening guillemet, the closing one with what follows it, then the
// high marks. "vrai?»." gives "vrai", "?", "».".
QStringList frenchPieces(const QString& word) {
    QString core = word;
    core.replace(QStringLiteral("..."), QStringLiteral("…"));
    core.replace(QLatin1Char('\''), QChar(0x2019));
    QStringList before, after;
    if (core.size() > 1 && core.front() == QChar(0x00AB)) {
        before.append(core.left(1));
        core.remove(0, 1);
    }
    static const QRegularExpression closing(QStringLiteral("»[.,…)]*$"));
    const QRegularExpressionMatch close = closing.match(core);
    if (close.hasMatch() && close.capturedStart() > 0) {
        after.prepend(close.captured());
        core.truncate(close.capturedStart());
    }
    static const QRegularExpression high(QStringLiteral("[;:!?]+$"));
    const QRegularExpressionMatch mark = high.match(core);
    if (mark.hasMatch() && mark.capturedStart() > 0) {
        const QChar before = core.at(mark.capturedStart() - 1);
        // After a digit the mark stays attached, so "12:" is one piece.
        if (before.isLetter() || before == QChar(0x00BB) || before == QLatin1Char(')')) {
            after.prepend(mark.captured());
            core.truncate(mark.capturedStart());
        }
    }
    return before + QStringList{core} + after;
}

void dropFacingStrip(OcrPage& page) {
    int column = 0;
    for (const OcrBlock& block : page.blocks)
        column = std::max(column, widestLine(block));
    // Where the page's own text runs: its blocks of lines of a column's width.
    int left = INT_MAX, right = INT_MIN;
    for (const OcrBlock& block : page.blocks)
        if (widestLine(block) * 10 >= column * 4) {
            left = std::min(left, linesReach(block).left());
            right = std::max(right, linesReach(block).right());
        }
    if (left > right)
        return;
    page.blocks.removeIf([&](const OcrBlock& block) {
        const QRect reach = linesReach(block);
        const bool beside = reach.right() < left || reach.left() > right;
        return beside && widestLine(block) * 10 < column * 4;
    });
}

void dropPageFurniture(QList<OcrPage>& pages) {
    QHash<QString, int> topKeys;
    for (const OcrPage& page : pages) {
        const Edge top = edgeLine(page, true);
        if (top.block >= 0)
            ++topKeys[furnitureKey(lineText(page.blocks.at(top.block).lines.at(top.line)))];
    }
    for (OcrPage& page : pages) {
        const PageSpacing body = spacingOf(page);
        for (Edge foot = edgeLine(page, false);
             foot.block >= 0 && isLoneLetter(page.blocks.at(foot.block).lines.at(foot.line));
             foot = edgeLine(page, false))
            removeLine(page, foot);
        for (const bool top : {true, false}) {
            const Edge edge = edgeLine(page, top);
            if (edge.block < 0)
                continue;
            const OcrLine& line = page.blocks.at(edge.block).lines.at(edge.line);
            const QString key = furnitureKey(lineText(line));
            const bool repeated = top && !key.isEmpty() && topKeys.value(key) > 1;
            if (repeated || isRunningHead(page, line, top, body))
                removeLine(page, edge);
        }
    }
}

bool keepNonText(OcrBlock& block, const FrenchWords& words, float doubtBelow) {
    int count = 0, french = 0;
    for (const OcrLine& line : block.lines)
        for (const OcrWord& word : line.words) {
            const QString core = coreOf(word.text);
            if (core.isEmpty())
                continue;
            ++count;
            french += words.contains(core);
        }
    if (count == 0 || french * 2 < count)
        return false;
    for (OcrLine& line : block.lines)
        for (OcrWord& word : line.words)
            word.confidence = std::min(word.confidence, doubtBelow - 1);
    return true;
}

float meanConfidence(const QList<OcrPage>& pages) {
    double sum = 0;
    int count = 0;
    for (const OcrPage& page : pages)
        for (const OcrBlock& block : page.blocks)
            for (const OcrLine& line : block.lines)
                for (const OcrWord& word : line.words) {
                    sum += word.confidence;
                    ++count;
                }
    return count > 0 ? float(sum / count) : 0.0f;
}

bool isFleckLine(const OcrLine& line, const FrenchWords& words) {
    const int count = int(line.words.size());
    int tiny = 0;
    double confidence = 0;
    for (const OcrWord& word : line.words) {
        confidence += word.confidence;
        tiny += coreOf(word.text).size() <= 2;
    }
    const double mean = count > 0 ? confidence / count : 100;
    if (count == 0 ||
        !((tiny * 10 >= count * 6 && mean < kFleckConfidence) || mean < kNoiseConfidence))
        return false;
    // The word list is looked up only for the few unsure lines.
    int french = 0;
    for (const OcrWord& word : line.words) {
        const QString core = coreOf(word.text);
        french += !core.isEmpty() && words.contains(core);
    }
    return french * 2 < count;
}

void dropFlecks(QList<OcrPage>& pages, const FrenchWords& words) {
    for (OcrPage& page : pages) {
        for (OcrBlock& block : page.blocks)
            block.lines.removeIf([&](const OcrLine& line) { return isFleckLine(line, words); });
        page.blocks.removeIf([](const OcrBlock& block) { return block.lines.isEmpty(); });
    }
}

ReadText assembleText(const QList<OcrPage>& pages, const FrenchWords& words, float doubtBelow) {
    QList<OcrPage> kept = pages;
    dropFlecks(kept, words);
    for (OcrPage& page : kept)
        dropFacingStrip(page);
    dropPageFurniture(kept);
    ReadText out = render(paragraphsOf(kept, words, doubtBelow));
    out.hardToRead = meanConfidence(pages) < kHardToReadBelow;
    for (const OcrPage& page : pages)
        out.leftOut += page.leftOut;
    return out;
}

} // namespace orvane::ocr
