// « Tout publier » of a class of 25 pupils with 10 texts each, 2 texts
// changed per pupil, against the local web space, paired with the same
// changes published pupil by pupil (each one's own publication), in rounds
// that alternate the order. Needs no Google Benchmark.
//
//   bench_publishall [ROUNDS]
// prints, for each way, the median seconds of a round, the files sent and
// the logins of the last round.
#include "bench/benchfigures.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/classview/publishall.h"
#include "maitre/publication/publication.h"
#include "tests/publication/publicationfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvane;

namespace {

// Each round rewrites 2 of the 10 texts of each of the 25 pupils, so 50 pages change whichever way
// publishes them. kChanged has to stay within kTexts, or changeTexts would write pages that the
// contents page doesn't link.
constexpr int kPupils = 25, kTexts = 10, kChanged = 2;

// Pads the number to two digits: 0 gives Eleve00_Prenom_m and 24 gives Eleve24_Prenom_m. The same
// name serves for the local folder and for the one on the web space.
QString pupilName(int i) {
    return QStringLiteral("Eleve%1_Prenom_m").arg(i, 2, 10, QLatin1Char('0'));
}

// Writes 22 files a pupil: a .html and a .txt for each of the 10 texts, the style sheet, and the
// contents page whose links are gathered in toc along the way.
void writeClass(const ClassContext& c) {
    for (const QString& p : c.pupils) {
        const QString folder = c.pupilsFolder + p + "/";
        QStringList toc{"<link href=\"style.css\" rel=\"stylesheet\">"};
        for (int t = 0; t < kTexts; ++t) {
            const QString title = QStringLiteral("Texte %1").arg(t);
            QByteArray body;
            for (int l = 0; l < 40; ++l)
                body += "<p>Le petit loup marche longtemps sur le chemin.</p>\r\n";
            fixture::writeFile(folder + title + ".html", body);
            fixture::writeFile(folder + title + ".txt", "Le petit loup.");
            toc << "<a href=\"" + title + ".html\">" + title + "</a><br>";
        }
        fixture::writeFile(folder + "style.css", "body { }");
        writeLines(folder + "_Tablematieres.html", toc);
    }
}

// The round number goes into the page, so its contents differ from the round before and there is
// something new to publish. The .txt files, the style sheet and the contents page stay as they
// were.
void changeTexts(const ClassContext& c, int round) {
    for (const QString& p : c.pupils)
        for (int t = 0; t < kChanged; ++t)
            fixture::writeFile(c.pupilsFolder + p + QStringLiteral("/Texte %1.html").arg(t),
                               QStringLiteral("<p>Version %1</p>").arg(round).toLatin1());
}

struct Count {
    int files = 0, logins = 0;
};

// Reads the FTP commands in the journal: a USER line is a login, a STOR line a file sent, except
// where the line names .orvane_publies.
Count counted(const QStringList& journal) {
    Count n;
    for (const QString& line : journal) {
        n.logins += line.startsWith(QLatin1String("USER "));
        n.files += line.startsWith(QLatin1String("STOR ")) &&
                   !line.contains(QLatin1String(".orvane_publies"));
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    fixture::configHome();
    QApplication app(argc, argv);
    // An argument that isn't a number reads as 0 and is raised to 1, so both medians have at least
    // one time.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    fixture::prepareRun();
    LocalWebSpace space;
    if (!space.start())
        return 1;
    fixture::useWebSpace(space);
    QTemporaryDir root;
    // The relative reserve paths below resolve in the temporary folder only once it is the current
    // one.
    QDir::setCurrent(root.path());
    QDir().mkpath("reserve");
    for (const char* name : {"Indexdeb.txt", "Indexfin.txt"})
        QFile::copy(QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/") + name,
                    QStringLiteral("reserve/") + name);
    ClassContext c{"V", "E", "C", root.path() + "/V_E_C/", root.path() + "/V_E_C/lecteurs/", {}};
    for (int i = 0; i < kPupils; ++i) {
        c.pupils << pupilName(i);
        QDir().mkpath(space.root() + "/Quenela_V_E_C/" + pupilName(i));
    }
    writeClass(c);
    FtpClient client;
    // Left untimed, or the first round would also carry the whole class.
    publishAll(nullptr, client, c); // everything online once
    std::vector<double> all, each;
    Count allCount, eachCount;
    for (int r = 0; r < 2 * rounds; ++r) {
        // True for r = 0 and 3, false for 1 and 2, then the same again: each pair of rounds holds
        // both ways, and the way that goes first alternates.
        const bool classWide = (r % 2 == 0) == ((r / 2) % 2 == 0);
        changeTexts(c, r);
        // Emptied each round so that the counts cover that round alone.
        space.clearJournal();
        QElapsedTimer timer;
        timer.start();
        if (classWide) {
            publishAll(nullptr, client, c);
        } else {
            for (const QString& p : c.pupils)
                publishPupilFolder(nullptr, client, c.pupilsFolder + p + "/",
                                   remotePupilFolder(c.town, c.school, c.classe, p));
        }
        (classWide ? all : each).push_back(timer.nsecsElapsed() / 1e9);
        (classWide ? allCount : eachCount) = counted(space.journal());
    }
    std::printf("Tout publier      : %.2f s (median of %d), %d files sent, %d login(s)\n",
                benchMedian(all), rounds, allCount.files, allCount.logins);
    std::printf("pupil by pupil    : %.2f s (median of %d), %d files sent, %d login(s)\n",
                benchMedian(each), rounds, eachCount.files, eachCount.logins);
    return 0;
}
