// The separate synthesis that the read-aloud measures hold the reader
// against: the same text, voice and pace through libespeak-ng, on its own.
// Prints each word event ("W position ms", position in characters from 1)
// and phoneme event ("P name ms"), and writes the audio (16-bit mono).
//   espeak_reference texte.txt audio.pcm vitesse
#include "lecteur/speech/espeakengine.h"
#include "phonetics/espeak.h"

#include <QFile>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace orvane::phonetics;
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s texte.txt audio.pcm vitesse\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray utf8 = in.readAll();
    FILE* audio = std::fopen(argv[2], "wb");
    const int rate = espeakSampleRate();
    if (!audio || rate <= 0) {
        std::fprintf(stderr, "espeak-ng ne démarre pas avec sa voix française\n");
        return 1;
    }
    const double speed = QString::fromLocal8Bit(argv[3]).toDouble();
    const bool spoken = espeakSynthesise(
        std::string_view(utf8.constData(), size_t(utf8.size())), EspeakInput::Text,
        orvane::speech::EspeakEngine::wordsPerMinute(speed),
        [audio](const short* samples, int count, const std::vector<EspeakEvent>& events) {
            for (const EspeakEvent& e : events) {
                if (e.kind == EspeakEvent::Kind::Word)
                    std::printf("W %d %d\n", e.textPosition, e.ms);
                else if (e.kind == EspeakEvent::Kind::Phoneme)
                    std::printf("P %s %d\n", e.name.c_str(), e.ms);
            }
            if (samples && count > 0)
                std::fwrite(samples, sizeof(short), size_t(count), audio);
            return true;
        });
    std::fclose(audio);
    std::printf("R %d\n", rate);
    return spoken ? 0 : 1;
}
