#include "tests/marking/oracle/oracle_stream.h"

#include "common/codepage.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace orvane::oracle {

namespace {

const QString kRed = QStringLiteral("<FONT color=\"red\">");
const QString kEndFont = QStringLiteral("</FONT>");

QString openError(const QString& path) {
    return QStringLiteral("Impossible d'ouvrir le fichier « %1 ».").arg(QFileInfo(path).filePath());
}

QString writeError(const QString& path) {
    return QStringLiteral("Impossible d'écrire le fichier « %1 » (disque plein ou accès refusé).")
        .arg(QFileInfo(path).filePath());
}

constexpr std::size_t kBlockSize = 64 * 1024;

// What ends a sentence: ! ? . : and the ellipsis; a run of them goes on
// across closing guillemets and the spaces between its marks.
bool endsSentence(QChar c) {
    return c == u'!' || c == u'?' || c == u'.' || c == u':' || c == u'\u2026';
}
bool inRun(QChar c) {
    return endsSentence(c) || c == u'\u00BB';
}
bool isSpace(QChar c) {
    return c == u' ' || c == u'\u00A0';
}

} // namespace

bool ListSource::next(QStringView& line) {
    if (m_next >= m_lines.size())
        return false;
    line = m_lines[m_next++];
    return true;
}

AnsiOutput::AnsiOutput(std::function<void(const char*, qsizetype)> write)
    : m_sink(std::move(write)), m_bytes(2 * kBlockSize) {}

void AnsiOutput::place(std::size_t bytes) {
    if (m_bytes.size() - m_used >= bytes)
        return;
    flush();
    if (m_bytes.size() < bytes)
        m_bytes.resize(bytes);
}

void AnsiOutput::append(QStringView text) {
    if (text.isEmpty())
        return;
    if (m_high) {
        // A character cut in two between pieces is encoded whole.
        char16_t pair[2] = {m_high, 0};
        qsizetype n = 1;
        if (text.front().isLowSurrogate()) {
            pair[1] = text.front().unicode();
            n = 2;
            text = text.sliced(1);
        }
        m_high = 0;
        place(2 * kMaxAnsiBytesPerUnit);
        m_used = std::size_t(encodeAnsiTo(QStringView(pair, n), m_bytes.data() + m_used, true) -
                             m_bytes.data());
        if (text.isEmpty())
            return;
    }
    if (text.back().isHighSurrogate()) {
        m_high = text.back().unicode();
        text.chop(1);
    }
    constexpr qsizetype kSlice = 8 * 1024;
    while (!text.isEmpty()) {
        const QStringView slice = text.first(std::min(text.size(), kSlice));
        text = text.sliced(slice.size());
        place(std::size_t(slice.size()) * kMaxAnsiBytesPerUnit);
        m_used = std::size_t(encodeAnsiTo(slice, m_bytes.data() + m_used, true) - m_bytes.data());
    }
    if (m_used >= kBlockSize)
        flush();
}

void AnsiOutput::endLine() {
    if (m_high) { // a lone high surrogate at the end of the line
        const char16_t alone = m_high;
        m_high = 0;
        place(kMaxAnsiBytesPerUnit);
        m_used = std::size_t(encodeAnsiTo(QStringView(&alone, 1), m_bytes.data() + m_used, true) -
                             m_bytes.data());
    }
    place(2);
    m_bytes[m_used++] = '\r';
    m_bytes[m_used++] = '\n';
    if (m_used >= kBlockSize)
        flush();
}

void AnsiOutput::flush() {
    if (m_used > 0)
        m_sink(m_bytes.data(), qsizetype(m_used));
    m_used = 0;
}

// Sentences in colour, the text kept as typed. After an end mark the run
// goes on while end marks, closing guillemets and spaces follow; the first
// other character (a letter, a tag's "<", an opening guillemet) ends it, and
// the cut goes right after the run's last mark, before the spaces that
// followed it. A run that ends the text opens no colour. Tags (from "<" to
// the next ">", or to the end of the text) are copied as they stand, and the
// cycle runs on across them. Character references are plain text here.
void SentencesInColour::append(QStringView text) {
    for (const QChar c : text) {
        if (m_inTag) {
            m_outgoing += c;
            m_inTag = c != u'>';
            continue;
        }
        if (m_inRun) {
            if (isSpace(c)) {
                m_spaces += c;
                continue;
            }
            if (!inRun(c)) {
                cut();
                m_inRun = false;
            }
            m_outgoing += std::exchange(m_spaces, QString());
        }
        m_outgoing += c;
        m_inTag = c == u'<';
        m_inRun = m_inRun || endsSentence(c);
    }
    envoyer(16 * 1024);
}

