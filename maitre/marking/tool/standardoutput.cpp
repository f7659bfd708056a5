/*
 * Output goes through stdio, so bytes reported as written may still wait in its buffer until a
 * flush.
 */
#include "maitre/marking/tool/standardoutput.h"

#include <cstdio>

namespace orvane::markingtool {

bool writeOut(const char* data, std::size_t size) {
    return std::fwrite(data, 1, size, stdout) == size;
}

int writeFailed() {
    std::fputs("Impossible d'écrire sur la sortie standard (disque plein ou accès refusé).\n",
               stderr);
    return 1;
}

} // namespace orvane::markingtool
