#include "tests/marking/oracle/oracle_marking.h"

#include "maitre/marking/pageengine.h"
#include "maitre/marking/references.h"
#include "tests/marking/oracle/oracle_stream.h"
#include "tests/marking/oracle/oracle_syllabify.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace orvane::oracle {

namespace detail {
QStringView trimView(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}
} // namespace detail

using detail::trimView;

namespace {

const QString kRed = QStringLiteral("<FONT color=\"red\">");
const QString kEndFont = QStringLiteral("</FONT>");
const QString kStart = QStringLiteral("<!--DEBUT-->");
const QString kEnd = QStringLiteral("<!--FIN-->");

// The marked line as it grows: appends stay inline (a word costs a few of
// them), the room is kept from line to line.
class Buffer {
public:
    void append(const QChar* p, qsizetype n) {
        reserveMore(n);
        std::copy(p, p + n, data_.data() + size_);
        size_ += n;
    }
    Buffer& operator+=(QChar c) {
        reserveMore(1);
        data_[std::size_t(size_++)] = c;
        return *this;
    }
    Buffer& operator+=(QStringView v) {
        append(v.data(), v.size());
        return *this;
    }
    Buffer& operator+=(const QString& v) {
        append(v.constData(), v.size());
        return *this;
    }
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    void reserve(qsizetype n) {
        if (std::size_t(n) > data_.size())
            data_.resize(std::size_t(n));
    }
    QStringView view() const { return QStringView(data_.data(), size_); }

private:
    void reserveMore(qsizetype n) {
        if (std::size_t(size_ + n) > data_.size())
            data_.resize(std::max(2 * data_.size(), std::size_t(size_ + n)));
    }
    std::vector<QChar> data_;
    qsizetype size_ = 0;
};

// The characters at which the line scanner stops to look (index 128 stands
// for every character above ASCII: none of them).
constexpr std::array<bool, 129> makeScannerStops() {
    std::array<bool, 129> t{};
    for (char c : {'<', '&', '!', ';', '?', ' ', ',', '.', ':'})
        t[std::size_t(c)] = true;
    return t;
}
constexpr std::array<bool, 129> kScannerStop = makeScannerStops();

bool isSeparator(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case u',':
    case u'.':
    case u':':
        return true;
    default:
        return false;
    }
}

// Replaces src left to right; dests are taken in turn starting at number k,
// and k counts on, so that a cycle can run over several pieces of text.
QString replaceCycle(const QString& s, const QString& src, const QString* dests,
                     qsizetype destCount, qsizetype& k) {
    if (src.isEmpty())
        return s;
    qsizetype p = s.indexOf(src);
    if (p < 0)
        return s;
    QString out;
    out.reserve(s.size() + 16);
    qsizetype from = 0;
    while (p >= 0) {
        out.append(QStringView(s).mid(from, p - from));
        out.append(dests[k % destCount]);
        ++k;
        from = p + src.size();
        p = s.indexOf(src, from);
    }
    out.append(QStringView(s).mid(from));
    return out;
}

