#pragma once
// When a sound is heard, on this process's steady clock: the null sink's
// monitor of a PulseAudio server of our own (scripts/serveur-son.sh) is
// recorded by parec in a thread of its own, each read stamped as it comes.
// Recording at 2 ms, the null sink renders 2 ms blocks when their first
// sample is due and no sample reaches us before it is rendered: each read,
// less its first sample's place, is at or after the moment sample 0 was
// played, and the earliest of them is that moment.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <atomic>
#include <chrono>
#include <thread>

#include <sys/types.h>

namespace heard {

using Clock = std::chrono::steady_clock;

// Microseconds on the steady clock.
inline qint64 nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

class MonitorRecorder {
public:
    explicit MonitorRecorder(int rate) : m_rate(rate) {}
    ~MonitorRecorder() { stop(); }
    // Starts parec on the default sink's monitor; false when it cannot.
    bool start();
    void stop();
    pid_t pid() const { return m_pid; }
    int rate() const { return m_rate; }

    // When recorded sample `n` was played (µs, steady clock); -1 before any
    // burst was seen.
    qint64 playedUs(qint64 n) const;
    // The samples recorded so far from sample `from` on.
    QByteArray samples(qint64 from, qint64 count) const;
    qint64 sampleCount() const;
    // The recorded sample played nearest to `us` (clamped to what exists).
    qint64 sampleAt(qint64 us) const;

private:
    void readLoop(int fd);

    int m_rate;
    pid_t m_pid = -1;
    int m_fd = -1;
    std::thread m_thread;
    std::atomic_bool m_stop{false};
    mutable QMutex m_lock;
    QByteArray m_pcm;
    qint64 m_originUs = -1; // when sample 0 was played
};

// Where `reference` (16-bit samples) starts sounding in `recorded`: the
// first place where its first loud stretch is found (alike to within the
// voice's noise); else where the recording first gets loud. Returns the recorded
// index of reference sample `*first` (the reference's first loud sample);
// -1 when neither is found. `*exact` says which way it was found.
qint64 findAudio(const QByteArray& recorded, const QByteArray& reference, qint64* first,
                 bool* exact);

// Which sample of `reference` is being played at `us` (the monitor's
// samples of that moment found in it, within `searchMs` of `expected`); -1
// when the moment is too quiet to tell or not found.
qint64 referenceSampleAt(const MonitorRecorder& rec, const QByteArray& reference, qint64 us,
                         qint64 expected, int searchMs);

} // namespace heard
