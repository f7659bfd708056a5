// The code page's kernels side by side in one run, on a French text (an
// accented letter every few words) and on marked-up lines (ASCII only):
// encoding to Windows-1252 and decoding back, 14 MB and 10 MB a round. Each
// kernel of the processor is measured; "dispatched" is what the programs use.
#include "common/codepage.h"
#include "common/textfile.h"
#include "kernels/kernels.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace {

namespace k = orvane::kernels;

const QString& sample(bool french) {
    static const QString text =
        QString::fromUtf8(
            "<p>Le petit chat était là, près de l'école. « Où es-tu ? » dit-il.</p>\n")
            .repeated(200000);
    static const QString markup =
        QStringLiteral("<span class=\"syl\" style=\"color:#FF0000\">cho</span>").repeated(200000);
    return french ? text : markup;
}

void encode(benchmark::State& state, const k::CodePageKernels* kernel, bool french) {
    const QString& text = sample(french);
    QByteArray out(text.size(), Qt::Uninitialized);
    for (auto _ : state)
        benchmark::DoNotOptimize(orvane::encodeAnsiTo(text, out.data(), false, *kernel));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void decode(benchmark::State& state, const k::CodePageKernels* kernel, bool french) {
    const QByteArray bytes = orvane::encodeAnsi(sample(french));
    QString out(bytes.size(), Qt::Uninitialized);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            orvane::decodeAnsiTo(bytes, reinterpret_cast<char16_t*>(out.data()), *kernel));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<const k::CodePageKernels*> kernels{&k::codePageDispatched()};
    for (k::Kernel id : k::kAll)
        if (k::codePageOf(id).id == id)
            kernels.push_back(&k::codePageOf(id));
    for (std::size_t i = 0; i < kernels.size(); ++i) {
        const k::CodePageKernels* kernel = kernels[i];
        const std::string name = i == 0 ? "dispatched" : kernel->name;
        for (bool french : {true, false}) {
            const std::string what = french ? "/french" : "/markup";
            benchmark::RegisterBenchmark(("BM_Encode/" + name + what).c_str(), encode, kernel,
                                         french);
            benchmark::RegisterBenchmark(("BM_Decode/" + name + what).c_str(), decode, kernel,
                                         french);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
