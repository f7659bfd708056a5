#pragma once
// Plays what a speech engine makes while it is being made, and tells which
// word the listener hears: word events follow the audio position of the
// sound output, not the speed of the engine.

#include "lecteur/speech/speechengine.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

class QAudioSink;
class QIODevice;

namespace orvane::speech {

class SpeechPlayer : public QObject {
    Q_OBJECT
public:
    enum class Output {
        Sound,      // the default sound output through Qt Multimedia
        SilentClock // no sound: word events follow a clock at the audio's pace
    };

    explicit SpeechPlayer(SpeechEngine* engine, QObject* parent = nullptr);
    ~SpeechPlayer() override;

    // True when a sound output is there to play on.
    static bool hasSoundOutput();

    void setOutput(Output output) { m_output = output; }
    Output output() const { return m_output; }

    // Speaks `text`; word indexes of the events are those of `words` plus
    // `firstIndex`. Stops whatever was playing. False (and `failed`) when the
    // output cannot start.
    bool play(const QString& text, const QList<SpokenWord>& words, double speed,
              int firstIndex = 0);
    // Speaks the pieces one after the other, with their pauses (a syllable
    // by syllable reading); events as for play().
    bool playSounds(const QList<SoundPiece>& pieces, double speed, int firstIndex = 0);
    void pause();
    void resume();
    void stop();
    bool isPlaying() const { return m_state == State::Playing; }
    bool isPaused() const { return m_state == State::Paused; }

    // Milliseconds of audio heard so far of the current text: on a sound
    // output, what the sound server says it has played.
    qint64 positionMs() const;
    // Milliseconds from play() to the first audio handed to the output.
    qint64 firstAudioMs() const { return m_firstAudioMs; }

signals:
    void wordReached(int index, qint64 audioMs);
    // Syllable `syllable` of word `index` is heard.
    void syllableReached(int index, int syllable, qint64 audioMs);
    void audioStarted();
    void finished();
    void failed(const QString& message);

private:
    enum class State { Idle, Playing, Paused };
    struct Shared {
        QMutex lock;
        QByteArray pcm;     // audio made and not yet handed to the output
        qint64 dropped = 0; // bytes of audio before pcm's first byte
        QList<WordEvent> events;
        QList<SyllableEvent> syllables;
        bool done = false;
        bool ok = true;
    };

    using Job = std::function<bool(SpeechEngine*, const AudioSink&)>;
    bool run(int firstIndex, const Job& job);
    void tick();
    bool emitHeard(const QList<WordEvent>& events, const QList<SyllableEvent>& syllables,
                   qint64* next);
    void joinWorker();
    qint64 bytesToMs(qint64 bytes) const;

    SpeechEngine* m_engine;
    Output m_output = Output::Sound;
    State m_state = State::Idle;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<std::atomic_bool> m_cancel;
    std::thread m_worker;
    QAudioSink* m_sink = nullptr;
    QPointer<QIODevice> m_device;
    qint64 m_written = 0; // bytes handed to the output
    int m_nextEvent = 0;
    int m_nextSyllable = 0;
    int m_firstIndex = 0;
    QTimer m_timer;
    QElapsedTimer m_sincePlay;   // time to first audio
    QElapsedTimer m_sinceResume; // silent clock
    qint64 m_heardBeforeMs = 0;  // silent clock: time heard before the last pause
    qint64 m_firstAudioMs = -1;
};

} // namespace orvane::speech
