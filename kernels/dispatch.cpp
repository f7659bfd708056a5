/*
 * Finds a kernel's function table by its id, or picks the best one the processor can run. A table
 * counts as available only when it is built in and processorHas accepts its id. When that fails,
 * the portable table is given instead.
 */
#include "kernels/blocks.h"

namespace orvane::kernels {

const char* nameOf(Kernel k) {
    switch (k) {
    case Kernel::Portable:
        return "portable";
    case Kernel::Sse2:
        return "sse2";
    case Kernel::Avx512:
        return "avx512";
    }
    return "";
}

// The match is exact, case included: "SSE2" gives no value.
std::optional<Kernel> named(std::string_view name) {
    for (Kernel k : kAll)
        if (name == nameOf(k))
            return k;
    return std::nullopt;
}

namespace {

const Kernels* built(Kernel k) {
    switch (k) {
    case Kernel::Portable:
        return kPortableKernels;
#if defined(ORVANE_KERNELS_X86)
    case Kernel::Sse2:
        return kSse2Kernels;
    case Kernel::Avx512:
        return kAvx512Kernels;
#else
    case Kernel::Sse2:
    case Kernel::Avx512:
        return nullptr;
#endif
    }
    return nullptr;
}

} // namespace

bool available(Kernel k) {
    return built(k) != nullptr && processorHas(k);
}

const Kernels& of(Kernel k) {
    return available(k) ? *built(k) : *kPortableKernels;
}

const Kernels& dispatched() {
    // Chosen on the first call and kept; the list runs from the best down, so AVX-512 wins where
    // both are available.
    static const Kernels& best = []() -> const Kernels& {
        for (Kernel k : {Kernel::Avx512, Kernel::Sse2})
            if (available(k))
                return *built(k);
        return *kPortableKernels;
    }();
    return best;
}

} // namespace orvane::kernels
