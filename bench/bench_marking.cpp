// Speed of the marking engine: the syllable splitter over a French word list,
// each marking on pages of growing length, one keystroke of sound emphasis
// with its file moves, and the one-pass replacement against the loop that
// searches again from the start.
//
//   bench_marking                         run the benchmarks
//   bench_marking --ecrire-page F N       write a test page of N words to F
#include "common/textfile.h"
#include "maitre/marking/markingcycle.h"
#include "maitre/marking/pageengine.h"
#include "tests/marking/oracle/oracle_stream.h"
#include "tests/marking/oracle/oracle_syllabify.h"
#include "tests/marking/oracle/replace_reference.h"
#include "tests/marking/oracle/syllabify_reference.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#ifdef ORVANE_WITH_LIBHYPHEN
#include <hyphen.h>
#endif

namespace {

const QStringList& frenchWords() {
    static const QStringList words = [] {
        QFile f(QStringLiteral("/usr/share/dict/french"));
        QStringList list;
        if (f.open(QIODevice::ReadOnly))
            list = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (list.isEmpty()) // no word list installed: a small stand-in
            list = QStringList{QStringLiteral("chocolat"), QStringLiteral("photographe"),
                               QStringLiteral("instruction"), QStringLiteral("oiseau")};
        return list;
    }();
    return words;
}

// A text page of about `count` words: twelve words a line, punctuation now
// and then, as the import writes it.
QStringList testPage(int count) {
    const QStringList& words = frenchWords();
    QStringList lines{QStringLiteral("<html><body>"), QStringLiteral("<!--DEBUT-->"),
                      QStringLiteral("<img src=\"chat.jpg\"  width=\"70\" height= \"70\">")};
    // The generator starts from a fixed number: every run, on every machine,
    // measures the same page.
    QRandomGenerator random(12345);
    static const char* const marks[] = {" ", " ", " ", " ", " ", ", ", ". ", " ! ", " ? ", ": "};
    QString line;
    for (int i = 1; i <= count; ++i) {
        line += words[qsizetype(random.bounded(quint32(words.size())))];
        line += QLatin1String(marks[random.bounded(10u)]);
        if (i % 12 == 0) {
            lines.append(line + QStringLiteral("<br>"));
            line.clear();
        }
    }
    if (!line.isEmpty())
        lines.append(line + QStringLiteral("<br>"));
    lines << QStringLiteral("<!--FIN-->") << QStringLiteral("</body></html>");
    return lines;
}

const QStringList& cachedPage(int count) {
    static std::map<int, QStringList> pages;
    auto it = pages.find(count);
    if (it == pages.end())
        it = pages.emplace(count, testPage(count)).first;
    return it->second;
}

// Processor time of the calling thread, in seconds.
double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

#ifdef ORVANE_WITH_LIBHYPHEN
// Syllabify (views, one buffer reused) against libhyphen's
// hnj_hyphen_hyphenate2 with the French patterns, on the same words, side by
// side in every iteration: the counter "rapport" is libhyphen's time over ours.
void BM_SyllabifyAgainstLibhyphen(benchmark::State& state) {
    const QStringList& words = frenchWords();
    std::vector<std::string> utf8;
    std::size_t longest = 0;
    for (const QString& w : words) {
        utf8.push_back(w.toStdString());
        longest = std::max(longest, utf8.back().size());
    }
    HyphenDict* dict = hnj_hyphen_load("/usr/share/hyphen/hyph_fr.dic");
    if (!dict) {
        state.SkipWithError("/usr/share/hyphen/hyph_fr.dic illisible (paquet hyphen-fr)");
        return;
    }
    std::vector<char> hyphens(longest + 5);
    orvane::oracle::SyllableViews syllables;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        double t0 = threadSeconds();
        for (const QString& w : words) {
            orvane::oracle::Syllabify(syllables, w);
            benchmark::DoNotOptimize(syllables.items.data());
        }
        double t1 = threadSeconds();
        for (const std::string& w : utf8) {
            char** rep = nullptr;
            int* pos = nullptr;
            int* cut = nullptr;
            hnj_hyphen_hyphenate2(dict, w.data(), int(w.size()), hyphens.data(), nullptr, &rep,
                                  &pos, &cut);
            benchmark::DoNotOptimize(hyphens.data());
            if (rep) {
                for (std::size_t i = 0; i < w.size(); ++i)
                    std::free(rep[i]);
                std::free(rep);
                std::free(pos);
                std::free(cut);
            }
        }
        double t2 = threadSeconds();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    hnj_hyphen_free(dict);
    const double n = double(state.iterations());
    state.counters["syllabify_ms"] = ours / n * 1e3;
    state.counters["libhyphen_ms"] = theirs / n * 1e3;
    state.counters["rapport"] = ours > 0 ? theirs / ours : 0;
    state.SetItemsProcessed(state.iterations() * words.size());
}
BENCHMARK(BM_SyllabifyAgainstLibhyphen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

void BM_Syllabify(benchmark::State& state) {
    const QStringList& words = frenchWords();
    QStringList syllables;
    for (auto _ : state) {
        for (const QString& w : words) {
            orvane::oracle::Syllabify(syllables, w);
            benchmark::DoNotOptimize(syllables.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * words.size());
}
BENCHMARK(BM_Syllabify)->Unit(benchmark::kMillisecond);

// The cutting alone, as the markings use it (no string per syllable).
void BM_SyllableItems(benchmark::State& state) {
    const QStringList& words = frenchWords();
    std::vector<orvane::SyllableItem> items;
    for (auto _ : state) {
        for (const QString& w : words) {
            orvane::oracle::syllableItems(w, items);
            benchmark::DoNotOptimize(items.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * words.size());
}
BENCHMARK(BM_SyllableItems)->Unit(benchmark::kMillisecond);

// The plain cutter that the tests keep as their reference, for comparison.
void BM_SyllableItemsReference(benchmark::State& state) {
    const QStringList& words = frenchWords();
    std::vector<orvane::SyllableItem> items;
    for (auto _ : state) {
        for (const QString& w : words) {
            syllabify_reference::syllableItemsReference(w, items);
            benchmark::DoNotOptimize(items.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * words.size());
}
BENCHMARK(BM_SyllableItemsReference)->Unit(benchmark::kMillisecond);

void BM_Marking(benchmark::State& state) {
    const auto m = orvane::Marking(state.range(0));
    const int count = int(state.range(1));
    const QStringList& page = cachedPage(count);
    for (auto _ : state) {
        QStringList out = orvane::oracle::buildPage(m, page, QStringLiteral("ou"));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}

void markingArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"marquage", "mots"});
    for (int m = 0; m <= int(orvane::Marking::Sound); ++m)
        for (int words : {1000, 10000, 100000})
            b->Args({m, words});
}
BENCHMARK(BM_Marking)->Apply(markingArgs)->Unit(benchmark::kMillisecond);

// Pages written by bench/comparer.py (--pages=FOLDER), or written here.
QString g_pages;

// The kernel of the page markings: ORVANE_KERNEL's when set (as for the
// tool), the dispatcher's otherwise.
const orvane::kernels::Kernels& kernel() {
    static const orvane::kernels::Kernels& chosen = []() -> const orvane::kernels::Kernels& {
        const char* name = std::getenv("ORVANE_KERNEL");
        const auto k = orvane::kernels::named(name ? name : "");
        return k && orvane::kernels::available(*k) ? orvane::kernels::of(*k)
                                                   : orvane::kernels::dispatched();
    }();
    return chosen;
}

QString pageFile(int words) {
    const QString given = g_pages + QStringLiteral("/page%1.html").arg(words);
    if (!g_pages.isEmpty() && QFile::exists(given))
        return given;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page%1.html").arg(words));
    if (!QFile::exists(path))
        orvane::writeHtmlLines(path, testPage(words));
    return path;
}

// What "Orvane_Marquage page" does, in one process: the page file read line
// by line (twice: bounds, then marking), marked on its bytes and written out
// (to /dev/null, so that the disk does not count).
void BM_MarkFile(benchmark::State& state) {
    const auto m = orvane::Marking(state.range(0));
    const int count = int(state.range(1));
    const std::string path = QFile::encodeName(pageFile(count)).toStdString();
    const orvane::byteengine::Sound sound = orvane::byteengine::soundFromUtf8("ou");
    std::FILE* null = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        orvane::byteengine::FileLines source(path);
        const orvane::byteengine::PageBounds bounds = source.bounds();
        orvane::byteengine::ByteOutput output(null);
        orvane::byteengine::markPage(m, source, bounds, sound, output, kernel());
    }
    std::fclose(null);
    state.SetItemsProcessed(state.iterations() * count);
}

void fileArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"marquage", "mots"});
    for (int m = 0; m <= int(orvane::Marking::Sound); ++m)
        for (int words : {10000, 100000, 1000000})
            b->Args({m, words});
}
BENCHMARK(BM_MarkFile)->Apply(fileArgs)->Unit(benchmark::kMillisecond);

// One keystroke in the sound field: build, write, move, and the marker lines.
void BM_SoundKeystroke(benchmark::State& state) {
    QTemporaryDir dir;
    const QString cheminW = dir.path() + QLatin1Char('/');
    const QString pagePath = cheminW + QStringLiteral("Texte.html");
    const QStringList& page = cachedPage(1000);
    orvane::writeLines(pagePath, page);
    QStringList css(71);
    const QString sounds[2] = {QStringLiteral("o"), QStringLiteral("ou")};
    int k = 0;
    for (auto _ : state)
        orvane::applyMarking(cheminW, pagePath, page, orvane::Marking::Sound, css, false,
                             sounds[k++ % 2]);
}
BENCHMARK(BM_SoundKeystroke)->Unit(benchmark::kMicrosecond);

// The same keystroke through the text engine the editor marked with before
// the page engine (the tests' reference now): the same page written whole,
// the same file moves.
void BM_SoundKeystrokeReference(benchmark::State& state) {
    QTemporaryDir dir;
    const QString cheminW = dir.path() + QLatin1Char('/');
    const QString pagePath = cheminW + QStringLiteral("Texte.html");
    const QStringList& page = cachedPage(1000);
    orvane::writeLines(pagePath, page);
    const QString sounds[2] = {QStringLiteral("o"), QStringLiteral("ou")};
    int k = 0;
    for (auto _ : state) {
        orvane::oracle::writeMarkedPageOracle(cheminW + orvane::kWorkPageName,
                                              orvane::Marking::Sound, page, sounds[k++ % 2]);
        orvane::copyOver(pagePath, cheminW + orvane::kUndoPageName);
        orvane::moveOver(cheminW + orvane::kWorkPageName, pagePath);
    }
}
BENCHMARK(BM_SoundKeystrokeReference)->Unit(benchmark::kMicrosecond);

QString manyDashes() {
    return QStringLiteral("ab-").repeated(10000);
}

void BM_ReplaceOnePass(benchmark::State& state) {
    const QString line = manyDashes();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            orvane::oracle::AnsiReplaceStr(line, QStringLiteral("-"), QStringLiteral("#4")).size());
}
BENCHMARK(BM_ReplaceOnePass)->Unit(benchmark::kMicrosecond);

void BM_ReplaceRestartLoop(benchmark::State& state) {
    const QString line = manyDashes();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            replaceRestartLoop(line, QStringLiteral("-"), QStringLiteral("#4")).size());
}
BENCHMARK(BM_ReplaceRestartLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--ecrire-page") == 0) {
        orvane::writeHtmlLines(QString::fromLocal8Bit(argv[2]), testPage(std::atoi(argv[3])));
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--comme-editeur") == 0) {
        // What the editor writes for a marking of that page: its lines read
        // as the editor reads them, marked, written to the given file.
        orvane::Marking m;
        std::string sound;
        if (!orvane::byteengine::markingNamed(argv[2], m, sound))
            return 2;
        orvane::writeMarkedPage(QString::fromLocal8Bit(argv[4]), m,
                                orvane::readLines(QString::fromLocal8Bit(argv[3])),
                                QString::fromStdString(sound));
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pages=", 8) == 0) {
            g_pages = QString::fromLocal8Bit(argv[i] + 8);
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