// Syllables joined by "-", the way the per-word step joins them: each item
// followed by CR LF, the whole trimmed, then every CR LF made a dash. For the
// colour variant every dash is then a colour switch.
template <typename Out>
void appendSyllables(QStringView word, Out& out, bool colours, QStringView endMarks = {}) {
    thread_local std::vector<SyllableItem> items;
    syllableItems(word, items);
    // Most words: the first item is not empty (no "-" or "+" first), no code
    // of 32 or less stands at either end and no CR among the letters, so the
    // trimming drops only the line end after the last item, and the one
    // before an empty last item. Each item then comes after a switch, a "-"
    // item with one more, and every "-" left among the letters is a switch.
    if (!word.isEmpty() && word.front().unicode() > 32 && word.front() != u'-' &&
        word.front() != u'+' && word.back().unicode() > 32 &&
        std::find(word.begin(), word.end(), u'\r') == word.end()) {
        std::size_t count = items.size();
        if (count > 1 && !items.back().dash && items.back().length == 0)
            --count;
        qsizetype k = 0;
        auto cut = [&] {
            if (colours)
                out += kColours[std::size_t(k++ % 5)];
            else
                out += QLatin1Char('-');
        };
        if (colours)
            out += kRed;
        for (std::size_t i = 0; i < count; ++i) {
            const SyllableItem& item = items[i];
            if (i > 0)
                cut();
            if (item.dash)
                cut();
            const QChar* run = word.data() + item.start;
            const QChar* const end = run + item.length;
            for (const QChar* d = std::find(run, end, u'-'); d != end;
                 d = std::find(run, end, u'-')) {
                out.append(run, d - run);
                cut();
                run = d + 1;
            }
            out.append(run, end - run);
        }
        out += endMarks;
        if (colours)
            out += kEndFont;
        return;
    }

    thread_local std::u16string joined;
    joined.clear();
    const char16_t* letters = reinterpret_cast<const char16_t*>(word.utf16());
    for (const SyllableItem& item : items) {
        if (item.dash)
            joined += u'-';
        if (item.length > 0)
            joined.append(letters + item.start, std::size_t(item.length));
        joined += u"\r\n";
    }
    const QStringView t = trimView(QStringView(joined.data(), qsizetype(joined.size())));
    if (colours)
        out += kRed;
    qsizetype k = 0;
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t[i];
        const bool crlf = c == u'\r' && i + 1 < n && t[i + 1] == u'\n';
        if (crlf || c == u'-') {
            if (crlf)
                ++i;
            if (colours)
                out += kColours[std::size_t(k++ % 5)];
            else
                out += QLatin1Char('-');
        } else {
            out += c;
        }
    }
    out += endMarks;
    if (colours)
        out += kEndFont;
}

template <typename Out> void appendSilent(QStringView word, Out& out) {
    if (word.isEmpty())
        return;
    // The word with at most three dashes put in, in a buffer kept from word
    // to word.
    thread_local std::u16string pc;
    pc.assign(reinterpret_cast<const char16_t*>(word.utf16()), std::size_t(word.size()));
    bool silentMark = consonneFinale(word);
    if (silentMark)
        pc.insert(pc.size() - 1, 1, u'-');
    // Smuet is not reset here and Lg is not recomputed for the last test:
    // a listed word gets a second dash, and the last test then sees a dash.
    const std::size_t lg = pc.size();
    if (pc[lg - 1] == u's')
        silentMark = true;
    if (silentMark)
        pc.insert(lg - 1, 1, u'-');
    if (consonneFinale2(QChar(pc[lg - 1])))
        pc.insert(lg - 1, 1, u'-');
    out += QStringView(pc.data(), qsizetype(pc.size()));
}

// The word without the placeholders of "," "." ":" that end it; the whole
// word when it holds nothing else.
QStringView withoutEndMarks(QStringView word) {
    qsizetype e = word.size();
    while (e >= 2 && word[e - 2] == kMarkStandIn &&
           (word[e - 1] == u'1' || word[e - 1] == u'2' || word[e - 1] == u'3'))
        e -= 2;
    return e > 0 ? word.first(e) : word;
}

// The placeholders of "," "." ":" glued to the end of the word are set
// aside while it is cut, so that a word is cut alike whatever follows it;
// they follow its last letter again.
template <typename Out> void appendWordSyllables(QStringView word, Out& out, bool colours) {
    const QStringView letters = withoutEndMarks(word);
    appendSyllables(letters, out, colours, word.sliced(letters.size()));
}

// A word of more letters than this (a placeholder counting as the one mark
// it stands for) is copied as it stands.
constexpr qsizetype kLongestWord = 1000;

void appendDemontage(WordMarking kind, QStringView word, Buffer& out) {
    if (word.size() - word.count(kMarkStandIn) > kLongestWord) {
        out += word;
        return;
    }
    switch (kind) {
    case WordMarking::SyllableColours:
    case WordMarking::SyllableDashes:
        appendWordSyllables(word, out, kind == WordMarking::SyllableColours);
        break;
    case WordMarking::SilentLetters:
        appendSilent(word, out);
        break;
    }
}

