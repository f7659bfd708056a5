/*
 * Records through a parec child process what a sink plays, dates its samples on the steady clock
 * and finds a reference sound among them. start() launches parec and a thread running readLoop(),
 * which fills m_pcm and lowers m_originUs under m_lock; the queries take the same lock and convert
 * between samples and microseconds from that origin. findAudio() and referenceSampleAt() both
 * compare stretches through likest().
 */
#include "tests/speech/heardclock.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstdlib>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace heard {

namespace {
// Loud enough to be the voice, not the dither of silence.
constexpr int kLoud = 200;
constexpr int kStretch = 256; // samples compared
// The voice's noise (breath, fricatives) is drawn anew at each synthesis:
// two of the same text differ by a few units here and there, so a stretch
// matches when its differences stay under this share of its loudness.
constexpr double kLikeness = 0.15;

// Sum of the differences of `n` samples, given up once past `limit`.
qint64 distance(const qint16* a, const qint16* b, int n, qint64 limit) {
    // Past the limit the sum is cut short: it then only says "too far", which is enough for
    // likest().
    qint64 d = 0;
    for (int i = 0; i < n && d <= limit; ++i)
        d += std::abs(int(a[i]) - int(b[i]));
    return d;
}

// The place in [from, to] of `ref` most like the stretch `w`, -1 if none is.
qint64 likest(const qint16* w, const qint16* ref, qint64 from, qint64 to) {
    qint64 loudness = 0;
    for (int i = 0; i < kStretch; ++i)
        loudness += std::abs(int(w[i]));
    // The limit doubles as the best sum so far: a stretch whose absolute values add up to 100000
    // needs differences under 15000, and each better place lowers the bar. Ties keep the earlier
    // place, and an all-zero stretch matches nothing, since no sum is below 0.
    qint64 best = qint64(kLikeness * double(loudness)), at = -1;
    for (qint64 k = from; k <= to; ++k) {
        const qint64 d = distance(w, ref + k, kStretch, best);
        if (d < best) {
            best = d;
            at = k;
        }
    }
    return at;
}
} // namespace

bool MonitorRecorder::start() {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string rate = "--rate=" + std::to_string(m_rate);
    const std::string device =
        "--device=" + std::string(getenv("PULSE_SINK") ? getenv("PULSE_SINK") : "@DEFAULT_SINK@") +
        ".monitor";
    const char* argv[] = {"parec",          device.c_str(),     rate.c_str(), "--channels=1",
                          "--format=s16le", "--latency-msec=2", "--raw",      nullptr};
    const int failed =
        posix_spawnp(&m_pid, "parec", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our writing end must go: held open, it would keep read() from returning 0 once parec ends,
    // and stop() would wait in join() for good.
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        m_pid = -1;
        return false;
    }
    m_fd = fds[0];
    m_thread = std::thread([this] { readLoop(m_fd); });
    return true;
}

void MonitorRecorder::stop() {
    // The order matters: the end of parec closes the pipe, which ends readLoop(), and the
    // descriptor is closed only after the join, so the thread never reads a reused one.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

void MonitorRecorder::readLoop(int fd) {
    QByteArray buffer(1 << 16, '\0');
    bool odd = false; // a half sample left over from the read before
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), size_t(buffer.size()));
        const qint64 at = nowUs();
        if (n <= 0)
            return;
        QMutexLocker lock(&m_lock);
        const qint64 first = m_pcm.size() / 2;
        m_pcm.append(buffer.constData(), int(n));
        // After 5 bytes, two samples and a half, the next read starts in mid-sample and gives no
        // origin. Otherwise, at 48000 Hz, a read at 2100000 µs whose first sample is 4800 puts
        // sample 0 at 2000000.
        if (!odd) {
            const qint64 origin = at - first * 1000000 / m_rate;
            m_originUs = m_originUs < 0 ? origin : std::min(m_originUs, origin);
        }
        odd = m_pcm.size() % 2 != 0;
    }
}

qint64 MonitorRecorder::playedUs(qint64 n) const {
    QMutexLocker lock(&m_lock);
    return m_originUs < 0 ? -1 : m_originUs + n * 1000000 / m_rate;
}

QByteArray MonitorRecorder::samples(qint64 from, qint64 count) const {
    QMutexLocker lock(&m_lock);
    return m_pcm.mid(int(from * 2), int(count * 2));
}

qint64 MonitorRecorder::sampleCount() const {
    QMutexLocker lock(&m_lock);
    return m_pcm.size() / 2;
}

qint64 MonitorRecorder::sampleAt(qint64 us) const {
    QMutexLocker lock(&m_lock);
    if (m_originUs < 0)
        return 0;
    // The upper bound is one past the last sample, from where samples() returns nothing.
    return std::clamp<qint64>((us - m_originUs) * m_rate / 1000000, 0, m_pcm.size() / 2);
}

qint64 findAudio(const QByteArray& recorded, const QByteArray& reference, qint64* first,
                 bool* exact) {
    const auto* rec = reinterpret_cast<const qint16*>(recorded.constData());
    const auto* ref = reinterpret_cast<const qint16*>(reference.constData());
    const qint64 nRec = recorded.size() / 2, nRef = reference.size() / 2;
    qint64 f = 0;
    while (f < nRef && std::abs(ref[f]) < kLoud)
        ++f;
    *first = f;
    *exact = false;
    if (f + kStretch <= nRef) {
        // With the range 0 to 0, likest() is a yes or no for place p. If f = 300 and p = 5300,
        // reference sample 0 fell at 5000.
        for (qint64 p = 0; p + kStretch <= nRec; ++p) {
            if (std::abs(rec[p]) >= kLoud && likest(ref + f, rec + p, 0, 0) == 0) {
                *exact = true;
                return p;
            }
        }
    }
    for (qint64 p = 0; p < nRec; ++p)
        if (std::abs(rec[p]) >= kLoud)
            return p;
    return -1;
}

qint64 referenceSampleAt(const MonitorRecorder& rec, const QByteArray& reference, qint64 us,
                         qint64 expected, int searchMs) {
    const QByteArray window = rec.samples(rec.sampleAt(us), kStretch);
    const auto* w = reinterpret_cast<const qint16*>(window.constData());
    if (window.size() < kStretch * 2 ||
        std::none_of(w, w + kStretch, [](qint16 x) { return std::abs(x) >= kLoud; }))
        return -1;
    const auto* ref = reinterpret_cast<const qint16*>(reference.constData());
    const qint64 n = reference.size() / 2;
    const qint64 reach = qint64(searchMs) * rec.rate() / 1000;
    const qint64 from = std::max<qint64>(0, expected - reach);
    // The last start leaves a whole stretch to compare; a reference shorter than kStretch makes
    // the range empty, hence -1.
    const qint64 to = std::min<qint64>(n - kStretch, expected + reach);
    return from <= to ? likest(w, ref, from, to) : -1;
}

} // namespace heard
