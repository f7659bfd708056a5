// The syllable lit as it is heard, through a real sound server: the reader's
// own window (offscreen) reads a page in « Sons en couleurs » from the local
// web space, its sound going through Qt Multimedia to the bench's PulseAudio
// (bench/syllables_heard.sh starts it). For every syllable: when the page
// shows its band, against when its first sound is played by the server.
// Then the CPU of the reader (all its processes) speaking with syllable
// lighting against word lighting alone, in pairs, and the first syllable of
// a 3,000-word page after « Écouter ».
//   orvane_measure_syllables [paires] [vitesse]
#include "bench/syllablereference.h"
#include "lecteur/speech/readaloud.h"
#include "lecteur/speech/speechplayer.h"
#include "lecteur/speech/syllabletiming.h"
#include "lecteur/unit2.h"
#include "tests/speech/heardclock.h"
#include "tests/speech/soundpage.h"

#include <QApplication>
#include <QAudioSink>
#include <QDirIterator>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <unistd.h>

using orvane::reader::ReadAloud;
using orvane::reader::TForm2;

namespace {

// Each band the page draws, on the page's clock (ms): when it is put in the
// page (added, or moved and shown), and when the frame that shows it is made
// (the task after the frame's animation callbacks).
const QString kPageClock = QStringLiteral(R"(
(function () {
  window.orvaneBanc = [];
  function now() { return performance.timeOrigin + performance.now(); }
  function band(a) { return a.className === 'orvane-syllabe'; }
  new MutationObserver(function (records) {
    var t = now(), n = 0;
    records.forEach(function (r) {
      if (r.type === 'attributes' && band(r.target)) n++;
      r.addedNodes.forEach(function (a) { if (band(a)) n++; }); });
    if (!n) return;
    requestAnimationFrame(function () {
      var c = new MessageChannel();
      c.port1.onmessage = function () { window.orvaneBanc.push([t, now()]); };
      c.port2.postMessage(0);
    });
  }).observe(document.body, {childList: true, subtree: true, attributes: true,
                             attributeFilter: ['class', 'style']});
  return 1;
})())");
const QString kPageNow = QStringLiteral("performance.timeOrigin + performance.now()");

struct Lit {
    int word = 0;
    int syllable = 0;
    qint64 us = 0;
};

struct Reading {
    qint64 clickUs = 0;
    qint64 cpuTicks = 0;
    qint64 ownTicks = 0;   // the reader's own process, without the web engine's
    QList<Lit> lit;        // the page has drawn the band (the reader's signal)
    QList<Lit> reached;    // the player has said the syllable is heard
    QList<double> pageMs;  // per band, the page's own delay to its frame
    QList<qint64> shownUs; // per band, its frame on our clock
    // Now and then: our clock, the player's heard position, the output's
    // processed time (ms).
    QList<std::array<qint64, 3>> probes;
    qint64 aligned = 0, shared = 0;
};

// Waits on events until `done`; says so when it does not come in time.
template <typename F> void waitUntil(F done, int ms, const char* what) {
    if (!QTest::qWaitFor(done, ms))
        std::fprintf(stderr, "attente trop longue : %s\n", what);
}

QVariant run(QWebEnginePage* page, const QString& script) {
    QVariant value;
    bool done = false;
    page->runJavaScript(script, ReadAloud::scriptWorld(), [&](const QVariant& v) {
        value = v;
        done = true;
    });
    waitUntil([&] { return done; }, 30000, "réponse de la page");
    return value;
}

// The page's clock less ours (ms), from the quickest of a few round trips.
double pageClockOffset(QWebEnginePage* page) {
    double best = 1e18, offset = 0;
    for (int i = 0; i < 20; ++i) {
        const qint64 sent = heard::nowUs();
        const double pageMs = run(page, kPageNow).toDouble();
        const qint64 back = heard::nowUs();
        if (back - sent < best) {
            best = double(back - sent);
            offset = pageMs - double(sent + back) / 2000.0;
        }
    }
    return offset;
}

// CPU ticks of this process and all it started, less the recorder; `own`
// gets those of this process alone.
qint64 cpuTicks(pid_t skip, qint64* own = nullptr) {
    QHash<qint64, qint64> parent, ticks;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile f(it.next() + QStringLiteral("/stat"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = f.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (close < 0 || fields.size() < 13)
            continue;
        const qint64 pid = line.left(line.indexOf(' ')).toLongLong();
        parent[pid] = fields.at(1).toLongLong();
        ticks[pid] = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    qint64 total = 0;
    if (own)
        *own = ticks.value(getpid());
    for (auto i = ticks.cbegin(); i != ticks.cend(); ++i) {
        for (qint64 p = i.key(); p > 1; p = parent.value(p, 0)) {
            if (p == skip)
                break;
            if (p == getpid()) {
                total += i.value();
                break;
            }
        }
    }
    return total;
}

// A window of the reader on `url`, its page cut and its voice ready.
bool openPage(TForm2& form, const QString& url) {
    form.Edit7->setText(url);
    form.Button4->click();
    return QTest::qWaitFor([&] { return form.readAloud->wordCount() > 0; }, 120000);
}

// The reader's words with their places in the text it speaks (from its
// first word on).
QList<orvane::speech::SpokenWord> placedWords(const ReadAloud& r, QString* text) {
    QList<orvane::speech::SpokenWord> words;
    const QString all = r.spokenText();
    int at = 0, first = -1;
    for (int i = 0; i < r.wordCount(); ++i) {
        at = int(all.indexOf(r.spokenWord(i), at));
        first = first < 0 ? at : first;
        words.append({at - first, int(r.spokenWord(i).size()), r.syllablesOf(i)});
        at += int(r.spokenWord(i).size());
    }
    *text = all.mid(qMax(0, first));
    return words;
}

// One reading of the whole page in `form`, from « Écouter » to its end.
Reading readWhole(TForm2& form, pid_t recorder) {
    Reading reading;
    ReadAloud* r = form.readAloud;
    auto* player = r->findChild<orvane::speech::SpeechPlayer*>();
    QList<QMetaObject::Connection> links;
    links << QObject::connect(r, &ReadAloud::syllableLit, [&](int w, int s, const QString& t) {
        if (s >= 0 && !t.isEmpty())
            reading.lit.append({w, s, heard::nowUs()});
    });
    links << QObject::connect(player, &orvane::speech::SpeechPlayer::syllableReached,
                              [&](int w, int s) {
                                  reading.reached.append({w, s, heard::nowUs()});
                              });
    run(form.WebBrowser1->page(), QStringLiteral("window.orvaneBanc = []"));
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* sink = player->findChild<QAudioSink*>();
        if (sink && player->isPlaying())
            reading.probes.append(
                {heard::nowUs(), player->positionMs(), sink->processedUSecs() / 1000});
    });
    probe.start();
    auto& counts = orvane::speech::syllableTimingCounts();
    const qint64 aligned = counts.aligned, shared = counts.shared;
    qint64 own = 0;
    const qint64 ticks = cpuTicks(recorder, &own);
    reading.clickUs = heard::nowUs();
    r->ButtonEcouter->click();
    waitUntil([&] { return r->state() == ReadAloud::State::Reading; }, 10000, "lecture");
    waitUntil([&] { return r->state() != ReadAloud::State::Reading; }, 600000, "fin de lecture");
    reading.cpuTicks = cpuTicks(recorder, &reading.ownTicks) - ticks;
    reading.ownTicks -= own;
    reading.aligned = counts.aligned - aligned;
    reading.shared = counts.shared - shared;
    const double offset = pageClockOffset(form.WebBrowser1->page());
    for (const QVariant& v :
         run(form.WebBrowser1->page(), QStringLiteral("window.orvaneBanc")).toList()) {
        const QVariantList band = v.toList();
        reading.pageMs.append(band.value(1).toDouble() - band.value(0).toDouble());
        reading.shownUs.append(qint64((band.value(1).toDouble() - offset) * 1000.0));
    }
    for (const auto& link : links)
        QObject::disconnect(link);
    return reading;
}

struct Stats {
    double median = 0, max = 0, p5 = 0, p95 = 0, sd = 0;
    int n = 0;
};

Stats statsOf(QList<double> v) {
    Stats s;
    s.n = int(v.size());
    if (v.isEmpty())
        return s;
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v.at(qMin(int(v.size()) - 1, int(q * v.size()))); };
    s.median = at(0.5);
    s.p5 = at(0.05);
    s.p95 = at(0.95);
    double sum = 0, sq = 0;
    for (double x : v) {
        sum += x;
        sq += x * x;
        s.max = std::max(s.max, std::abs(x));
    }
    s.sd = std::sqrt(qMax(0.0, sq / v.size() - (sum / v.size()) * (sum / v.size())));
    return s;
}

