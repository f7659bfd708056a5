// What the processor can run: apart from the kernels' tables, so that the code
// page's kernels need nothing of the page engine.
#include "kernels/blocks.h"

namespace orvane::kernels {

bool processorHas(Kernel k) {
#if defined(ORVANE_KERNELS_X86)
    if (k == Kernel::Avx512)
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
#endif
    return true; // the plain kernel anywhere, SSE2 on every x86-64
}

} // namespace orvane::kernels