// Tag from s[pos] == '<' to the next '>', or to the end: index of its last character.
qsizetype tagEnd(QStringView s, qsizetype pos) {
    const qsizetype e = s.indexOf(QLatin1Char('>'), pos);
    return e < 0 ? s.size() - 1 : e;
}

} // namespace

qsizetype referenceEnd(QStringView s, qsizetype pos) {
    return orvane::referenceEnd(s.utf16(), s.size(), pos);
}

namespace {

QString pageError(const char* what) {
    return QString::fromUtf8(what) + QString::fromUtf8(byteengine::kPageUntouched);
}

} // namespace

namespace detail {

// Placeholders of the line scanner: punctuation kept out of the way of the
// syllable cutter (glued to the word) or of the last-letter rule (a word of
// its own, hence the leading space put in before a mark glued to what stands
// before it, and taken out again with it; a mark typed after a space keeps
// that space and has digits of its own, "8" "5" "6" "7"). In: "-" "," "."
// ":" become kMarkStandIn followed by "4" "1" "2" "3"; out: the reverse. kMarkStandIn is a
// private-use character: no Windows-1252 page can hold one, so the text's own "#1" or
// "&#322;" never looks like a placeholder. Should a text hold kMarkStandIn all the
// same, it goes in as kMarkStandIn "0" and comes out as itself.
namespace {

// Each mark with the digit of its placeholder.
constexpr char16_t kMarks[] = u"-,.:";
constexpr char16_t kDigits[] = u"4123";
constexpr char16_t kSpacedDigits[] = u"8567";

char16_t lookup(QChar c, const char16_t* from, const char16_t* to) {
    for (int i = 0; i < 4; ++i)
        if (c == from[i])
            return to[i];
    return 0;
}

} // namespace

QString placeholdersIn(const QString& s, bool silent) {
    static constexpr auto kCodes = [] {
        std::array<char16_t, 128> t{};
        for (int i = 0; i < 4; ++i)
            t[std::size_t(kMarks[i])] = kDigits[i];
        return t;
    }();
    auto codeOf = [](QChar c) -> char16_t {
        const char16_t u = c.unicode();
        return u < 128 ? kCodes[u] : u == kMarkStandIn.unicode() ? u'0' : 0;
    };
    qsizetype first = 0;
    while (first < s.size() && !codeOf(s[first]))
        ++first;
    if (first == s.size())
        return s;
    // Runs of text between marks go in whole; each mark is written through
    // a pointer into room reserved for the worst case (three a mark).
    const qsizetype n = s.size();
    QString out(n + 2 * (n - first), Qt::Uninitialized);
    const QChar* from = s.constData();
    QChar* d = out.data();
    std::copy(from, from + first, d);
    d += first;
    for (qsizetype i = first; i < n; ++i) {
        if (const char16_t code = codeOf(from[i])) {
            const bool spaced = silent && code != u'0' && i > 0 && from[i - 1] == u' ';
            if (silent && code != u'0' && !spaced)
                *d++ = QLatin1Char(' ');
            *d++ = kMarkStandIn;
            *d++ = spaced ? QChar(lookup(QChar(code), kDigits, kSpacedDigits)) : QChar(code);
        } else {
            *d++ = from[i];
        }
    }
    out.truncate(d - out.constData());
    return out;
}

// Into out (emptied first); false, out untouched, when s holds no placeholder.
bool placeholdersOutTo(QStringView s, bool silent, QString& out) {
    const QChar* const text = s.data();
    const qsizetype n = s.size();
    // Qt's vector search: the marked line is mostly tags and letters.
    auto next = [text, n](qsizetype from) -> qsizetype {
        return QtPrivate::qustrchr(QStringView(text + from, text + n), kMarkStandIn.unicode()) -
               reinterpret_cast<const char16_t*>(text);
    };
    qsizetype m = next(0);
    if (m == n)
        return false;
    out.clear();
    out.reserve(n);
    qsizetype from = 0;
    for (; m < n && m + 1 < n; m = next(m + 1)) {
        const QChar d = text[m + 1];
        qsizetype start = m;
        QChar put;
        if (d == u'0') {
            put = kMarkStandIn;
        } else if (const char16_t spaced = lookup(d, kSpacedDigits, kMarks)) {
            put = QChar(spaced);
        } else if (const char16_t mark = lookup(d, kDigits, kMarks)) {
            put = QChar(mark);
            if (silent && m > from && text[m - 1] == u' ')
                start = m - 1; // the space put in with it
        } else {
            continue;
        }
        out.append(text + from, start - from);
        out += put;
        from = m + 2;
        ++m;
    }
    out.append(text + from, n - from);
    return true;
}

QString placeholdersOut(const QString& s, bool silent) {
    QString out;
    return placeholdersOutTo(s, silent, out) ? out : s;
}

} // namespace detail