void printStats(const char* what, const Stats& s) {
    std::printf("| %s | %.1f | %.1f | %.1f to %.1f | %.1f | %d |\n", what, s.median, s.max, s.p5,
                s.p95, s.sd, s.n);
}

// When the reading's audio starts being played (µs), from the recording
// and the reference audio; -1 when it is not found.
qint64 audioStartUs(const heard::MonitorRecorder& rec, const Reading& reading,
                    const reference::Synthesis& ref, bool* exact) {
    const qint64 from = rec.sampleAt(reading.clickUs);
    const QByteArray recorded = rec.samples(from, rec.sampleCount() - from);
    qint64 first = 0;
    const qint64 at = heard::findAudio(recorded, ref.pcm, &first, exact);
    if (at < 0)
        return -1;
    return rec.playedUs(from + at) - first * 1000000 / ref.rate;
}

struct Lags {
    QList<double> lit;                       // band shown, less the sound heard (ms)
    QList<double> reached;                   // the player's signal, less the sound heard (ms)
    int unplaced = 0;                        // syllables the voice's phonemes do not place
    QHash<qint64, QList<double>> bySyllable; // band lags of each syllable, reading by reading
};

void addLags(const Reading& reading, qint64 audioUs, const QList<QList<qint64>>& starts,
             Lags* out) {
    const double pageMedian = statsOf(reading.pageMs).median;
    const bool onePerBand = reading.pageMs.size() == reading.lit.size();
    const auto heardUs = [&](const Lit& l) {
        const qint64 ms = starts.value(l.word).value(l.syllable, -1);
        return ms < 0 ? qint64(-1) : audioUs + ms * 1000;
    };
    for (int k = 0; k < reading.lit.size(); ++k) {
        const qint64 h = heardUs(reading.lit.at(k));
        if (h < 0) {
            ++out->unplaced;
            continue;
        }
        // The band's own frame; else the reader's signal and the page's delay.
        const Lit& l = reading.lit.at(k);
        out->lit.append(onePerBand ? double(reading.shownUs.at(k) - h) / 1000.0
                                   : double(l.us - h) / 1000.0 + pageMedian);
        out->bySyllable[qint64(l.word) * 1000 + l.syllable].append(out->lit.last());
    }
    for (const Lit& l : reading.reached)
        if (heardUs(l) >= 0)
            out->reached.append(double(l.us - heardUs(l)) / 1000.0);
}

