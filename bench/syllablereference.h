#pragma once
// Where each syllable's first sound starts in a separate synthesis of the
// same text (bench/espeak_reference.cpp): the voice's phoneme events, word
// by word, matched with the sounds of the cutter's syllables.

#include "lecteur/speech/speechengine.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace reference {

struct Phoneme {
    QString name;
    qint64 ms = 0;
};

// The voice's events in the order it gave them: a word event (`position`
// in characters from 1, no name) or a phoneme.
struct Event {
    int position = 0;
    Phoneme phoneme;
};

struct Synthesis {
    int rate = 0;
    QByteArray pcm;
    QList<Event> events;
};

// Runs `program` on `text`; false with a reason when it fails.
bool synthesise(const QString& program, const QString& text, double speed, Synthesis* out,
                QString* error);

// The first sound of each syllable of each word (ms from the audio's start;
// -1 where the voice's phonemes do not let it be placed). `words` are in
// `text` (UTF-16 ranges), the syllables those of the cutter.
QList<QList<qint64>> syllableStarts(const QString& text,
                                    const QList<orvane::speech::SpokenWord>& words,
                                    const Synthesis& synthesis);

} // namespace reference