const std::array<QString, 5> kColours = {QStringLiteral("</FONT><FONT color=\"green\">"),
                                         QStringLiteral("</FONT><FONT color=\"blue\">"),
                                         QStringLiteral("</FONT><FONT color=\"black\">"),
                                         QStringLiteral("</FONT><FONT color=\"orange\">"),
                                         QStringLiteral("</FONT><FONT color=\"red\">")};

QString AnsiReplaceStr(const QString& s, const QString& src, const QString& dest) {
    qsizetype k = 0;
    return replaceCycle(s, src, &dest, 1, k);
}

QString AnsiReplaceStrPaire(const QString& s, const QString& src, const QString& dest1,
                            const QString& dest2, const QString& dest3, const QString& dest4,
                            const QString& dest5) {
    const QString dests[5] = {dest1, dest2, dest3, dest4, dest5};
    qsizetype k = 0;
    return replaceCycle(s, src, dests, 5, k);
}

QString cycleColours(const QString& unit) {
    qsizetype k = 0;
    return kRed + replaceCycle(unit, QStringLiteral("-"), kColours.data(), 5, k) + kEndFont;
}

QString trimAnsi(QStringView s) {
    return trimView(s).toString();
}

QString demontageCouleurs(QStringView word) {
    QString out;
    appendWordSyllables(word, out, true);
    return out;
}

QString demontageTirets(QStringView word) {
    QString out;
    appendWordSyllables(word, out, false);
    return out;
}

QString demontageMuet(QStringView word) {
    QString out;
    appendSilent(word, out);
    return out;
}

bool consonneFinale2(QChar c) {
    switch (c.unicode()) {
    case u'b':
    case u'c':
    case u'f':
    case u'g':
    case u'h':
    case u'l':
    case u'p':
    case u'w':
    case u'x':
    case u'z':
        return true;
    default:
        return false;
    }
}