// « Écouter » on the 3,000-word page: when the first syllable is shown and
// when its first sound is heard, from the click (ms).
QPair<double, double> firstSyllable(TForm2& form, const heard::MonitorRecorder& rec,
                                    const reference::Synthesis& ref, qint64 firstMs,
                                    double pageMs) {
    ReadAloud* r = form.readAloud;
    qint64 litUs = -1;
    const auto link =
        QObject::connect(r, &ReadAloud::syllableLit, [&](int, int s, const QString& t) {
            if (s >= 0 && !t.isEmpty() && litUs < 0)
                litUs = heard::nowUs();
        });
    Reading reading;
    reading.clickUs = heard::nowUs();
    r->ButtonEcouter->click();
    waitUntil([&] { return litUs >= 0; }, 60000, "première syllabe");
    QTest::qWait(1500); // the first words' sound reaches the recording
    QObject::disconnect(link);
    r->ButtonArreter->click();
    bool exact = false;
    const qint64 audioUs = audioStartUs(rec, reading, ref, &exact);
    const double lit = litUs < 0 ? -1 : double(litUs - reading.clickUs) / 1000.0 + pageMs;
    const double sound =
        audioUs < 0 ? -1 : double(audioUs + firstMs * 1000 - reading.clickUs) / 1000.0;
    return {lit, sound};
}

