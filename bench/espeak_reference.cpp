// The separate synthesis that the read-aloud measures hold the reader
// against: the same text, voice and pace through libespeak-ng, on its own.
// Prints each word event ("W position ms", position in characters from 1)
// and phoneme event ("P name ms"), and writes the audio (16-bit mono).
//   espeak_reference texte.txt audio.pcm vitesse
#include "lecteur/speech/espeakengine.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <espeak-ng/speak_lib.h>

namespace {

FILE* g_audio = nullptr;

int onSynth(short* wav, int count, espeak_EVENT* events) {
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type == espeakEVENT_WORD)
            std::printf("W %d %d\n", e->text_position, e->audio_position);
        else if (e->type == espeakEVENT_PHONEME)
            std::printf("P %.8s %d\n", e->id.string, e->audio_position);
    }
    if (wav && count > 0)
        std::fwrite(wav, sizeof(short), size_t(count), g_audio);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s texte.txt audio.pcm vitesse\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray utf8 = in.readAll();
    g_audio = std::fopen(argv[2], "wb");
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr,
                          espeakINITIALIZE_DONT_EXIT | espeakINITIALIZE_PHONEME_EVENTS);
    if (!g_audio || rate <= 0 ||
        (espeak_SetVoiceByName("fr-fr") != EE_OK && espeak_SetVoiceByName("fr") != EE_OK)) {
        std::fprintf(stderr, "espeak-ng ne démarre pas avec sa voix française\n");
        return 1;
    }
    espeak_SetSynthCallback(onSynth);
    const double speed = QString::fromLocal8Bit(argv[3]).toDouble();
    espeak_SetParameter(espeakRATE, orvane::speech::EspeakEngine::wordsPerMinute(speed), 0);
    const espeak_ERROR result =
        espeak_Synth(utf8.constData(), size_t(utf8.size() + 1), 0, POS_CHARACTER, 0,
                     espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
    espeak_Synchronize();
    std::fclose(g_audio);
    std::printf("R %d\n", rate);
    return result == EE_OK ? 0 : 1;
}
