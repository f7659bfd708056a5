#include "lecteur/speech/syllabletiming.h"

#include "phonetics/syllables.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>

namespace orvane::speech {

namespace {

const QString kVowels = QStringLiteral("aeiouyɛɔəøœɑɐɪʊ");

bool isVowel(QChar c) {
    return kVowels.contains(c);
}

// Sounds of an IPA string: its characters less the marks over them (nasal tilde).
int soundCount(const QString& ipa) {
    int n = 0;
    for (QChar c : ipa)
        n += c.category() == QChar::Mark_NonSpacing ? 0 : 1;
    return n;
}

// Sounds before the vowel of a syllable; -1 when it has no vowel.
int onsetOf(const QString& ipa) {
    int n = 0;
    for (QChar c : ipa) {
        if (isVowel(c))
            return n;
        n += c.category() == QChar::Mark_NonSpacing ? 0 : 1;
    }
    return -1;
}

// espeak-ng's French vowels start with one of these (a, A~, E, @, W~, Y...).
bool isVoiceVowel(const QString& name) {
    return !name.isEmpty() && QStringLiteral("aAeEiIoOuUyYW@&0").contains(name.at(0));
}

// The UTF-16 offset of every byte of a stretch's UTF-8, and of its end.
QList<int> utf16Offsets(const QString& stretch, qsizetype bytes) {
    QList<int> out(bytes + 1, int(stretch.size()));
    for (int i = 0, b = 0; i < stretch.size() && b < bytes; ++i) {
        const char16_t c = stretch.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < stretch.size();
        // A lone surrogate becomes U+FFFD, three bytes, as toUtf8 writes it.
        const int n = c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
        for (int k = 0; k < n && b + k < bytes; ++k)
            out[b + k] = i;
        b += n;
        i += pair ? 1 : 0;
    }
    return out;
}

// Where a stretch of the text read as one sentence ends: after a line
// break, or after . ! ? … before a space (the words around a word decide its
// reading only inside a sentence); a very long one at a space.
int stretchEnd(const QString& text, int from) {
    constexpr int kLongest = 4000;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool last = i + 1 == text.size() || text.at(i + 1).isSpace();
        const bool end = (c == u'.' || c == u'!' || c == u'?' || c == u'…') && last;
        if (c == u'\n' || end || (i - from >= kLongest && c.isSpace()))
            return i + 1;
    }
    return int(text.size());
}

// One stretch of the text as the phonetic engine reads it.
struct Stretch {
    int from = 0;       // in the text
    QList<int> utf16Of; // byte of the stretch -> UTF-16 offset in it
    const std::vector<orvane::phonetics::Piece>* pieces = nullptr;
};

// The syllables of the run of letter pieces [k, end), from byte `at` of the
// stretch, cut at `starts` (bytes from the run's start), to word `w`.
void addRun(const Stretch& st, std::size_t k, std::size_t end, std::size_t at,
            const std::vector<std::size_t>& starts, SpokenWord& w) {
    std::vector<std::size_t> bounds{0};
    bounds.insert(bounds.end(), starts.begin(), starts.end());
    std::size_t bytes = 0;
    for (std::size_t p = k; p < end; ++p)
        bytes += (*st.pieces)[p].text.size();
    bounds.push_back(bytes);
    for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
        SpokenSyllable s;
        s.start = st.from + st.utf16Of.value(int(at + bounds[b])) - w.start;
        s.length =
            st.utf16Of.value(int(at + bounds[b + 1])) - st.utf16Of.value(int(at + bounds[b]));
        // A piece goes to the syllable where it starts.
        for (std::size_t p = k, byte = 0; p < end; byte += (*st.pieces)[p++].text.size())
            if (byte >= bounds[b] && byte < bounds[b + 1])
                s.sounds += QString::fromStdString((*st.pieces)[p].sound);
        w.syllables.append(s);
    }
}

// The oral syllables of the words of text [from, to), read as one sentence,
// each run of letters given to the word that holds it (`next` and after).
void cutStretch(orvane::phonetics::Engine& engine, const QString& text, int from, int to,
                QList<SpokenWord>& words, int& next) {
    const QString stretch = text.mid(from, to - from);
    const QByteArray utf8 = stretch.toUtf8();
    Stretch st{from, utf16Offsets(stretch, utf8.size()), nullptr};
    const auto& pieces = engine.analyse(std::string_view(utf8.constData(), size_t(utf8.size())));
    st.pieces = &pieces;
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    for (std::size_t k = 0; k < pieces.size();) {
        if (pieces[k].kind != orvane::phonetics::Piece::Kind::Letters) {
            at += pieces[k++].text.size();
            continue;
        }
        std::size_t end = k, bytes = 0;
        while (end < pieces.size() && pieces[end].kind == orvane::phonetics::Piece::Kind::Letters)
            bytes += pieces[end++].text.size();
        const int begin = from + st.utf16Of.value(int(at));
        while (next < words.size() && words.at(next).start + words.at(next).length <= begin)
            ++next;
        if (next < words.size() && words.at(next).start <= begin) {
            orvane::phonetics::cutWord(&pieces[k], end - k, orvane::phonetics::SyllableMode::Oral,
                                       starts);
            addRun(st, k, end, at, starts, words[next]);
        }
        at += bytes;
        k = end;
    }
}

} // namespace

