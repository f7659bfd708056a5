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

    bool speakSounds(const QList<SoundPiece>& pieces, double speed, const AudioSink& sink) override;

    // Our sounds (IPA) in espeak-ng's French phoneme names, for its [[...]]
    // input: "ʃapo" gives "Sapo"; a sound it has no name for is left out.
    static QString phonemeNames(const QString& ipa);

    // Words per minute that espeak-ng is asked for at a given speed.
    static int wordsPerMinute(double speed);

private:
    int m_rate = 0;
};

} // namespace orvane::speech
