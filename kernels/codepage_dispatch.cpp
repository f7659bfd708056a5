// The door of the code page's kernels: the one asked for, or the best the
// processor has.
#include "kernels/codepage.h"

namespace orvane::kernels {

namespace {

const CodePageKernels* builtCodePage(Kernel k) {
#if defined(ORVANE_KERNELS_X86)
    if (k == Kernel::Sse2)
        return kSse2CodePage;
    if (k == Kernel::Avx512)
        return kAvx512CodePage;
#endif
    return k == Kernel::Portable ? kPortableCodePage : nullptr;
}

} // namespace

const CodePageKernels& codePageOf(Kernel k) {
    const CodePageKernels* built = builtCodePage(k);
    return built && processorHas(k) ? *built : *kPortableCodePage;
}

const CodePageKernels& codePageDispatched() {
    // The dispatcher's order, without its tables.
    static const CodePageKernels& best = []() -> const CodePageKernels& {
        for (Kernel k : {Kernel::Avx512, Kernel::Sse2})
            if (builtCodePage(k) && processorHas(k))
                return *builtCodePage(k);
        return *kPortableCodePage;
    }();
    return best;
}

} // namespace orvane::kernels
