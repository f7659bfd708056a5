#pragma once
// What the reader asks of a speech engine: a text and the places of its words
// in, 16-bit mono audio and word events out. The reader knows only this, so
// another French voice can take espeak-ng's place.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace orvane::speech {

// A word of the text to speak: UTF-16 offset and length in that text.
struct SpokenWord {
    int start = 0;
    int length = 0;
};

// The voice reaches word `word` (index into the word list) at `ms`
// milliseconds from the start of the audio of this text.
struct WordEvent {
    int word = 0;
    qint64 ms = 0;
};

// Receives the audio as it is made (signed 16-bit mono samples at the
// engine's rate) with the word events that fall in it; false stops speaking.
using AudioSink = std::function<bool(const QByteArray& pcm, const QList<WordEvent>& events)>;

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // Loads the French voice; false with a French reason when it cannot.
    virtual bool start(QString* error) = 0;
    virtual int sampleRate() const = 0;
    // Speaks the text at `speed` (1.0 = the voice's normal pace; 0.5 to 1.5),
    // calling `sink` until the text is spoken or `sink` answers false. Blocks;
    // safe to call from one worker thread at a time. False when the engine fails.
    virtual bool speak(const QString& text, const QList<SpokenWord>& words, double speed,
                       const AudioSink& sink) = 0;
};

// Index of the word that holds or follows UTF-16 position `pos`, -1 past the last.
int wordAt(const QList<SpokenWord>& words, int pos);

} // namespace orvane::speech
