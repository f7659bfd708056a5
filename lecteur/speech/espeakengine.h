#pragma once
// French speech with libespeak-ng, in the reader's own process, offline.

#include "lecteur/speech/speechengine.h"

namespace orvane::speech {

class EspeakEngine : public SpeechEngine {
public:
    EspeakEngine() = default;
    ~EspeakEngine() override;
    bool start(QString* error) override;
    int sampleRate() const override { return m_rate; }
    bool hasSyllableTiming() const override { return true; }
    bool speak(const QString& text, const QList<SpokenWord>& words, double speed,
               const AudioSink& sink) override;

    // Words per minute that espeak-ng is asked for at a given speed.
    static int wordsPerMinute(double speed);

private:
    int m_rate = 0;
};

} // namespace orvane::speech
