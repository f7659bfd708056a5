// « Donner ce texte à… » for 5 pupils, from the click on « Donner » until
// the last page is laid out (before any publication): a text of 1,000
// words of everyday French, laid out with syllable dashes for the pupil who
// gives it, given to two pupils with « Sons en couleurs » ([o], [ɑ̃], [wa],
// silent letters, liaisons), two with syllables in colour by pronunciation
// and one with sentences in colour. Paired in each round with the floor:
// the same five pages saved as the import saves a text, without layout.
// Needs no Google Benchmark.
//
//   bench_handout [ROUNDS]
// prints the median in milliseconds of ours, of the floor, and their ratio.
#include "bench/benchfigures.h"
#include "bench/editorbench.h"
#include "common/textfile.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/pagemarkings.h"
#include "maitre/handout/handout.h"
#include "maitre/import/importfiles.h"
#include "maitre/marking/markingcycle.h"
#include "maitre/marking/soundmarking.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <array>

using namespace orvane;

namespace {

struct Recipient {
    const char* identity;
    QString kept;
    MarkingModes modes;
    bool sounds;
};

// A class in `root`: the giving pupil's text laid out, five pupils to give it to.
QStringList writeClass(const QString& root, QString& source, QString& page) {
    const QString reserve = QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/");
    QDir().mkpath(root + "/reserve/Cartes");
    for (const QString& name : {kHeadName, kFootName, kBackgroundName, kStyleSheetName})
        QFile::copy(reserve + name, root + "/reserve/" + name);
    for (int i = 0; i < 12; ++i) {
        QImage card(20, 20, QImage::Format_RGB32);
        card.fill(QColor::fromHsv(i * 30, 200, 200));
        card.save(root + QStringLiteral("/reserve/Cartes/carte%1.jpg").arg(i, 2, 10, QChar('0')));
    }
    const QString pupils = root + "/V_E_C/lecteurs/";
    soundcolours::Choice sounds;
    std::string error;
    const std::array<const char*, 3> args{"--sons=o,ɑ̃,wa", "--muettes", "--liaisons"};
    soundcolours::choiceFromArguments(args, sounds, error);
    const Recipient recipients[] = {
        {"A_Anne_M", kRestoreSoundColours, 0, true},
        {"B_Paul_M", kRestoreSoundColours, 0, true},
        {"C_Zoe_M", kRestoreSyllables, kByPronunciation, false},
        {"D_Jules_M", kRestoreSyllables, kByPronunciation | kOralSyllables, false},
        {"E_Lou_M", kRestorePhrases, 0, false},
    };
    QStringList ids;
    for (const Recipient& r : recipients) {
        const QString f = pupils + r.identity + "/";
        QDir().mkpath(f);
        copyMissingTemplates(f, root + "/reserve/");
        QStringList css = loadCss(f);
        setCssLine(css, kLineRestoreMarking, r.kept);
        SauveCSS(f, css);
        writePupilChoices(f, {r.sounds ? sounds : soundcolours::Choice{}, r.modes});
        ids << r.identity;
    }
    source = pupils + "S_Lea_M/";
    QDir().mkpath(source);
    QStringList text;
    for (int words = 0, i = 0; words < 1000; ++i) {
        text << QString::fromUtf8(kBenchStory[i % std::size(kBenchStory)]);
        words += int(text.last().split(u' ').size());
    }
    page = source + "Le renard.html";
    saveTextFiles({source, root + "/reserve/Cartes/carte00.jpg", root + "/reserve/Cartes/",
                   titleNames(page), text});
    QStringList css = loadCss(source);
    applyMarking(source, page, readPageLines(page), Marking::SyllableDashes, css);
    SauveCSS(source, css);
    return ids;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = countArgument(argc, argv);
    std::vector<double> ours, floor, ratios;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        QString source, page;
        const QStringList ids = writeClass(dir.path(), source, page);
        const QString cards = dir.path() + "/reserve/Cartes/";
        QElapsedTimer clock;
        clock.start();
        const GivenText text = textBeforeMarking(source, page);
        const QList<HandoutPupil> pupils =
            handoutPupils(pupilsFolderOf(source), ids, QString(), cards);
        pupilsWithTitle(pupils, text.pageName);
        const QStringList pages = giveText(text, pupils, cards);
        ours.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Every page as its profile asks, or the figure means nothing.
        const auto marks = [](const QString& p) {
            return pageMarkings(readPageLines(p), readLines(p.chopped(5) + ".txt"));
        };
        const PageMarkings a = marks(pages[0]), c = marks(pages[2]), e = marks(pages[4]);
        if (!a.soundColours || !c.syllableColours || !e.sentenceColours || a.syllableDashes) {
            std::fputs("bench_handout : les pages ne sont pas marquées comme demandé\n", stderr);
            return 1;
        }

        const QStringList lines = readLines(source + "Le renard.txt");
        clock.start();
        for (const QString& id : ids) {
            const QString f = pupilsFolderOf(source) + id + "/";
            const QString card = nextUnusedCard(f, stockCards(cards), {});
            saveTextFiles({f, card, cards, titleNames(f + "Le loup.html"), lines});
        }
        floor.push_back(double(clock.nsecsElapsed()) / 1e6);
        ratios.push_back(ours.back() / floor.back());
    }
    std::printf("donner a 5 eleves : %.1f ms (mediane de %d), plancher (5 enregistrements sans "
                "mise en page) : %.1f ms, rapport : %.1f\n",
                benchMedian(ours), rounds, benchMedian(floor), benchMedian(ratios));
    return 0;
}