bool MiseCouleur(QStringView pageLine, WordMarking kind,
                 const std::function<void(QStringView)>& write, qsizetype piece) {
    const bool silent = kind == WordMarking::SilentLetters;
    const QString phrase = detail::placeholdersIn(trimAnsi(pageLine), silent);
    if (phrase.isEmpty())
        return false;

    // The marked line leaves in pieces of whole words and tags, so that a
    // long line never stands whole, marked, in memory. A piece never ends
    // between a placeholder and the space put in before it, so taking the
    // placeholders out piece by piece gives what the whole line gives.
    thread_local Buffer line;
    line.clear();
    line.reserve(std::min(phrase.size(), piece) * (kind == WordMarking::SyllableColours ? 20 : 2));
    thread_local QString withoutMarks;
    bool anyWritten = false; // something of the line was written
    auto flush = [&](qsizetype atLeast) {
        if (line.size() < atLeast)
            return;
        if (detail::placeholdersOutTo(line.view(), silent, withoutMarks))
            write(withoutMarks);
        else
            write(line.view());
        anyWritten = anyWritten || !line.isEmpty();
        line.clear();
    };
    auto written = [&] { return anyWritten || !line.isEmpty(); };
    const QStringView text(phrase);
    qsizetype wordStart = 0, wordLength = 0; // the word being collected
    bool space = false;                      // spaces stood since the last thing written
    bool glued = false;                      // a mark was the last thing written, directly before
    auto finishWord = [&](QChar before) {
        if (wordLength > 0) {
            if (!glued) // the separator goes in front of the word it ends
                line += before;
            appendDemontage(kind, text.mid(wordStart, wordLength), line);
            space = glued = false;
            flush(piece);
        }
        wordLength = 0;
    };
    const qsizetype n = text.size();
    for (qsizetype j = 0; j < n; ++j) {
        const QChar c = text[j];
        if (c == u'<') {
            if (wordLength > 0)
                finishWord(QLatin1Char(' '));
            const qsizetype e = tagEnd(text, j);
            line += text.mid(j, e - j + 1);
            space = glued = false;
            j = e;
            flush(piece);
        } else if (qsizetype e; c == u'&' && (e = referenceEnd(text, j)) >= 0) {
            // A character reference is copied as it stands, like a tag, but
            // keeps the spacing of the text: "x &lt; y", "&#321;ód&#378;".
            if (wordLength > 0)
                finishWord(QLatin1Char(' '));
            else if (space && written())
                line += QLatin1Char(' ');
            line += text.mid(j, e - j + 1);
            space = false;
            glued = true;
            j = e;
            flush(piece);
        } else if (c == u'!' || c == u';' || c == u'?') {
            // French puts a space before these: the mark stays after the word
            // before it, glued or after one space as it stood, and a word
            // glued after it stays glued.
            if (wordLength > 0)
                finishWord(QLatin1Char(' '));
            else if (space && written())
                line += QLatin1Char(' ');
            line += c;
            space = false;
            glued = true;
            flush(piece);
        } else if (isSeparator(c)) {
            finishWord(c);
            if (c == u' ')
                space = true;
            glued = false;
        } else {
            if (wordLength == 0)
                wordStart = j;
            // The word's other plain letters in one go.
            qsizetype k = j + 1;
            while (k < n && !kScannerStop[std::min<char16_t>(text[k].unicode(), 128)])
                ++k;
            wordLength += k - j;
            j = k - 1;
        }
    }
    finishWord(QLatin1Char(' '));
    flush(0);
    return true;
}

std::optional<QString> MiseCouleur(const QString& pageLine, WordMarking kind) {
    QString marked;
    constexpr qsizetype kWhole = std::numeric_limits<qsizetype>::max();
    if (!MiseCouleur(
            pageLine, kind, [&marked](QStringView piece) { marked += piece; }, kWhole))
        return std::nullopt;
    return marked;
}

PageError detail::pageWithoutStart() {
    return PageError(pageError(byteengine::kPageWithoutStart));
}

PageError detail::pageWithoutEnd() {
    return PageError(pageError(byteengine::kPageWithoutEnd));
}

TextBounds textBounds(const QStringList& lines) {
    const qsizetype count = lines.size();
    qsizetype k = -1;
    for (qsizetype j = 0; j < count; ++j) {
        if (trimView(lines[j]) == kStart) {
            k = j;
            break;
        }
    }
    if (k < 0)
        throw detail::pageWithoutStart();
    for (qsizetype j = count - 1; j >= k + 2; --j) {
        if (trimView(lines[j]) == kEnd)
            return {k, j};
    }
    throw detail::pageWithoutEnd();
}

namespace {

// Head up to the start marker and the logo line, trimmed and unmarked.
QStringList headLines(const QStringList& lines, const TextBounds& b) {
    QStringList out;
    out.reserve(lines.size());
    for (qsizetype j = 0; j <= b.begin + 1; ++j)
        out.append(trimAnsi(lines[j]));
    return out;
}

void appendTail(QStringList& out, const QStringList& lines, const TextBounds& b) {
    for (qsizetype j = b.end; j < lines.size(); ++j)
        out.append(trimAnsi(lines[j]));
}

} // namespace

