// The one door to libespeak-ng: a synthesis on one thread and phoneme
// look-ups on another, at the same time, each as it is alone.
#include "phonetics/espeak.h"

#include <QStringList>
#include <QTest>
#include <atomic>
#include <cmath>
#include <latch>
#include <thread>

using namespace orvane::phonetics;

namespace {

const char* const kSpoken = "Le petit chat dort dehors, sur le tapis ; il rêve d'une souris grise.";
const char* const kLooked[] = {"chapeau", "éléphant", "ils attendent", "compris",
                               "oiseaux", "monsieur", "femme",         "aujourd'hui"};

// What one synthesis gives. espeak-ng varies its voice a little from one
// synthesis to the next: the same events, a few milliseconds apart.
struct Said {
    std::size_t samples = 0;
    std::vector<EspeakEvent> events;
    bool ok = false;

    bool near(const Said& o) const {
        if (!ok || !o.ok || events.size() != o.events.size() ||
            std::abs(double(samples) - double(o.samples)) > 0.02 * double(o.samples))
            return false;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const EspeakEvent &a = events[i], &b = o.events[i];
            if (a.kind != b.kind || a.textPosition != b.textPosition || a.name != b.name ||
                std::abs(a.ms - b.ms) > 20)
                return false;
        }
        return true;
    }
    bool has(EspeakEvent::Kind kind) const {
        for (const EspeakEvent& e : events)
            if (e.kind == kind)
                return true;
        return false;
    }
};

Said say(const char* text, EspeakInput kind) {
    Said out;
    out.ok = espeakSynthesise(
        text, kind, kEspeakRateNormal,
        [&out](const short* samples, int count, const std::vector<EspeakEvent>& events) {
            out.samples += samples ? std::size_t(count) : 0;
            out.events.insert(out.events.end(), events.begin(), events.end());
            return true;
        });
    return out;
}

} // namespace

class TestEspeakDoor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(espeakStart()); }

    // Words, phonemes and the end come with the audio; phoneme input is said.
    void synthesisGivesAudioAndEvents() {
        const Said text = say(kSpoken, EspeakInput::Text);
        QVERIFY(text.ok && text.samples > std::size_t(espeakSampleRate()));
        // The first word at once; the end alone, last, when the audio ends.
        QCOMPARE(int(text.events.front().kind), int(EspeakEvent::Kind::Word));
        QCOMPARE(text.events.front().textPosition, 1);
        QCOMPARE(text.events.front().ms, 0);
        QVERIFY(text.has(EspeakEvent::Kind::Phoneme));
        QCOMPARE(int(text.events.back().kind), int(EspeakEvent::Kind::End));
        QCOMPARE(qint64(text.events.back().ms), qint64(text.samples) * 1000 / espeakSampleRate());
        const Said sounds = say("Sapo", EspeakInput::Phonemes);
        QVERIFY(sounds.ok && sounds.samples > 0);
        QStringList names;
        for (const EspeakEvent& e : sounds.events)
            if (e.kind == EspeakEvent::Kind::Phoneme && e.name[0] != '_')
                names << QString::fromStdString(e.name);
        QCOMPARE(names, QStringList({"S", "a", "p", "o"}));
    }

    // A sink that answers false stops the synthesis, which is no failure.
    void sinkStopsTheSynthesis() {
        int calls = 0;
        QVERIFY(espeakSynthesise(
            kSpoken, EspeakInput::Text, kEspeakRateNormal,
            [&](const short*, int, const std::vector<EspeakEvent>&) { return ++calls < 2; }));
        QCOMPARE(calls, 2);
    }

    // One thread speaks while another looks phonemes up, many times over:
    // each gets what it gets alone.
    void synthesisAndLookUpsAtOnce() {
        const Said alone = say(kSpoken, EspeakInput::Text);
        std::vector<std::string> phonemes;
        for (const char* w : kLooked)
            phonemes.push_back(espeakPhonemes(w));
        QVERIFY(!phonemes.front().empty());

        constexpr int kSyntheses = 40;
        std::atomic<bool> speaking{true};
        std::atomic<int> lookUps{0}, wrongLookUps{0}, wrongSyntheses{0};
        std::latch ready(2);
        std::thread looker([&] {
            ready.arrive_and_wait();
            std::string out;
            for (size_t i = 0; speaking.load(); ++i) {
                const size_t k = i % std::size(kLooked);
                espeakPhonemes(kLooked[k], out);
                wrongLookUps += out == phonemes[k] ? 0 : 1;
                ++lookUps;
            }
        });
        ready.arrive_and_wait();
        for (int i = 0; i < kSyntheses; ++i) {
            wrongSyntheses += say(kSpoken, EspeakInput::Text).near(alone) ? 0 : 1;
            // The look-ups run between the syntheses as well as beside them.
            while (lookUps.load() < (i + 1) * 4)
                std::this_thread::yield();
        }
        speaking = false;
        looker.join();
        QCOMPARE(wrongSyntheses.load(), 0);
        QCOMPARE(wrongLookUps.load(), 0);
        QVERIFY(lookUps.load() >= kSyntheses * 4);
    }
};

QTEST_GUILESS_MAIN(TestEspeakDoor)
#include "tst_espeakdoor.moc"
