/*
 * Plays speech while a worker thread is still making it, and signals each word and syllable when
 * the listener reaches it. play() and playSounds() wrap their request in a job for run(), which
 * opens the output and starts the worker; the worker appends audio and events to a shared block
 * under a lock. On the player's own thread a timer calls tick(), which moves audio from that block
 * to the output, lets emitHeard() compare event times with positionMs(), and detects the end. A
 * new run starts with stop(), which joins the old worker before any counter is reset.
 */
#include "lecteur/speech/speechplayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace orvane::speech {

namespace {
const QString kNoSound =
    QStringLiteral("Pas de sortie son : branche un casque ou des haut-parleurs.");
// One tick both refills the output and delivers events. The 125 ms buffer asked for in run() spans
// about twelve ticks, so a slightly late tick does not starve the output.
constexpr int kTickMs = 10;
} // namespace

SpeechPlayer::SpeechPlayer(SpeechEngine* engine, QObject* parent)
    : QObject(parent), m_engine(engine) {
    m_timer.setInterval(kTickMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SpeechPlayer::tick);
}

SpeechPlayer::~SpeechPlayer() {
    // A std::thread destroyed while still joinable ends the program, so the worker is joined here.
    stop();
}

bool SpeechPlayer::hasSoundOutput() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

qint64 SpeechPlayer::bytesToMs(qint64 bytes) const {
    const int rate = m_engine->sampleRate();
    // Samples take 2 bytes: at 16000 Hz, 4000 bytes are 4000 * 1000 / 32000 = 125 ms. A rate of 0
    // gives 0 instead of a division by zero.
    return rate > 0 ? bytes * 1000 / (2 * qint64(rate)) : 0;
}

bool SpeechPlayer::play(const QString& text, const QList<SpokenWord>& words, double speed,
                        int firstIndex) {
    // Captured by value, since the job runs on the worker after this call has returned.
    return run(firstIndex, [text, words, speed](SpeechEngine* engine, const AudioSink& sink) {
        return engine->speak(text, words, speed, sink);
    });
}

bool SpeechPlayer::playSounds(const QList<SoundPiece>& pieces, double speed, int firstIndex) {
    // An engine that cannot say sounds still lets this return true; its false answer arrives
    // later, as failed() from tick().
    return run(firstIndex, [pieces, speed](SpeechEngine* engine, const AudioSink& sink) {
        return engine->speakSounds(pieces, speed, sink);
    });
}

bool SpeechPlayer::run(int firstIndex, const Job& job) {
    stop();
    m_firstIndex = firstIndex;
    m_nextEvent = 0;
    m_nextSyllable = 0;
    m_written = 0;
    m_heardBeforeMs = 0;
    m_firstAudioMs = -1;
    m_sincePlay.start();

    if (m_output == Output::Sound) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            emit failed(kNoSound);
            return false;
        }
        QAudioFormat format;
        format.setSampleRate(m_engine->sampleRate());
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            emit failed(kNoSound);
            return false;
        }
        m_sink = new QAudioSink(device, format, this);
        // A short buffer keeps the highlight close to what is heard.
        m_sink->setBufferSize(m_engine->sampleRate() * 2 / 8);
        m_device = m_sink->start();
        if (!m_device || m_sink->error() == QAudio::OpenError) {
            delete m_sink;
            m_sink = nullptr;
            emit failed(kNoSound);
            return false;
        }
    }

    m_shared = std::make_shared<Shared>();
    m_cancel = std::make_shared<std::atomic_bool>(false);
    // Local copies let the worker hold the shared block and the cancel flag itself, without
    // touching the player's members.
    auto shared = m_shared;
    auto cancel = m_cancel;
    SpeechEngine* engine = m_engine;
    m_worker = std::thread([=] {
        const AudioSink sink = [&](const QByteArray& pcm, const QList<WordEvent>& events,
                                   const QList<SyllableEvent>& syllables) {
            QMutexLocker lock(&shared->lock);
            shared->pcm += pcm;
            shared->events += events;
            shared->syllables += syllables;
            // Cancelling takes effect here, when the engine next delivers audio, so joinWorker()
            // can block its caller until then.
            return !cancel->load();
        };
        const bool ok = job(engine, sink);
        QMutexLocker lock(&shared->lock);
        shared->ok = ok;
        shared->done = true;
    });
    m_state = State::Playing;
    m_sinceResume.start();
    m_timer.start();
    return true;
}

void SpeechPlayer::joinWorker() {
    if (m_cancel)
        m_cancel->store(true);
    if (m_worker.joinable())
        m_worker.join();
}

