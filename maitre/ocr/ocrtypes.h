#pragma once
// What the recogniser finds on a page, and the text the import form receives.

#include <QList>
#include <QRect>
#include <QString>

namespace orvane::ocr {

struct OcrWord {
    QString text;
    float confidence = 100; // 0 to 100
    QRect box;
};

struct OcrLine {
    QList<OcrWord> words;
    QRect box;
    bool bold = false; // its ink clearly thicker than the page's text
};

// A block of text in reading order: a column, a title, a heading.
struct OcrBlock {
    QList<OcrLine> lines;
    QRect box;
};

struct OcrPage {
    QList<OcrBlock> blocks;
    QSize size;
    int leftOut = 0;    // blocks neither text nor French words
    QList<QRect> rules; // horizontal rules near the top, as under a running head
};

// A word the recogniser doubts, as a range of ReadText::text.
struct Doubt {
    int start = 0;
    int length = 0;
    bool operator==(const Doubt&) const = default;
};

// One paragraph a line, lines separated by "\n".
struct ReadText {
    QString text;
    QList<Doubt> doubts;
    // The recogniser's mean confidence is low: the teacher is asked to check.
    bool hardToRead = false;
    // Blocks of the pictures left out: neither text nor French words.
    int leftOut = 0;
};

// A failure the teacher is told about, in French.
class ReadError {
public:
    explicit ReadError(QString message) : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The reading was stopped on request.
class ReadCancelled {};

} // namespace orvane::ocr
