#pragma once
// Syllables for the voice: the oral syllables of the phonetic engine's cutter
// for each word to speak, and the times at which the voice says them, found
// from the voice's phonemes or shared out in proportion to their sounds.

#include "lecteur/speech/speechengine.h"

#include <QList>
#include <QString>
#include <atomic>

namespace orvane::speech {

// How the cutter reads the words: by their pronunciation (espeak-ng settles
// what the letter rules leave open, as in the markings « selon la
// prononciation »), or by the letter rules alone (the benchmark's yardstick).
enum class Reading { Pronunciation, LetterRules };

// Fills the syllables of each word of `text` (oral syllables, UTF-16 ranges
// from the word's start), each word read in its sentence. A word without
// letters keeps none.
void addSyllables(const QString& text, QList<SpokenWord>& words,
                  Reading reading = Reading::Pronunciation);

// The sounds of a word (IPA), as the phonetic engine gives them.
QString soundsOfWord(const QString& word);

// The pause between syllables of a reading syllable by syllable.
constexpr qint64 kSyllablePauseMs = 250;
qint64 syllablePauseMs(double speed);

// A reading syllable by syllable: each oral syllable of each word with its
// own sounds, then the word whole; a word of one syllable is said once.
QList<SoundPiece> syllablePieces(const QString& text, const QList<SpokenWord>& words, double speed);

// A phoneme the voice says: its name in the voice's own notation and when.
struct PhonemeMark {
    QString name;
    qint64 ms = 0;
};

// How words were timed since the start: by their phonemes, or shared out.
struct SyllableTimingCounts {
    std::atomic<qint64> aligned{0};
    std::atomic<qint64> shared{0};
};
SyllableTimingCounts& syllableTimingCounts();

// The syllable events of words [first, last], said from `from` to `to` ms;
// wordMs holds each word's own start (index k - first). `phonemes` are the
// voice's phonemes over that span; empty or not matching the syllables'
// vowels, each word's time is shared among its syllables by their sounds.
QList<SyllableEvent> timeSyllables(const QList<SpokenWord>& words, int first, int last,
                                   const QList<qint64>& wordMs, qint64 to,
                                   const QList<PhonemeMark>& phonemes);

// The syllable events of words [first, last] from the voice's phonemes, when
// their vowels match the syllables' one for one; false (out unchanged) if not.
bool alignSyllables(const QList<SpokenWord>& words, int first, int last,
                    const QList<qint64>& wordMs, qint64 to, const QList<PhonemeMark>& phonemes,
                    QList<SyllableEvent>& out);

// Each word's time shared among its syllables in proportion to their sounds.
QList<SyllableEvent> shareWordTime(const SpokenWord& word, int index, qint64 from, qint64 to);

} // namespace orvane::speech
