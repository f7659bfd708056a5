#include "bench/syllablereference.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace reference {

namespace {

// The sounds of a syllable (IPA): its letters less the marks over them and
// the stress and length signs.
QList<QChar> soundsOf(const QString& ipa) {
    QList<QChar> out;
    for (QChar c : ipa)
        if (c.category() != QChar::Mark_NonSpacing && !QStringLiteral("ːˈˌ.‿").contains(c))
            out.append(c);
    return out;
}

bool isVowel(QChar c) {
    return QStringLiteral("aeiouyɛɔəøœɑ").contains(c);
}

// espeak-ng's French vowels start with one of these (a, A~, E, @, W~, Y...).
bool isVoiceVowel(const QString& name) {
    return !name.isEmpty() && QStringLiteral("aAeEiIoOuUyYW@&0").contains(name.at(0));
}

// The first sound of each syllable of one word in its phonemes: sound for
// sound when the counts agree, else from the vowels when they do.
QList<qint64> placeWord(const QList<orvane::speech::SpokenSyllable>& syllables,
                        const QList<Phoneme>& said) {
    QList<qint64> out(syllables.size(), -1);
    if (said.isEmpty())
        return out;
    QList<int> counts, onsets;
    int total = 0;
    for (const auto& s : syllables) {
        const QList<QChar> sounds = soundsOf(s.sounds);
        int onset = 0;
        while (onset < sounds.size() && !isVowel(sounds.at(onset)))
            ++onset;
        counts.append(int(sounds.size()));
        onsets.append(onset);
        total += int(sounds.size());
    }
    if (total == said.size()) {
        for (int k = 0, at = 0; k < syllables.size(); at += counts.at(k), ++k)
            out[k] = said.at(qMin(at, int(said.size()) - 1)).ms;
        return out;
    }
    QList<int> vowels;
    for (int i = 0; i < said.size(); ++i)
        if (isVoiceVowel(said.at(i).name))
            vowels.append(i);
    if (vowels.size() != syllables.size())
        return out;
    for (int k = 0; k < syllables.size(); ++k) {
        const int floor = k > 0 ? vowels.at(k - 1) + 1 : 0;
        out[k] = said.at(qMax(floor, vowels.at(k) - onsets.at(k))).ms;
    }
    return out;
}

} // namespace

bool synthesise(const QString& program, const QString& text, double speed, Synthesis* out,
                QString* error) {
    QTemporaryDir dir;
    QFile in(dir.filePath(QStringLiteral("texte.txt")));
    if (!in.open(QIODevice::WriteOnly) || in.write(text.toUtf8()) < 0)
        return false;
    in.close();
    QProcess p;
    p.start(program,
            {in.fileName(), dir.filePath(QStringLiteral("audio.pcm")), QString::number(speed)});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        *error = QStringLiteral("la synthèse de référence a échoué : ") +
                 QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 3 && f[0] == "W")
            out->events.append({f[1].toInt(), {QString(), f[2].toLongLong()}});
        else if (f.size() == 3 && f[0] == "P" && !f[1].startsWith('_'))
            out->events.append({0, {QString::fromLatin1(f[1]), f[2].toLongLong()}});
        else if (f.size() == 2 && f[0] == "R")
            out->rate = f[1].toInt();
    }
    QFile audio(dir.filePath(QStringLiteral("audio.pcm")));
    if (!audio.open(QIODevice::ReadOnly))
        return false;
    out->pcm = audio.readAll();
    return out->rate > 0;
}

QList<QList<qint64>> syllableStarts(const QString& text,
                                    const QList<orvane::speech::SpokenWord>& words,
                                    const Synthesis& synthesis) {
    // Character (code point) positions of the voice into UTF-16 offsets.
    QList<int> utf16Of;
    for (int i = 0; i < text.size(); ++i) {
        utf16Of.append(i);
        if (text.at(i).isHighSurrogate())
            ++i;
    }
    utf16Of.append(text.size());
    // Each phoneme goes to the word of the word event before it.
    QList<QList<Phoneme>> said(words.size());
    int w = -1;
    for (const Event& e : synthesis.events) {
        if (e.phoneme.name.isEmpty()) {
            const int cp = qBound(0, e.position - 1, int(utf16Of.size()) - 1);
            w = orvane::speech::wordAt(words, utf16Of.at(cp));
        } else if (w >= 0) {
            said[w].append(e.phoneme);
        }
    }
    QList<QList<qint64>> out;
    for (int i = 0; i < words.size(); ++i)
        out.append(placeWord(words.at(i).syllables, said.at(i)));
    return out;
}

} // namespace reference
