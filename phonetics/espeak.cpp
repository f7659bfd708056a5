/*
 * Opens libespeak-ng at run time and puts its phoneme look-up and its speech synthesis behind a
 * few functions. Each of them first goes through espeakStatus(), whose static runs startOnce() a
 * single time: open the library, initialise it, install the callback, choose the French voice.
 * Look-ups and syntheses then take g_lock, because espeak-ng's state and g_current are shared by
 * the whole process. While a synthesis runs, espeak-ng calls onSynth, which finds the caller's
 * sink through g_current and hands it audio and events buffer by buffer.
 */
#include "phonetics/espeak.h"

#include "phonetics/phonetics.h"

#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace orvane::phonetics {

// The header states these figures without including espeak-ng's own; if the two ever differ, the
// build stops here.
static_assert(kEspeakRateMinimum == espeakRATE_MINIMUM && kEspeakRateNormal == espeakRATE_NORMAL &&
              kEspeakRateMaximum == espeakRATE_MAXIMUM);

namespace {

// libespeak-ng is opened at the first word that needs it, not linked: the
// commands on the letter rules then start without its 30 libraries.
struct Library {
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetVoiceByName) setVoice = nullptr;
    decltype(&espeak_TextToPhonemes) textToPhonemes = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_SetParameter) setParameter = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
    decltype(&espeak_Synchronize) synchronize = nullptr;

    // dlsym checks the name alone; the signature comes from the header through decltype. A symbol
    // that is absent leaves f null, which open() tests.
    template <typename F> void find(void* handle, F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(handle, name));
    }

    bool open() {
        // RTLD_NOW resolves every symbol here, so a broken dependency fails at opening and not in
        // the middle of a call. The handle is never closed, which keeps the pointers valid.
        void* handle = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "Orvane : la bibliothèque de synthèse vocale libespeak-ng est "
                                 "introuvable (paquet libespeak-ng1) ; les sons sont lus selon les "
                                 "seules règles des lettres.\n");
            return false;
        }
        find(handle, initialize, "espeak_Initialize");
        find(handle, setVoice, "espeak_SetVoiceByName");
        find(handle, textToPhonemes, "espeak_TextToPhonemes");
        find(handle, setSynthCallback, "espeak_SetSynthCallback");
        find(handle, setParameter, "espeak_SetParameter");
        find(handle, synth, "espeak_Synth");
        find(handle, synchronize, "espeak_Synchronize");
        // One missing function refuses the whole library, since the callers use these pointers
        // without testing them.
        if (initialize && setVoice && textToPhonemes && setSynthCallback && setParameter && synth &&
            synchronize)
            return true;
        std::fprintf(stderr, "Orvane : la bibliothèque libespeak-ng présente est incomplète ; les "
                             "sons sont lus selon les seules règles des lettres.\n");
        return false;
    }
};

Library library;
// Held for every call into libespeak-ng once it has started.
std::mutex g_lock;
int g_rate = 0;

// The synthesis under way (under g_lock): its sink and the events of a buffer.
struct Synthesis {
    const EspeakSink* sink = nullptr;
    std::vector<EspeakEvent> events;
    long long samples = 0;
    bool stopped = false;
};
Synthesis* g_current = nullptr;

// Runs inside library.synth, while espeakSynthesise holds g_lock. A return of 1 asks espeak-ng to
// abort, 0 to go on.
int onSynth(short* wav, int count, espeak_EVENT* events) {
    Synthesis* s = g_current;
    if (!s || s->stopped)
        return 1;
    s->events.clear();
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        EspeakEvent out;
        out.textPosition = e->text_position;
        out.ms = e->audio_position;
        if (e->type == espeakEVENT_WORD) {
            out.kind = EspeakEvent::Kind::Word;
        } else if (e->type == espeakEVENT_PHONEME) {
            out.kind = EspeakEvent::Kind::Phoneme;
            // The name sits in a field of fixed size, with no terminator when it fills it, so the
            // length is bounded.
            out.name.assign(e->id.string, strnlen(e->id.string, sizeof e->id.string));
        } else {
            continue;
        }
        s->events.push_back(std::move(out));
    }
    if (wav && count > 0)
        s->samples += count;
    // A call without audio still reaches the sink if it carries events; the sink then gets a null
    // pointer and a count of 0.
    if ((wav && count > 0) || !s->events.empty()) {
        if (!(*s->sink)(wav, wav ? count : 0, s->events)) {
            s->stopped = true;
            return 1;
        }
    }
    return 0;
}