QStringList wordMarkedPage(const QStringList& lines, WordMarking kind) {
    const TextBounds b = textBounds(lines);
    QStringList out = headLines(lines, b);
    for (qsizetype j = b.begin + 2; j < b.end; ++j) {
        if (std::optional<QString> marked = MiseCouleur(lines[j], kind))
            out.append(std::move(*marked));
    }
    appendTail(out, lines, b);
    return out;
}

namespace {

// Copies the tags of s (from "<" to the next ">", or to the end) and its
// character references to out as they are, and hands each run of text
// between them to mark(run, out).
template <typename Mark> void markOutsideTags(const QString& s, QString& out, Mark mark) {
    const QStringView view(s);
    const qsizetype n = s.size();
    qsizetype pos = 0;
    qsizetype run = 0; // start of the text run not yet handed over
    while (pos < n) {
        qsizetype e = -1;
        if (s[pos] == u'<')
            e = tagEnd(view, pos);
        else if (s[pos] == u'&')
            e = referenceEnd(view, pos);
        if (e < 0) {
            ++pos;
            continue;
        }
        if (pos > run)
            mark(view.mid(run, pos - run), out);
        out += view.mid(pos, e - pos + 1);
        pos = run = e + 1;
    }
    if (run < n)
        mark(view.mid(run), out);
}

} // namespace

QString sentencesInColour(const QString& text) {
    ListOutput output;
    SentencesInColour phrases(output);
    output.append(kRed);
    phrases.append(text);
    phrases.finish();
    output.append(kEndFont);
    output.endLine();
    return output.lines().constFirst();
}

QStringList sentenceColourPage(const QStringList& lines) {
    return buildPage(Marking::SentenceColours, lines);
}

QString soundEmphasis(const QString& line, const QString& motChe) {
    if (motChe.isEmpty())
        return line;
    const QString emphasis =
        QStringLiteral("<FONT color=\"red\"><B>") + motChe + QStringLiteral("</B></FONT>");
    QString out;
    out.reserve(line.size() + 32);
    markOutsideTags(line, out, [&](QStringView run, QString& o) {
        qsizetype from = 0;
        for (qsizetype p = run.indexOf(motChe); p >= 0; p = run.indexOf(motChe, from)) {
            o += run.mid(from, p - from);
            o += emphasis;
            from = p + motChe.size();
        }
        o += run.mid(from);
    });
    return out;
}

QStringList soundEmphasisPage(const QStringList& lines, const QString& motChe) {
    const TextBounds b = textBounds(lines);
    QStringList out = headLines(lines, b);
    for (qsizetype j = b.begin + 2; j < b.end; ++j)
        out.append(soundEmphasis(trimAnsi(lines[j]), motChe));
    appendTail(out, lines, b);
    return out;
}

QStringList buildPage(Marking m, const QStringList& lines, const QString& sound) {
    const TextBounds b = textBounds(lines);
    if (m == Marking::SentenceColours) {
        // Sentences stream (see markingstream.h); the other markings work
        // line by line here.
        ListSource source(lines);
        ListOutput output;
        markPage(m, source, b, sound, output);
        return output.lines();
    }
    switch (m) {
    case Marking::SyllableColours:
        return wordMarkedPage(lines, WordMarking::SyllableColours);
    case Marking::SyllableDashes:
        return wordMarkedPage(lines, WordMarking::SyllableDashes);
    case Marking::SilentLetters:
        return wordMarkedPage(lines, WordMarking::SilentLetters);
    case Marking::SentenceColours:
        break;
    case Marking::Sound:
        return soundEmphasisPage(lines, sound);
    case Marking::SoundColours: // the phonetic engine's, not stated here
        break;
    }
    return {};
}

} // namespace orvane::oracle
