/*
 * Holds three replaceable callbacks, one each for ending the program, opening the registry and
 * opening the handout dialog, so that windows can ask for these without knowing who does them.
 * Each sits in a function-local static, built at its first use, so a setter works however early it
 * is called. With no callback set, the openers do nothing and the ending falls back to Qt's quit.
 */
#include "maitre/editor/programend.h"

#include <QCoreApplication>

namespace orvane {

namespace {
std::function<void()>& hook() {
    static std::function<void()> h;
    return h;
}
std::function<QWidget*(QWidget*)>& registryOpener() {
    static std::function<QWidget*(QWidget*)> opener;
    return opener;
}
std::function<void(QWidget*, const PupilContext&)>& handoutOpener() {
    static std::function<void(QWidget*, const PupilContext&)> opener;
    return opener;
}
} // namespace

void endProgram() {
    // Quitting closes the windows, and closing the editor ends the program:
    // the inner call has nothing left to do.
    static bool ending = false;
    if (ending)
        return;
    ending = true;
    if (hook())
        hook()();
    else
        QCoreApplication::quit();
    // Cleared so that a later call works again, as when a hook simply returned.
    ending = false;
}

void setEndProgramHook(std::function<void()> h) {
    hook() = std::move(h);
}

} // namespace orvane

namespace orvane {

void setRegistryOpener(std::function<QWidget*(QWidget* owner)> opener) {
    registryOpener() = std::move(opener);
}

QWidget* openRegistry(QWidget* owner) {
    return registryOpener() ? registryOpener()(owner) : nullptr;
}

} // namespace orvane

namespace orvane {

void setHandoutOpener(std::function<void(QWidget* editor, const PupilContext& pupil)> opener) {
    handoutOpener() = std::move(opener);
}

void openHandout(QWidget* editor, const PupilContext& pupil) {
    if (handoutOpener())
        handoutOpener()(editor, pupil);
}

} // namespace orvane
