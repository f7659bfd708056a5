#include "lecteur/speech/syllabletiming.h"

#include "phonetics/syllables.h"

#include <QHash>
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

// The oral syllables of one word, the phonetic engine alone (no second door
// to libespeak-ng: the voice owns it while it speaks).
QList<SpokenSyllable> cutOne(orvane::phonetics::Engine& engine, const QString& word) {
    const QByteArray utf8 = word.toUtf8();
    const std::string_view line(utf8.constData(), size_t(utf8.size()));
    // UTF-16 offset of every byte of the word.
    QList<int> utf16Of(utf8.size() + 1, word.size());
    for (int i = 0, b = 0; i < word.size(); ++i) {
        const int bytes =
            QStringView(word).mid(i, word.at(i).isHighSurrogate() ? 2 : 1).toUtf8().size();
        for (int k = 0; k < bytes; ++k)
            utf16Of[b + k] = i;
        b += bytes;
        if (word.at(i).isHighSurrogate())
            ++i;
    }
    const std::vector<orvane::phonetics::Piece> pieces = engine.analyse(line);
    std::vector<orvane::phonetics::SpokenWord> runs;
    orvane::phonetics::spokenWords(engine, line, orvane::phonetics::SyllableMode::Oral, runs);
    QList<SpokenSyllable> out;
    for (const auto& run : runs) {
        std::vector<size_t> bounds{run.begin};
        bounds.insert(bounds.end(), run.starts.begin(), run.starts.end());
        bounds.push_back(run.end);
        for (size_t k = 0; k + 1 < bounds.size(); ++k) {
            SpokenSyllable s;
            s.start = utf16Of.value(int(bounds[k]));
            s.length = utf16Of.value(int(bounds[k + 1])) - s.start;
            // A piece goes to the syllable where it starts.
            size_t at = 0;
            for (const auto& p : pieces) {
                if (at >= bounds[k] && at < bounds[k + 1])
                    s.sounds += QString::fromStdString(p.sound);
                at += p.text.size();
            }
            out.append(s);
        }
    }
    return out;
}

} // namespace

SyllableTimingCounts& syllableTimingCounts() {
    static SyllableTimingCounts counts;
    return counts;
}

namespace {
QMutex g_cutterLock;
orvane::phonetics::Engine& cutter() {
    static orvane::phonetics::Engine engine(false);
    return engine;
}
} // namespace

void addSyllables(const QString& text, QList<SpokenWord>& words) {
    QMutexLocker locker(&g_cutterLock);
    orvane::phonetics::Engine& engine = cutter();
    QHash<QString, QList<SpokenSyllable>> cache;
    for (SpokenWord& w : words) {
        const QString word = text.mid(w.start, w.length);
        auto it = cache.find(word);
        if (it == cache.end())
            it = cache.insert(word, cutOne(engine, word));
        w.syllables = *it;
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