void SpeechPlayer::stop() {
    m_timer.stop();
    joinWorker();
    if (m_sink) {
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
    m_device = nullptr;
    m_state = State::Idle;
}

void SpeechPlayer::pause() {
    if (m_state != State::Playing)
        return;
    // Read before the state changes: without a sink, positionMs() returns this stored value once
    // paused.
    m_heardBeforeMs = positionMs();
    if (m_sink)
        m_sink->suspend();
    m_timer.stop();
    m_state = State::Paused;
}

void SpeechPlayer::resume() {
    if (m_state != State::Paused)
        return;
    if (m_sink)
        m_sink->resume();
    // Restarted so the pause itself is not counted: paused at 1200 ms, the silent clock reads 1500
    // ms 300 ms after resuming.
    m_sinceResume.start();
    m_state = State::Playing;
    m_timer.start();
}

qint64 SpeechPlayer::positionMs() const {
    if (m_sink) {
        // What was handed over, less what still waits in the output's buffer:
        // a floor, since the sound server holds some more than that buffer.
        const qint64 waiting = qMax<qint64>(0, m_sink->bufferSize() - m_sink->bytesFree());
        const qint64 floor = bytesToMs(qMax<qint64>(0, m_written - waiting));
        // The sound server's own clock of what it plays (its latency taken
        // off), never past what it was given.
        const qint64 played = m_sink->processedUSecs() / 1000;
        // At 16000 Hz with 8000 bytes written and 3200 waiting, the floor is 150 ms and the
        // ceiling 250 ms; a played time of 180 ms is kept, 300 ms becomes 250.
        return played > 0 ? qBound(floor, played, bytesToMs(m_written)) : floor;
    }
    if (m_state == State::Paused || m_state == State::Idle)
        return m_heardBeforeMs;
    // The clock cannot pass the audio made so far, so words wait when the engine is slower than
    // the voice.
    return qMin(m_heardBeforeMs + m_sinceResume.elapsed(), bytesToMs(m_written));
}

// The events heard by now, in order: a word before its syllables; `next` gets
// the time of the first one not heard yet (-1: none known). False when a
// listener paused or stopped.
bool SpeechPlayer::emitHeard(const QList<WordEvent>& events, const QList<SyllableEvent>& syllables,
                             qint64* next) {
    const qint64 heard = positionMs();
    int w = 0, y = 0;
    while (true) {
        const bool word = w < events.size() && events.at(w).ms <= heard;
        const bool syllable = y < syllables.size() && syllables.at(y).ms <= heard;
        if (!word && !syllable) {
            const qint64 nextWord = w < events.size() ? events.at(w).ms : -1;
            const qint64 nextSyllable = y < syllables.size() ? syllables.at(y).ms : -1;
            *next = nextWord < 0 || (nextSyllable >= 0 && nextSyllable < nextWord) ? nextSyllable
                                                                                   : nextWord;
            return true;
        }
        // A syllable waits for its own word's event.
        if (word && (!syllable || events.at(w).word <= syllables.at(y).word)) {
            ++m_nextEvent;
            emit wordReached(events.at(w).word + m_firstIndex, events.at(w).ms);
            ++w;
        } else {
            // Also reached when both are heard but the syllable belongs to an earlier word: a
            // syllable of word 2 goes out before the event of word 3.
            ++m_nextSyllable;
            emit syllableReached(syllables.at(y).word + m_firstIndex, syllables.at(y).syllable,
                                 syllables.at(y).ms);
            ++y;
        }
        if (m_state != State::Playing)
            return false;
    }
}

void SpeechPlayer::tick() {
    // A single-shot tick set below can still fire after a pause or stop.
    if (m_state != State::Playing || !m_shared)
        return;
    QByteArray pending;
    QList<WordEvent> events;
    QList<SyllableEvent> syllables;
    bool done = false;
    bool ok = true;
    qint64 total = 0;
    {
        // Held only while copying. The signals come after its release, because a listener may call
        // stop(), which joins a worker that may be waiting for this same lock.
        QMutexLocker lock(&m_shared->lock);
        // What was handed over is dropped now and then: a long page does
        // not keep its whole audio in memory.
        const qint64 handed = m_written - m_shared->dropped;
        if (handed > (1 << 20)) {
            m_shared->pcm.remove(0, handed);
            m_shared->dropped = m_written;
        }
        // Counted from the start of the text, so trimming the front of the buffer leaves it
        // unchanged.
        total = m_shared->dropped + m_shared->pcm.size();
        if (m_sink && m_device) {
            const qint64 room = qMin<qint64>(m_sink->bytesFree(), total - m_written);
            if (room > 0)
                pending = m_shared->pcm.mid(m_written - m_shared->dropped, room);
        } else if (total > m_written) {
            pending.resize(total - m_written); // only its size counts for the clock
        }
        events = m_shared->events.mid(m_nextEvent);
        syllables = m_shared->syllables.mid(m_nextSyllable);
        done = m_shared->done;
        ok = m_shared->ok;
    }
    if (!pending.isEmpty()) {
        qint64 n = pending.size();
        if (m_sink && m_device)
            n = m_device->write(pending);
        // The output may take less than offered; m_written advances by what it took, and the rest
        // is offered again next tick.
        if (n > 0) {
            if (m_firstAudioMs < 0) {
                m_firstAudioMs = m_sincePlay.elapsed();
                // The silent clock starts with the first audio, as a sound card does.
                m_sinceResume.start();
                emit audioStarted();
            }
            m_written += n;
        }
    }
    if (m_sink && m_sink->error() == QAudio::IOError) {
        stop();
        emit failed(kNoSound);
        return;
    }
    qint64 next = -1;
    if (!emitHeard(events, syllables, &next))
        return; // a listener paused or stopped
    // An event due before the next tick is emitted on time, not up to a tick late.
    const qint64 due = next - positionMs();
    // With the next event at 734 ms and the position at 729, an extra tick is set for 5 ms from
    // now.
    if (next >= 0 && due < kTickMs)
        QTimer::singleShot(int(qMax<qint64>(0, due)), Qt::PreciseTimer, this, &SpeechPlayer::tick);
    // Testing done first matters: the worker appends nothing after setting it, so the lists can be
    // read here without the lock.
    if (done && m_nextEvent >= m_shared->events.size() &&
        m_nextSyllable >= m_shared->syllables.size() && m_written >= total &&
        positionMs() >= bytesToMs(total)) {
        // Stopped before signalling, so a listener can start the next reading from its slot. An
        // engine error is reported only once the audio made before it has been heard.
        stop();
        if (!ok) {
            emit failed(QStringLiteral("La voix de synthèse s'est arrêtée sur une erreur."));
            return;
        }
        emit finished();
    }
}

} // namespace orvane::speech
