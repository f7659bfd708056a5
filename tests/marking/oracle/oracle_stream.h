#pragma once
// The markings as streams: page lines come in one at a time, the marked page
// leaves in pieces, so that a page of any length is marked with memory for a
// few of its lines only. Every marking gives exactly the page that
// buildPage gives.

#include "tests/marking/oracle/oracle_marking.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::oracle {

// Page lines, one at a time, in order.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line, valid until the next call; false after the last.
    virtual bool next(QStringView& line) = 0;
};

class ListSource : public LineSource {
public:
    explicit ListSource(const QStringList& lines) : m_lines(lines) {}
    bool next(QStringView& line) override;

private:
    const QStringList& m_lines;
    qsizetype m_next = 0;
};

// Receives the marked page: the text of the current line in pieces, then the
// end of the line.
class LineOutput {
public:
    virtual ~LineOutput() = default;
    virtual void append(QStringView text) = 0;
    virtual void endLine() = 0;
};

// The lines collected in a list.
class ListOutput : public LineOutput {
public:
    void append(QStringView text) override { m_line += text; }
    void endLine() override { m_lines.append(std::exchange(m_line, QString())); }
    QStringList lines() const { return m_lines; }

private:
    QStringList m_lines;
    QString m_line;
};

// The page as its file holds it: Windows-1252, a numeric character reference
// for every character the code page lacks, CR LF after every line. Bytes
// leave in blocks through write; flush() sends what is waiting.
class AnsiOutput : public LineOutput {
public:
    explicit AnsiOutput(std::function<void(const char*, qsizetype)> write);
    void append(QStringView text) override;
    void endLine() override;
    void flush();

private:
    void place(std::size_t bytes);

    std::function<void(const char*, qsizetype)> m_sink;
    std::vector<char> m_bytes;
    std::size_t m_used = 0;
    char16_t m_high = 0; // a high surrogate waiting for its pair
};

// Sentences in colour, left to right in one pass: the text lines come in one
// after the other (as if joined), the coloured text leaves in pieces. Whether
// a tag or a run of end marks is open is carried from one line to the next.
class SentencesInColour {
public:
    explicit SentencesInColour(LineOutput& output) : m_output(output) {}
    void append(QStringView text);
    void finish(); // the end of the text

private:
    void cut();
    void envoyer(qsizetype atLeast);

    LineOutput& m_output;
    QString m_outgoing;    // coloured text not yet handed on
    bool m_inTag = false;  // inside a tag
    bool m_inRun = false;  // after an end mark: the cut waits for the run's end
    QString m_spaces;      // spaces after the run's last mark, not yet handed on
    qsizetype m_piece = 0; // colour switches so far
};

// Writes the page that marking m builds from lines (read once, from the
// first line), whose bounds are b.
void markPage(Marking m, LineSource& lines, const TextBounds& b, const QString& sound,
              LineOutput& output);

// The marked page of the page lines, written to path whole (temporary file,
// then rename). Throws PageError (nothing written) or FileError.
void writeMarkedPageOracle(const QString& path, Marking m, const QStringList& lines,
                           const QString& sound);

} // namespace orvane::oracle
