#include "phonetics/espeak.h"

#include "phonetics/phonetics.h"

#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <dlfcn.h>

namespace orvane::phonetics {

namespace {

// libespeak-ng is opened at the first word that needs it, not linked: the
// commands on the letter rules then start without its 30 libraries.
struct Library {
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetVoiceByName) setVoice = nullptr;
    decltype(&espeak_TextToPhonemes) textToPhonemes = nullptr;

    bool open() {
        void* handle = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "Orvane : la bibliothèque de synthèse vocale libespeak-ng est "
                                 "introuvable (paquet libespeak-ng1) ; les sons sont lus selon les "
                                 "seules règles des lettres.\n");
            return false;
        }
        initialize = reinterpret_cast<decltype(initialize)>(dlsym(handle, "espeak_Initialize"));
        setVoice = reinterpret_cast<decltype(setVoice)>(dlsym(handle, "espeak_SetVoiceByName"));
        textToPhonemes =
            reinterpret_cast<decltype(textToPhonemes)>(dlsym(handle, "espeak_TextToPhonemes"));
        if (initialize && setVoice && textToPhonemes)
            return true;
        std::fprintf(stderr, "Orvane : la bibliothèque libespeak-ng présente est incomplète ; les "
                             "sons sont lus selon les seules règles des lettres.\n");
        return false;
    }
};

Library library;

} // namespace

bool espeakStart() {
    static const bool ready = [] {
        if (!library.open())
            return false;
        if (library.initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) <
            0)
            return false;
        return library.setVoice("fr") == EE_OK || library.setVoice("fr-fr") == EE_OK;
    }();
    return ready;
}

void espeakPhonemes(std::string_view text, std::string& out) {
    out.clear();
    if (!espeakStart())
        return;
    // espeak-ng reads a NUL-terminated text: one buffer kept for every word.
    thread_local std::string input;
    input.assign(text);
    const void* p = input.c_str();
    while (p) {
        const char* phonemes = library.textToPhonemes(&p, espeakCHARS_UTF8, espeakPHONEMES_IPA);
        if (!phonemes)
            break;
        if (!out.empty())
            out += ' ';
        out += phonemes;
    }
}

std::string espeakPhonemes(std::string_view text) {
    std::string out;
    espeakPhonemes(text, out);
    return out;
}

std::string espeakIpa(std::string_view text) {
    return espeakPhonemes(text);
}

} // namespace orvane::phonetics
