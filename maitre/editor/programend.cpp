#include "programend.h"

#include <QCoreApplication>

namespace orvane {

namespace {
std::function<void()>& hook() {
    static std::function<void()> h;
    return h;
}
} // namespace

void endProgram() {
    if (hook())
        hook()();
    else
        QCoreApplication::quit();
}

void setEndProgramHook(std::function<void()> h) {
    hook() = std::move(h);
}

} // namespace orvane