void SentencesInColour::cut() {
    m_outgoing += kColours[std::size_t(m_piece++ % 5)];
}

void SentencesInColour::envoyer(qsizetype atLeast) {
    if (m_outgoing.size() < atLeast)
        return;
    m_output.append(m_outgoing);
    m_outgoing.clear();
}

void SentencesInColour::finish() {
    m_outgoing += std::exchange(m_spaces, QString());
    m_inRun = false;
    envoyer(0);
}

namespace {

// Sound emphasis of one line, straight to the output: tags and character
// references copied as they stand, every occurrence of sound in the text
// between them in red bold (as soundEmphasis does).
void soundEmphasisStream(QStringView line, const QString& sound, const QString& emphasis,
                         LineOutput& output) {
    if (sound.isEmpty()) {
        output.append(line);
        return;
    }
    auto text = [&](QStringView run) {
        qsizetype from = 0;
        for (qsizetype p = run.indexOf(sound); p >= 0; p = run.indexOf(sound, from)) {
            output.append(run.mid(from, p - from));
            output.append(emphasis);
            from = p + sound.size();
        }
        output.append(run.mid(from));
    };
    const qsizetype n = line.size();
    qsizetype pos = 0, run = 0;
    while (pos < n) {
        const QChar c = line[pos];
        qsizetype e = -1;
        if (c == u'<') {
            e = line.indexOf(u'>', pos);
            if (e < 0)
                e = n - 1;
        } else if (c == u'&') {
            e = referenceEnd(line, pos);
        }
        if (e < 0) {
            ++pos;
            continue;
        }
        if (pos > run)
            text(line.mid(run, pos - run));
        output.append(line.mid(pos, e - pos + 1));
        pos = run = e + 1;
    }
    if (run < n)
        text(line.mid(run));
}

} // namespace

void markPage(Marking m, LineSource& lines, const TextBounds& b, const QString& sound,
              LineOutput& output) {
    QStringView line;
    qsizetype index = 0;
    // Head and logo line, trimmed; for sentences the outer red element opens
    // at the end of the logo line.
    for (; index <= b.begin + 1 && lines.next(line); ++index) {
        output.append(detail::trimView(line));
        if (m == Marking::SentenceColours && index == b.begin + 1)
            output.append(kRed);
        output.endLine();
    }
    if (m == Marking::SentenceColours) {
        // The text lines joined, coloured as one line.
        SentencesInColour phrases(output);
        output.append(kRed);
        for (; index < b.end && lines.next(line); ++index)
            phrases.append(line);
        phrases.finish();
        output.append(kEndFont);
        output.endLine();
    } else if (m == Marking::Sound) {
        const QString emphasis =
            QStringLiteral("<FONT color=\"red\"><B>") + sound + QStringLiteral("</B></FONT>");
        for (; index < b.end && lines.next(line); ++index) {
            soundEmphasisStream(detail::trimView(line), sound, emphasis, output);
            output.endLine();
        }
    } else {
        const WordMarking kind = m == Marking::SyllableColours  ? WordMarking::SyllableColours
                                 : m == Marking::SyllableDashes ? WordMarking::SyllableDashes
                                                                : WordMarking::SilentLetters;
        const std::function<void(QStringView)> write = [&output](QStringView piece) {
            output.append(piece);
        };
        for (; index < b.end && lines.next(line); ++index)
            if (MiseCouleur(line, kind, write))
                output.endLine();
    }
    // Tail, trimmed; for sentences the outer element closes on the end marker.
    for (; lines.next(line); ++index) {
        if (m == Marking::SentenceColours && index == b.end)
            output.append(kEndFont);
        output.append(detail::trimView(line));
        output.endLine();
    }
}

void writeMarkedPageOracle(const QString& path, Marking m, const QStringList& lines,
                           const QString& sound) {
    const TextBounds b = textBounds(lines); // a refused page leaves no file
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(openError(path));
    bool ok = true;
    AnsiOutput output(
        [&](const char* bytes, qsizetype n) { ok = ok && file.write(bytes, n) == n; });
    ListSource source(lines);
    markPage(m, source, b, sound, output);
    output.flush();
    // Every write and the flush checked: a save that fails half-way is
    // cancelled and the old file stays.
    if (!ok || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        throw FileError(writeError(path));
    }
    if (!file.commit())
        throw FileError(writeError(path));
}

} // namespace orvane::oracle
