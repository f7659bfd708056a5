#include "lecteur/speech/espeakengine.h"

#include "lecteur/speech/syllabletiming.h"

#include "phonetics/espeak.h"

namespace orvane::speech {

// A position between two words gives the next word, and one past the last word gives -1. With
// words at 0 (length 3) and 4 (length 5), position 3 gives word 1 and position 9 gives -1.
int wordAt(const QList<SpokenWord>& words, int pos) {
    // Words are in text order: the first one that does not end before pos.
    auto it = std::lower_bound(words.begin(), words.end(), pos,
                               [](const SpokenWord& w, int p) { return w.start + w.length <= p; });
    return it == words.end() ? -1 : int(it - words.begin());
}

namespace {

using orvane::phonetics::EspeakEvent;

struct Speaking {
    Speaking(const AudioSink* sink, const QList<SpokenWord>* words, const QList<int>* utf16Of)
        : sink(sink), words(words), utf16Of(utf16Of) {}
    const AudioSink* sink = nullptr;
    const QList<SpokenWord>* words = nullptr;
    const QList<int>* utf16Of = nullptr; // code point index -> UTF-16 offset
    qint64 samples = 0;                  // samples delivered so far
    int lastWord = -1;
    qint64 lastMs = 0;
    bool stopped = false;
    // The words since the last word event of the voice, and its phonemes:
    // their syllables are timed once the next word starts.
    int groupFirst = 0;
    QList<qint64> groupMs;
    QList<PhonemeMark> phonemes;
};

// The voice's words and ours part at hyphens, apostrophes and numbers: a
// group whose vowels do not match its syllables stays open for a few words.
constexpr int kLongestGroup = 4;

// Times the syllables of the words said since the group opened; false when
// the group stays open.
bool closeGroup(Speaking* s, qint64 to, bool last, QList<SyllableEvent>& out) {
    if (s->lastWord < s->groupFirst) {
        s->groupMs.clear();
        s->phonemes.clear();
        return true;
    }
    if (!last && s->lastWord - s->groupFirst + 1 < kLongestGroup &&
        !alignSyllables(*s->words, s->groupFirst, s->lastWord, s->groupMs, to, s->phonemes, out))
        return false;
    if (last || s->lastWord - s->groupFirst + 1 >= kLongestGroup)
        out += timeSyllables(*s->words, s->groupFirst, s->lastWord, s->groupMs, to, s->phonemes);
    s->groupMs.clear();
    s->phonemes.clear();
    return true;
}

// A word event of the voice: the words it skipped get shared times, and the
// syllables of the group before are timed.
void reachWord(Speaking* s, const EspeakEvent& e, QList<WordEvent>& found,
               QList<SyllableEvent>& syllables) {
    // text_position counts characters from 1.
    const int cp = qBound(0, e.textPosition - 1, int(s->utf16Of->size()) - 1);
    const int word = wordAt(*s->words, s->utf16Of->value(cp));
    if (word < 0 || word <= s->lastWord)
        return;
    // espeak-ng says nothing for some words (after an apostrophe or a
    // hyphen, in numbers): they get times shared out between their neighbours.
    const qint64 ms = qMax<qint64>(e.ms, s->lastMs);
    const int gap = word - s->lastWord;
    for (int k = s->lastWord + 1; k < word; ++k) {
        found.append(
            {k, s->lastWord < 0 ? ms : s->lastMs + (ms - s->lastMs) * (k - s->lastWord) / gap});
        s->groupMs.append(found.last().ms);
    }
    // The words the voice did not announce belong to the group before.
    s->lastWord = word - 1;
    if (closeGroup(s, ms, false, syllables))
        s->groupFirst = word;
    s->groupMs.append(ms);
    s->lastWord = word;
    s->lastMs = ms;
    found.append({word, ms});
}

bool onSynth(Speaking* s, const short* wav, int count, const std::vector<EspeakEvent>& events) {
    QList<WordEvent> found;
    QList<SyllableEvent> syllables;
    for (const EspeakEvent& e : events) {
        if (e.kind == EspeakEvent::Kind::Phoneme) {
            if (e.name.rfind('_', 0) != 0) // pauses
                s->phonemes.append({QString::fromStdString(e.name), e.ms});
        } else if (e.kind == EspeakEvent::Kind::Word) {
            reachWord(s, e, found, syllables);
        }
    }
    QByteArray pcm;
    if (wav && count > 0)
        pcm = QByteArray(reinterpret_cast<const char*>(wav), count * int(sizeof(short)));
    s->samples += count;
    if (!pcm.isEmpty() || !found.isEmpty() || !syllables.isEmpty()) {
        if (!(*s->sink)(pcm, found, syllables)) {
            s->stopped = true;
            return false;
        }
    }
    return true;
}

// Our sounds and espeak-ng's French phoneme names; a nasal vowel is its
// vowel and the combining tilde.
struct PhonemeName {
    const char16_t* ipa;
    const char* name;
};
constexpr PhonemeName kPhonemeNames[] = {
    {u"ɛ̃", "E~"}, {u"ɑ̃", "A~"}, {u"ɔ̃", "O~"}, {u"œ̃", "W~"}, {u"ã", "A~"}, {u"õ", "O~"}, {u"a", "a"},
    {u"ɑ", "a"},  {u"e", "e"},  {u"ɛ", "E"},  {u"i", "i"},  {u"o", "o"},  {u"ɔ", "O"},  {u"u", "u"},
    {u"y", "y"},  {u"ə", "@"},  {u"ø", "Y"},  {u"œ", "W"},  {u"p", "p"},  {u"b", "b"},  {u"t", "t"},
    {u"d", "d"},  {u"k", "k"},  {u"g", "g"},  {u"ɡ", "g"},  {u"f", "f"},  {u"v", "v"},  {u"s", "s"},
    {u"z", "z"},  {u"ʃ", "S"},  {u"ʒ", "Z"},  {u"m", "m"},  {u"n", "n"},  {u"ɲ", "n^"}, {u"ŋ", "N"},
    {u"l", "l"},  {u"ʁ", "r"},  {u"r", "r"},  {u"R", "r"},  {u"j", "j"},  {u"w", "w"},  {u"ɥ", "y"},
    {u"x", "x"},
};

// Silence of `ms` at `rate`, as 16-bit samples.
QByteArray silence(qint64 ms, int rate) {
    return QByteArray(int(ms * rate / 1000) * int(sizeof(short)), '\0');
}

} // namespace

QString EspeakEngine::phonemeNames(const QString& ipa) {
    QString out;
    for (int i = 0; i < ipa.size();) {
        int taken = 1;
        for (const PhonemeName& p : kPhonemeNames) {
            const QStringView sound(p.ipa);
            if (QStringView(ipa).mid(i).startsWith(sound)) {
                out += QLatin1String(p.name);
                taken = int(sound.size());
                break;
            }
        }
        i += taken;
    }
    return out;
}

bool EspeakEngine::speakSounds(const QList<SoundPiece>& pieces, double speed,
                               const AudioSink& sink) {
    if (m_rate <= 0)
        return false;
    // No words of ours in phoneme input: the events are the pieces' own.
    const QList<SpokenWord> none;
    const QList<int> noPositions{0};
    Speaking s(&sink, &none, &noPositions);
    const auto said = [&s](const short* wav, int count, const std::vector<EspeakEvent>& events) {
        return onSynth(&s, wav, count, events);
    };
    bool ok = true;
    int lastWord = -1;
    for (const SoundPiece& piece : pieces) {
        const qint64 ms = s.samples * 1000 / m_rate;
        QList<WordEvent> word;
        QList<SyllableEvent> syllable;
        if (piece.word != lastWord)
            word.append({piece.word, ms});
        if (piece.syllable >= 0 || piece.word == lastWord)
            syllable.append({piece.word, piece.syllable, ms});
        lastWord = piece.word;
        if (!sink(QByteArray(), word, syllable)) {
            s.stopped = true;
            break;
        }
        ok = orvane::phonetics::espeakSynthesise(phonemeNames(piece.sounds).toStdString(),
                                                 orvane::phonetics::EspeakInput::Phonemes,
                                                 wordsPerMinute(speed), said);
        if (!ok || s.stopped)
            break;
        const QByteArray pause = silence(piece.pauseMs, m_rate);
        s.samples += pause.size() / qint64(sizeof(short));
        if (!pause.isEmpty() && !sink(pause, {}, {})) {
            s.stopped = true;
            break;
        }
    }
    return ok || s.stopped;
}

EspeakEngine::~EspeakEngine() = default;

int EspeakEngine::wordsPerMinute(double speed) {
    using namespace orvane::phonetics;
    const double wpm = kEspeakRateNormal * qBound(0.5, speed, 1.5);
    return qBound(kEspeakRateMinimum, int(wpm + 0.5), kEspeakRateMaximum);
}

bool EspeakEngine::start(QString* error) {
    using orvane::phonetics::EspeakStatus;
    const EspeakStatus status = orvane::phonetics::espeakStatus();
    if (status != EspeakStatus::Ready && error) {
        *error = status == EspeakStatus::NoLibrary
                     ? QStringLiteral("La voix de synthèse ne démarre pas : la bibliothèque "
                                      "libespeak-ng est introuvable (paquet libespeak-ng1).")
                 : status == EspeakStatus::NoData
                     ? QStringLiteral("La voix de synthèse ne démarre pas : les données "
                                      "d'espeak-ng (paquet espeak-ng-data) sont introuvables.")
                     : QStringLiteral("La voix française d'espeak-ng est introuvable (paquet "
                                      "espeak-ng-data).");
    }
    m_rate = status == EspeakStatus::Ready ? orvane::phonetics::espeakSampleRate() : 0;
    return m_rate > 0;
}

bool EspeakEngine::speak(const QString& text, const QList<SpokenWord>& words, double speed,
                         const AudioSink& sink) {
    if (m_rate <= 0)
        return false;
    // espeak-ng counts positions in characters; the words are placed in UTF-16.
    QList<int> utf16Of;
    utf16Of.reserve(text.size() + 1);
    for (int i = 0; i < text.size(); ++i) {
        utf16Of.append(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ++i;
    }
    utf16Of.append(text.size());
    Speaking s(&sink, &words, &utf16Of);
    const bool ok = orvane::phonetics::espeakSynthesise(
        text.toStdString(), orvane::phonetics::EspeakInput::Text, wordsPerMinute(speed),
        [&s](const short* wav, int count, const std::vector<EspeakEvent>& events) {
            return onSynth(&s, wav, count, events);
        });
    // The last words' syllables, timed up to the end of the audio.
    QList<SyllableEvent> last;
    closeGroup(&s, s.samples * 1000 / m_rate, true, last);
    if (!s.stopped && !last.isEmpty() && !sink(QByteArray(), {}, last))
        s.stopped = true;
    return ok || s.stopped;
}

} // namespace orvane::speech