SyllableTimingCounts& syllableTimingCounts() {
    static SyllableTimingCounts counts;
    return counts;
}

namespace {
QMutex g_cutterLock;
// The cutters, kept for their word caches: a page read again costs little.
orvane::phonetics::Engine& cutter(Reading reading = Reading::Pronunciation) {
    static orvane::phonetics::Engine spoken(true), letters(false);
    return reading == Reading::Pronunciation ? spoken : letters;
}
} // namespace

void addSyllables(const QString& text, QList<SpokenWord>& words, Reading reading) {
    QMutexLocker locker(&g_cutterLock);
    orvane::phonetics::Engine& engine = cutter(reading);
    for (SpokenWord& w : words)
        w.syllables.clear();
    int next = 0;
    for (int from = 0; from < text.size() && next < words.size();) {
        const int to = stretchEnd(text, from);
        cutStretch(engine, text, from, to, words, next);
        from = to;
    }
}

QString soundsOfWord(const QString& word) {
    QMutexLocker locker(&g_cutterLock);
    const QByteArray utf8 = word.toUtf8();
    QString out;
    for (const auto& p : cutter().analyse(std::string_view(utf8.constData(), size_t(utf8.size()))))
        out += QString::fromStdString(p.sound);
    return out;
}

qint64 syllablePauseMs(double speed) {
    return qRound64(kSyllablePauseMs / qBound(0.5, speed, 1.5));
}

QList<SoundPiece> syllablePieces(const QString& text, const QList<SpokenWord>& words,
                                 double speed) {
    const qint64 pause = syllablePauseMs(speed);
    QList<SoundPiece> out;
    for (int i = 0; i < words.size(); ++i) {
        const SpokenWord& w = words.at(i);
        if (w.syllables.size() < 2) { // said once
            const QString sounds = w.syllables.isEmpty() ? soundsOfWord(text.mid(w.start, w.length))
                                                         : w.syllables.first().sounds;
            if (!sounds.isEmpty())
                out.append({sounds, i, w.syllables.isEmpty() ? -1 : 0, pause});
            continue;
        }
        QString whole;
        for (int k = 0; k < w.syllables.size(); ++k) {
            out.append({w.syllables.at(k).sounds, i, k, pause});
            whole += w.syllables.at(k).sounds;
        }
        out.append({whole, i, -1, pause});
    }
    if (!out.isEmpty())
        out.last().pauseMs = 0;
    return out;
}

QList<SyllableEvent> shareWordTime(const SpokenWord& word, int index, qint64 from, qint64 to) {
    QList<SyllableEvent> out;
    int total = 0;
    for (const SpokenSyllable& s : word.syllables)
        total += qMax(1, soundCount(s.sounds));
    int before = 0;
    for (int k = 0; k < word.syllables.size(); ++k) {
        out.append({index, k, from + (qMax<qint64>(0, to - from) * before) / qMax(1, total)});
        before += qMax(1, soundCount(word.syllables.at(k).sounds));
    }
    return out;
}

bool alignSyllables(const QList<SpokenWord>& words, int first, int last,
                    const QList<qint64>& wordMs, qint64 to, const QList<PhonemeMark>& phonemes,
                    QList<SyllableEvent>& out) {
    QList<int> nuclei;
    for (int i = 0; i < phonemes.size(); ++i)
        if (isVoiceVowel(phonemes.at(i).name))
            nuclei.append(i);
    int voiced = 0;
    for (int w = first; w <= last; ++w)
        for (const SpokenSyllable& s : words.at(w).syllables)
            voiced += onsetOf(s.sounds) >= 0 ? 1 : 0;
    if (voiced == 0 || voiced != nuclei.size())
        return false;
    const auto endOf = [&](int w) { return w < last ? wordMs.value(w + 1 - first) : to; };
    // Vowel nuclei first: each syllable starts at its vowel less its onset.
    int n = 0, previous = -1;
    qint64 floor = 0;
    for (int w = first; w <= last; ++w) {
        // A word the voice did not announce has a time shared out between
        // its neighbours: its syllables never go back before the last one.
        floor = qMax(floor, wordMs.value(w - first));
        for (int k = 0; k < words.at(w).syllables.size(); ++k) {
            const int onset = onsetOf(words.at(w).syllables.at(k).sounds);
            qint64 ms = floor;
            if (onset >= 0) {
                const int at = qMax(previous + 1, nuclei.at(n) - onset);
                ms = phonemes.at(at).ms;
                previous = nuclei.at(n++);
            }
            ms = qBound(floor, ms, qMax(floor, endOf(w)));
            out.append({w, k, ms});
            floor = ms;
        }
    }
    syllableTimingCounts().aligned += last - first + 1;
    return true;
}

QList<SyllableEvent> timeSyllables(const QList<SpokenWord>& words, int first, int last,
                                   const QList<qint64>& wordMs, qint64 to,
                                   const QList<PhonemeMark>& phonemes) {
    QList<SyllableEvent> out;
    if (alignSyllables(words, first, last, wordMs, to, phonemes, out))
        return out;
    for (int w = first; w <= last; ++w)
        out += shareWordTime(words.at(w), w, wordMs.value(w - first),
                             w < last ? wordMs.value(w + 1 - first) : to);
    for (int w = first; w <= last; ++w)
        syllableTimingCounts().shared += words.at(w).syllables.isEmpty() ? 0 : 1;
    return out;
}

} // namespace orvane::speech
