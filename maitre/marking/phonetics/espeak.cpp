/*
 * Wraps libespeak-ng: starts it once with a French voice, then turns a text into IPA clause by
 * clause. Asking for phonemes starts the library if needed, and a failed start gives an empty
 * string.
 */
#include "maitre/marking/phonetics/espeak.h"

#include "maitre/marking/phonetics/phonetics.h"

#include <espeak-ng/speak_lib.h>

namespace orvane::phonetics {

bool espeakStart() {
    // The result is kept, failure included: a start that failed is not tried again in this
    // process.
    static const bool ready = [] {
        // DONT_EXIT makes missing voice data come back as an error instead of ending the program.
        if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) < 0)
            return false;
        // The voice may be known under either name, so the second is tried when the first is
        // refused.
        return espeak_SetVoiceByName("fr") == EE_OK || espeak_SetVoiceByName("fr-fr") == EE_OK;
    }();
    return ready;
}

std::string espeakPhonemes(std::string_view text) {
    if (!espeakStart())
        return {};
    // The library reads up to a zero byte, which a string_view need not have; the copy must
    // outlive the loop because p points into it.
    const std::string input(text);
    const void* p = input.c_str();
    std::string out;
    while (p) {
        // Each call reads one clause and moves p past it; p becomes null at the end of the text,
        // which ends the loop.
        const char* phonemes = espeak_TextToPhonemes(&p, espeakCHARS_UTF8, espeakPHONEMES_IPA);
        if (!phonemes)
            break;
        if (!out.empty())
            out += ' ';
        out += phonemes;
    }
    return out;
}

std::string espeakIpa(std::string_view text) {
    return espeakPhonemes(text);
}

} // namespace orvane::phonetics