struct Totals {
    Lags lags;
    QList<double> ticks[2]; // [0]: word lighting alone, [1]: with the syllables
    double ownTicks[2] = {0, 0};
    QList<double> pageMs;
    qint64 aligned = 0, shared = 0;
    int readings = 0, exact = 0, lost = 0, pageTimed = 0;
    double speechSeconds = 0;
    QList<double> positionLate, processedAhead; // against the position heard (ms)
};

// Pairs of readings of the same page, the order swapped from pair to pair:
// `a` lights the syllables, `b` the words alone.
void readPairs(TForm2& a, TForm2& b, const heard::MonitorRecorder& rec,
               const reference::Synthesis& ref, const QList<QList<qint64>>& starts, int pairs,
               Totals* t) {
    for (int p = 0; p < pairs; ++p) {
        for (int k = 0; k < 2; ++k) {
            const bool syllables = (k == 0) == (p % 2 == 0);
            const Reading reading = readWhole(syllables ? a : b, rec.pid());
            t->ticks[syllables ? 1 : 0].append(double(reading.cpuTicks));
            t->ownTicks[syllables ? 1 : 0] += double(reading.ownTicks);
            if (!syllables)
                continue;
            ++t->readings;
            t->aligned += reading.aligned;
            t->shared += reading.shared;
            t->pageMs += reading.pageMs;
            t->pageTimed += reading.pageMs.size() == reading.lit.size() ? 1 : 0;
            bool exact = false;
            const qint64 audioUs = audioStartUs(rec, reading, ref, &exact);
            if (audioUs < 0) {
                ++t->lost;
                continue;
            }
            t->exact += exact ? 1 : 0;
            addLags(reading, audioUs, starts, &t->lags);
            const qint64 spanMs = qint64(ref.pcm.size()) / 2 * 1000 / ref.rate;
            for (const auto& p : reading.probes) {
                const qint64 heardMs = (p[0] - audioUs) / 1000;
                if (heardMs < 0 || heardMs > spanMs)
                    continue; // before or after this reading's audio
                t->positionLate.append(double(heardMs - p[1]));
                t->processedAhead.append(double(p[2] - heardMs));
            }
        }
    }
}