EspeakStatus startOnce() {
    if (!library.open())
        return EspeakStatus::NoLibrary;
    // Synchronous output through our callback, 100 ms buffers, with the
    // phonemes' events for the reader's syllables.
    const int rate =
        library.initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr,
                           espeakINITIALIZE_DONT_EXIT | espeakINITIALIZE_PHONEME_EVENTS);
    // A positive answer is the sample rate in hertz; an error is negative.
    if (rate <= 0)
        return EspeakStatus::NoData;
    library.setSynthCallback(onSynth);
    if (library.setVoice("fr") != EE_OK && library.setVoice("fr-fr") != EE_OK)
        return EspeakStatus::NoVoice;
    g_rate = rate;
    return EspeakStatus::Ready;
}

} // namespace

EspeakStatus espeakStatus() {
    // Threads that arrive during the first call wait for its result, and a failure is kept like a
    // success. The lambda takes g_lock, which is not recursive, so callers must start the library
    // before they lock.
    static const EspeakStatus status = [] {
        const std::lock_guard<std::mutex> lock(g_lock);
        return startOnce();
    }();
    return status;
}

bool espeakStart() {
    return espeakStatus() == EspeakStatus::Ready;
}

int espeakSampleRate() {
    return espeakStart() ? g_rate : 0;
}

void espeakPhonemes(std::string_view text, std::string& out) {
    out.clear();
    if (!espeakStart())
        return;
    // espeak-ng reads a NUL-terminated text: one buffer kept for every word.
    thread_local std::string input;
    input.assign(text);
    const void* p = input.c_str();
    const std::lock_guard<std::mutex> lock(g_lock);
    // Each call reads one clause and moves p past it, then sets it to null at the end of the text.
    // The clauses are joined by a space.
    while (p) {
        // Its answer lives in espeak-ng's own buffer: copied before the lock goes.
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

bool espeakSynthesise(std::string_view input, EspeakInput kind, int wordsPerMinute,
                      const EspeakSink& sink) {
    if (!espeakStart())
        return false;
    std::string text;
    // Double brackets mark phoneme names for espeak-ng: « Sapo » is sent as « [[Sapo]] ».
    if (kind == EspeakInput::Phonemes)
        text.append("[[").append(input).append("]]");
    else
        text.assign(input);
    const unsigned flags =
        espeakCHARS_UTF8 | (kind == EspeakInput::Phonemes ? espeakPHONEMES : espeakENDPAUSE);
    const std::lock_guard<std::mutex> lock(g_lock);
    Synthesis s;
    s.sink = &sink;
    g_current = &s;
    library.setParameter(espeakRATE, wordsPerMinute, 0);
    const espeak_ERROR result =
        library.synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
    library.synchronize();
    // Cleared before s goes out of scope, or a later callback would follow a dangling pointer.
    g_current = nullptr;
    // espeak-ng's synchronous output tells no end of its own.
    if (result == EE_OK && !s.stopped) {
        EspeakEvent end;
        end.kind = EspeakEvent::Kind::End;
        // 44100 samples at 22050 Hz give 2000 ms. The product is taken in long long: in 32 bits it
        // would overflow after about 97 seconds at that rate.
        end.ms = int(s.samples * 1000 / g_rate);
        s.events.assign(1, end);
        sink(nullptr, 0, s.events);
    }
    return result == EE_OK || s.stopped;
}

} // namespace orvane::phonetics
