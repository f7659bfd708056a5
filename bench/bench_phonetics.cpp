// The phonetic engine side by side with espeak-ng in one run:
// - BM_Exactitude: each school list (tests/phonetics/mots_ecole.tsv, then
//   the reserve lists mots_reserve*.tsv, never used to tune), the share of
//   items read right by our engine and by espeak-ng's own phonemes (same sounds with a/ɑ, e/ɛ, o/ɔ,
//   ø/œ/ə, ɛ̃/œ̃, ɥ/y counted the same; for ours also exactly the same silent letters and liaisons);
// - BM_EspeakAlone: espeak-ng's phonemes alone (through our one door to it)
//   on every word of the dictionary (one word a line, wfrench's
//   /usr/share/dict/french);
// - BM_Sounds: our engine and its JSON on the same words, cache empty at start;
// - BM_SoundsCommand: the command « Orvane_Marquage sons » on the same file;
// - BM_SyllablesCommand: « Orvane_Marquage syllabes --prononciation » (then
//   with --orales) on the same file, to hold against BM_SoundsCommand;
// - BM_SyllablesExactitude: each syllable list (syllabes_ecole.tsv, then the
//   reserve syllabes_reserve.tsv), the share of words cut right, both modes.
#include "maitre/marking/tool/jsonwriter.h"
#include "phonetics/espeak.h"
#include "phonetics/phonetics.h"
#include "tests/phonetics/schoollist.h"
#include "tests/phonetics/syllablelist.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

using namespace orvane::phonetics;

namespace {

const char* const kDictionary = "/usr/share/dict/french";

const std::vector<std::string>& dictionary() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w;
        std::ifstream in(kDictionary);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                w.push_back(line);
        return w;
    }();
    return words;
}

// The working list (argument 0), the reserve list (1), the second reserve
// list (2, words only), the third (3) or the fourth (4, words only) of a kind, its path under
// tests/phonetics/ and its name as the label of the run.
std::string schoolList(benchmark::State& state, const char* kind) {
    static const char* const suffixes[] = {"_ecole", "_reserve", "_reserve2", "_reserve3",
                                           "_reserve4"};
    const std::string name = std::string(kind) + suffixes[state.range(0)];
    state.SetLabel(name);
    return ORVANE_SOURCE_DIR "/tests/phonetics/" + name + ".tsv";
}

void BM_Exactitude(benchmark::State& state) {
    const auto items = ecole::load(schoolList(state, "mots"));
    int ours = 0, theirs = 0;
    for (auto _ : state) {
        Engine engine;
        ours = theirs = 0;
        for (const ecole::Item& item : items) {
            const ecole::Reading want = ecole::expected(item);
            ours += ecole::same(want, ecole::ours(engine.analyse(item.text)));
            std::string sounds = ecole::classes(espeakIpa(item.text));
            theirs += sounds == want.sounds;
        }
    }
    state.counters["items"] = double(items.size());
    state.counters["orvane_pct"] = 100.0 * ours / double(items.size());
    state.counters["espeak_pct"] = 100.0 * theirs / double(items.size());
}
BENCHMARK(BM_Exactitude)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_EspeakAlone(benchmark::State& state) {
    const auto& words = dictionary();
    if (words.empty() || !espeakStart())
        return state.SkipWithError("no dictionary or no espeak-ng");
    std::string ipa;
    for (auto _ : state)
        for (const std::string& w : words) {
            espeakPhonemes(w, ipa);
            benchmark::DoNotOptimize(ipa.data());
        }
    state.counters["mots"] = double(words.size());
}
BENCHMARK(BM_EspeakAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Sounds(benchmark::State& state) {
    const auto& words = dictionary();
    if (words.empty())
        return state.SkipWithError("no dictionary");
    for (auto _ : state) {
        Engine engine;
        std::string json;
        for (const std::string& w : words) {
            orvane::markingtool::appendJson(json, engine.analyse(w));
            if (json.size() > 65536)
                json.clear();
        }
        benchmark::DoNotOptimize(json);
    }
    state.counters["mots"] = double(words.size());
}
BENCHMARK(BM_Sounds)->Iterations(1)->Unit(benchmark::kMillisecond);

void runCommand(benchmark::State& state, const std::string& arguments) {
    const std::string command =
        std::string(ORVANE_MARQUAGE) + " " + arguments + " < " + kDictionary + " > /dev/null";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            return state.SkipWithError("the command failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_SyllablesCommand(benchmark::State& state) {
    runCommand(state, state.range(0) == 0 ? "syllabes --prononciation"
                                          : "syllabes --prononciation --orales");
}
void BM_SoundsCommand(benchmark::State& state) {
    runCommand(state, "sons");
}
BENCHMARK(BM_SoundsCommand)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SyllablesCommand)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The share of the words of items cut right in the given mode, in percent.
double rightCuts(Engine& engine, const std::vector<syllabes::Item>& items, SyllableMode mode) {
    int right = 0;
    for (const syllabes::Item& item : items)
        right += syllabes::accepted(mode == SyllableMode::Written ? item.written : item.oral,
                                    syllabes::cut(engine, item.word, mode));
    return 100.0 * right / double(items.size());
}

void BM_SyllablesExactitude(benchmark::State& state) {
    const auto items = syllabes::load(schoolList(state, "syllabes"));
    double written = 0, oral = 0;
    for (auto _ : state) {
        Engine engine;
        written = rightCuts(engine, items, SyllableMode::Written);
        oral = rightCuts(engine, items, SyllableMode::Oral);
    }
    state.counters["mots"] = double(items.size());
    state.counters["ecrites_pct"] = written;
    state.counters["orales_pct"] = oral;
}
BENCHMARK(BM_SyllablesExactitude)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
