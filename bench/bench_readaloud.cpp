// Read-aloud: how soon espeak-ng gives the first audio of a page, and how
// fast it speaks a whole page, in memory.
#include "lecteur/speech/espeakengine.h"
#include "lecteur/speech/syllabletiming.h"

#include <QRegularExpression>
#include <QStringList>
#include <benchmark/benchmark.h>

using namespace orvane::speech;

namespace {

const QString kSentence = QStringLiteral(
    "Le petit chat gris dort sur le tapis du salon, et il rêve d'une souris qui danse. ");

QString pageOf(int words) {
    QString text;
    const int perSentence = 16;
    for (int i = 0; i < words / perSentence; ++i)
        text += kSentence;
    return text;
}

QList<SpokenWord> wordsOf(const QString& text) {
    QList<SpokenWord> words;
    static const QRegularExpression word(QStringLiteral("[\\p{L}']+"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        words.append({int(m.capturedStart()), int(m.capturedLength())});
    }
    return words;
}

EspeakEngine& engine() {
    static EspeakEngine e;
    static const bool started = e.start(nullptr);
    (void)started;
    return e;
}

// From the call to the first audio handed over: what the pupil waits after
// the click, before the sound output's own buffer.
void BM_FirstSound(benchmark::State& state) {
    const QString text = pageOf(int(state.range(0)));
    const QList<SpokenWord> words = wordsOf(text);
    for (auto _ : state)
        engine().speak(text, words, 0.9, [](const QByteArray& pcm, const auto&, const auto&) {
            return pcm.isEmpty(); // stop at the first audio
        });
}
BENCHMARK(BM_FirstSound)->Arg(16)->Arg(320)->Arg(3200)->Unit(benchmark::kMillisecond);

// A whole page into memory; the counter gives seconds of speech per second.
void BM_WholePage(benchmark::State& state) {
    const QString text = pageOf(int(state.range(0)));
    const QList<SpokenWord> words = wordsOf(text);
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        engine().speak(text, words, 0.9, [&](const QByteArray& pcm, const auto&, const auto&) {
            bytes += pcm.size();
            return true;
        });
    }
    const double audioSeconds = double(bytes) / 2 / engine().sampleRate();
    state.counters["parole_s"] = audioSeconds;
    state.counters["temps_reel"] =
        benchmark::Counter(audioSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholePage)->Arg(320)->Unit(benchmark::kMillisecond);

// The whole page spoken with its syllables timed (cut before), paired with
// the same page by words only; the counters say how often a word's time was shared
// among its syllables instead of following the voice's phonemes.
void BM_SyllableTiming(benchmark::State& state) {
    // Apostrophes, hyphens, numbers, mute endings: where the voice's words
    // and the cutter's syllables part.
    const QString text =
        QStringLiteral(
            "Il rêve d'une souris grise : peut-être vas-tu la voir ? Les enfants jouent avec "
            "l'arc-en-ciel, douze ballons et le chapeau de l'éléphant. Aujourd'hui, 14 oiseaux "
            "chantent dans le jardin ; la table est prête et les écoliers arrivent. ")
            .repeated(int(state.range(0)) / 48);
    QList<SpokenWord> words = wordsOf(text);
    if (state.range(1)) // 0: the same page lit by words only, the pair's floor
        addSyllables(text, words);
    SyllableTimingCounts& counts = syllableTimingCounts();
    const qint64 aligned0 = counts.aligned, shared0 = counts.shared;
    qint64 events = 0;
    for (auto _ : state)
        engine().speak(text, words, 0.9, [&](const QByteArray&, const auto&, const auto& s) {
            events += s.size();
            return true;
        });
    const double aligned = double(counts.aligned - aligned0);
    const double shared = double(counts.shared - shared0);
    qint64 cut = 0;
    for (const SpokenWord& w : words)
        cut += w.syllables.size();
    state.counters["syllabes"] = double(events) / double(state.iterations());
    state.counters["syllabes_du_texte"] = double(cut);
    state.counters["mots_partages_pct"] = 100.0 * shared / qMax(1.0, aligned + shared);
}
BENCHMARK(BM_SyllableTiming)
    ->Args({320, 0})
    ->Args({320, 1})
    ->ArgNames({"mots", "syllabes"})
    ->Unit(benchmark::kMillisecond);

// Cutting a 3,000-word page into syllables (done before « Écouter » speaks).
void BM_CutPage(benchmark::State& state) {
    const QString text = pageOf(int(state.range(0)));
    const QList<SpokenWord> plain = wordsOf(text);
    for (auto _ : state) {
        QList<SpokenWord> words = plain;
        addSyllables(text, words);
        benchmark::DoNotOptimize(words);
    }
}
BENCHMARK(BM_CutPage)->Arg(3200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
