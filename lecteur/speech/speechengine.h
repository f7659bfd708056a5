#pragma once
// What the reader asks of a speech engine: a text and the places of its words
// in, 16-bit mono audio with word and syllable events out. The reader knows only this, so
// another French voice can take espeak-ng's place.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace orvane::speech {

// A syllable of a word: UTF-16 offset from the word's start, length, and its
// sounds (IPA, as the phonetic engine gives them) to place it in the voice.
struct SpokenSyllable {
    int start = 0;
    int length = 0;
    QString sounds;
};

// A word of the text to speak: UTF-16 offset and length in that text, and its
// oral syllables in reading order (none: the word is lit as a whole).
struct SpokenWord {
    SpokenWord() = default;
    SpokenWord(int start, int length, QList<SpokenSyllable> syllables = {})
        : start(start), length(length), syllables(std::move(syllables)) {}
    int start = 0;
    int length = 0;
    QList<SpokenSyllable> syllables;
};

// The voice reaches word `word` (index into the word list) at `ms`
// milliseconds from the start of the audio of this text.
struct WordEvent {
    int word = 0;
    qint64 ms = 0;
};

// The voice reaches syllable `syllable` of word `word` at `ms`.
struct SyllableEvent {
    int word = 0;
    int syllable = 0;
    qint64 ms = 0;
};

// A piece of a reading syllable by syllable: `sounds` (IPA, as the phonetic
// engine gives them) said on their own for word `word`, as its syllable
// `syllable` (-1: the word whole), then `pauseMs` of silence.
struct SoundPiece {
    QString sounds;
    int word = 0;
    int syllable = -1;
    qint64 pauseMs = 0;
};

// Receives the audio as it is made (signed 16-bit mono samples at the
// engine's rate) with the word and syllable events found so far (a syllable
// event may come a little after its audio, never before its word's event);
// false stops speaking.
using AudioSink = std::function<bool(const QByteArray& pcm, const QList<WordEvent>& words,
                                     const QList<SyllableEvent>& syllables)>;

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // Loads the French voice; false with a French reason when it cannot.
    virtual bool start(QString* error) = 0;
    virtual int sampleRate() const = 0;
    // True when the engine times syllables by the sounds it makes; false: each
    // word's time is shared among its syllables in proportion to their sounds.
    virtual bool hasSyllableTiming() const { return false; }
    // Speaks the text at `speed` (1.0 = the voice's normal pace; 0.5 to 1.5),
    // calling `sink` until the text is spoken or `sink` answers false. Blocks;
    // safe to call from one worker thread at a time. False when the engine fails.
    virtual bool speak(const QString& text, const QList<SpokenWord>& words, double speed,
                       const AudioSink& sink) = 0;
    // Says the pieces in order. The first piece of each word brings its word
    // event; a syllable piece its syllable event; a later piece of the word
    // said whole a syllable event with syllable -1. False when the engine
    // cannot say sounds.
    virtual bool speakSounds(const QList<SoundPiece>& pieces, double speed, const AudioSink& sink) {
        (void)pieces;
        (void)speed;
        (void)sink;
        return false;
    }
};

// Index of the word that holds or follows UTF-16 position `pos`, -1 past the last.
int wordAt(const QList<SpokenWord>& words, int pos);

} // namespace orvane::speech
