#pragma once
// The kernels a marking test runs its cases on: every one the processor has,
// or only the one ORVANE_KERNEL names. The others are said, once, as skipped.

#include "kernels/kernels.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <vector>

inline std::vector<const orvane::kernels::Kernels*> kernelsUnderTest() {
    namespace k = orvane::kernels;
    const QByteArray forced = qgetenv("ORVANE_KERNEL");
    std::vector<const k::Kernels*> kernels;
    static bool said = false;
    for (k::Kernel kernel : k::kAll) {
        const bool wanted = forced.isEmpty() || forced == k::nameOf(kernel);
        if (wanted && k::available(kernel)) {
            kernels.push_back(&k::of(kernel));
            continue;
        }
        if (!said)
            qInfo("kernel %s skipped: %s", k::nameOf(kernel),
                  wanted ? "the processor lacks it" : "ORVANE_KERNEL names another");
    }
    said = true;
    if (kernels.empty())
        qFatal("ORVANE_KERNEL=%s: no such kernel on this processor", forced.constData());
    return kernels;
}