void printTotals(const Totals& t, const QList<QPair<double, double>>& firsts) {
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    std::printf("\nlectures avec syllabes : %d de %.1f s de parole (début de l'audio retrouvé "
                "dans l'enregistrement : %d, au premier son fort seulement : %d, non retrouvé : "
                "%d)\n",
                t.readings, t.speechSeconds, t.exact, t.readings - t.exact - t.lost, t.lost);
    std::printf("syllabes éclairées et placées : %d, non placées par les phonèmes : %d ; bandes "
                "datées par la page : %d lectures sur %d\n",
                int(t.lags.lit.size()), t.lags.unplaced, t.pageTimed, t.readings);
    std::printf("\n| ms, après le début du son entendu | médiane | max (valeur absolue) | 5 %% à "
                "95 %% | écart type | syllabes |\n|---|---|---|---|---|---|\n");
    printStats("bande montrée par la page", statsOf(t.lags.lit));
    printStats("signal du lecteur (syllableReached)", statsOf(t.lags.reached));
    QList<double> spreads; // of each syllable, from one reading to the next
    for (const QList<double>& lags : t.lags.bySyllable)
        if (lags.size() > 1)
            spreads.append(*std::max_element(lags.begin(), lags.end()) -
                           *std::min_element(lags.begin(), lags.end()));
    printStats("écart d'une lecture à l'autre, par syllabe (max - min)", statsOf(spreads));
    printStats("délai propre de la page (mutation à l'image)", statsOf(t.pageMs));
    printStats("position entendue moins celle du lecteur", statsOf(t.positionLate));
    printStats("temps traité par la sortie moins position entendue", statsOf(t.processedAhead));
    std::printf("\nmots dont le temps est partagé entre les syllabes : %lld sur %lld (%.1f %%)\n",
                static_cast<long long>(t.shared), static_cast<long long>(t.aligned + t.shared),
                100.0 * double(t.shared) / double(qMax<qint64>(1, t.aligned + t.shared)));
    double sum[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
        for (double x : t.ticks[k])
            sum[k] += x * tick;
    const double perReading[2] = {sum[0] / qMax(1, int(t.ticks[0].size())),
                                  sum[1] / qMax(1, int(t.ticks[1].size()))};
    std::printf("CPU du lecteur par lecture (tous ses processus) : mots seuls %.0f ms (%.1f %% "
                "d'un cœur), avec les syllabes %.0f ms (%.1f %%) : %+.1f %% (%d paires)\n",
                perReading[0], perReading[0] / (10.0 * qMax(0.1, t.speechSeconds)), perReading[1],
                perReading[1] / (10.0 * qMax(0.1, t.speechSeconds)),
                100.0 * (sum[1] - sum[0]) / qMax(1.0, sum[0]), int(t.ticks[0].size()));
    std::printf("  dont le processus du lecteur (sans ceux du moteur web) : %.0f ms / %.0f ms\n",
                t.ownTicks[0] * tick / qMax(1, int(t.ticks[0].size())),
                t.ownTicks[1] * tick / qMax(1, int(t.ticks[1].size())));
    for (int i = 0; i < t.ticks[0].size() && i < t.ticks[1].size(); ++i)
        std::printf("  paire %d : %.0f ms / %.0f ms\n", i + 1, t.ticks[0].at(i) * tick,
                    t.ticks[1].at(i) * tick);
    for (const auto& f : firsts)
        std::printf("page de 3 000 mots, du clic à la première syllabe : montrée %.0f ms, "
                    "entendue %.0f ms\n",
                    f.first, f.second);
}

int measure(const QString& page, const QString& longPage, int pairs, double speed) {
    heard::MonitorRecorder rec(22050);
    if (!rec.start())
        return 1;
    TForm2 a, b; // b: word lighting alone
    for (TForm2* f : {&a, &b}) {
        f->resize(1280, 800);
        f->show();
        f->readAloud->TrackBarVitesse->setValue(qRound(speed * 100));
    }
    QObject::disconnect(b.readAloud->findChild<orvane::speech::SpeechPlayer*>(),
                        &orvane::speech::SpeechPlayer::syllableReached, b.readAloud, nullptr);
    if (!openPage(a, page) || !openPage(b, page))
        return 1;
    // The same page clock in both windows, so that both pay for it.
    for (TForm2* f : {&a, &b})
        run(f->WebBrowser1->page(), kPageClock);
    QString text;
    const auto words = placedWords(*a.readAloud, &text);
    reference::Synthesis ref;
    QString error;
    if (!reference::synthesise(QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/espeak_reference"),
                               text, speed, &ref, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const auto starts = reference::syllableStarts(text, words, ref);
    waitUntil([&] { return rec.sampleCount() > ref.rate / 5; }, 15000,
              "enregistrement du puits nul");
    Totals totals;
    readPairs(a, b, rec, ref, starts, pairs, &totals);
    QList<QPair<double, double>> firsts;
    if (openPage(a, longPage)) {
        run(a.WebBrowser1->page(), kPageClock);
        std::printf("page longue : %d mots\n", a.readAloud->wordCount());
        qint64 firstMs = -1;
        for (int i = 0; i < starts.size() && firstMs < 0; ++i)
            firstMs = starts.at(i).value(0, -1);
        for (int i = 0; i < 3; ++i)
            firsts.append(firstSyllable(a, rec, ref, firstMs, statsOf(totals.pageMs).median));
    }
    totals.speechSeconds = double(ref.pcm.size()) / 2.0 / ref.rate;
    printTotals(totals, firsts);
    rec.stop();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int pairs = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    const double speed = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 0.9;
    if (!orvane::speech::SpeechPlayer::hasSoundOutput()) {
        std::fprintf(stderr, "pas de sortie son : lancer bench/syllables_heard.sh\n");
        return 1;
    }
    soundpage::PupilSpace space;
    QStringList longText;
    while (longText.size() < 3000 / 9)
        longText += soundpage::kText;
    const QString page =
        space.start() ? space.page(QStringLiteral("bateau"), soundpage::kText) : QString();
    const QString longPage = space.page(QStringLiteral("long"), longText);
    if (page.isEmpty() || longPage.isEmpty())
        return 1;
    return measure(page, longPage, pairs, speed);
}
