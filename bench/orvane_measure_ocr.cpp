// Reading pages from pictures, measured side by side with the plain
// `tesseract -l fra` command on the same pictures in one run: character and
// word error rates, CPU time and peak memory of each program, one thread
// each (OMP_THREAD_LIMIT=1). The pictures are drawn from our own French
// texts: a clean set (300 dpi scans) and a photo-like set (150 dpi, turned,
// blurred, unevenly lit, grainy, JPEG of quality 60).
//
// Usage: orvane_measure_ocr [FOLDER]   (the pictures are kept in FOLDER)

#include "tests/ocr/pagemaker.h"
#include "tests/ocr/scoring.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Each sample page is drawn once and saved as two pictures, and both programs then read the same
// file one after the other. measure() starts a program, waits for it and returns its text and
// resource use as a Run. Score compares that text with the expected one and adds up the results,
// per picture for the progress line and per set for the closing Markdown table. The variables
// main() sets reach the programs through environ, so they must be set before the first start.
extern char** environ;

namespace {

struct Run {
    QString text;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
};

// Runs a program, its standard output into `out`, and measures it.
Run measure(const QStringList& command, const QString& out) {
    // args owns the bytes that argv points into, so it has to stay alive and unchanged until
    // posix_spawn returns.
    std::vector<QByteArray> args;
    for (const QString& a : command)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    // The argument array must end with a null pointer, which is how the new program finds its end.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outPath = out.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Messages on standard error are dropped, so they mix neither with the recognised text nor
    // with the figures printed here.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    Run run;
    // posix_spawn does not search PATH, so the command's first item must be a path to the program.
    // When it cannot start, the Run goes back with empty text and zero figures.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child. getrusage(RUSAGE_CHILDREN) would add up CPU time
    // over earlier runs and keep the largest peak among them.
    wait4(pid, &status, 0, &usage);
    // User and system time together: 1.25 s and 0.5 s give 1.75 s.
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
    // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200.
    run.peakMegabytes = usage.ru_maxrss / 1024.0;
    QFile file(out);
    if (file.open(QIODevice::ReadOnly))
        run.text = QString::fromUtf8(file.readAll());
    return run;
}

struct Score {
    orvane::pages::Errors characters, words;
    double cpu = 0, peak = 0;
    int pages = 0;
    // Errors and totals are summed separately, so the rates come from pooled counts, not from an
    // average of page rates. CPU time adds up too, while memory keeps the highest peak.
    void add(const QString& expected, const Run& run) {
        const orvane::pages::Errors c = orvane::pages::characterErrors(expected, run.text);
        const orvane::pages::Errors w = orvane::pages::wordErrors(expected, run.text);
        characters.errors += c.errors;
        characters.total += c.total;
        words.errors += w.errors;
        words.total += w.total;
        cpu += run.cpuSeconds;
        peak = std::max(peak, run.peakMegabytes);
        ++pages;
    }
    double cer() const { return characters.rate(); }
    double wer() const { return words.rate(); }
    double cpuPerPage() const { return cpu / std::max(1, pages); }
};

struct Page {
    QString name;
    orvane::pages::Story story;
    orvane::pages::PageStyle style;
};

// The names become file names, so they must differ. The first and last pages share a story and
// differ only in style.
QList<Page> pagesToRead() {
    using orvane::pages::PageStyle;
    const auto stories = orvane::pages::stories();
    PageStyle serif{QStringLiteral("DejaVu Serif"), 1, 12, 12, {}, true};
    PageStyle roman{QStringLiteral("Nimbus Roman"),
                    2,
                    12,
                    37,
                    QStringLiteral("Histoires du bord de mer"),
                    true};
    PageStyle andika{QStringLiteral("Andika"), 1, 14, 5, {}, false};
    return {{QStringLiteral("dejavu-1col"), stories.at(0), serif},
            {QStringLiteral("nimbus-2col"), stories.at(1), roman},
            {QStringLiteral("andika-1col"), stories.at(2), andika},
            {QStringLiteral("nimbus-1col"), stories.at(0),
             PageStyle{QStringLiteral("Nimbus Roman"), 1, 12, 8, {}, true}}};
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is built, so this must come before it;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("OMP_THREAD_LIMIT", "1");
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    const QString tesseract = QStringLiteral("/usr/bin/tesseract");
    const QString ours = QStringLiteral(ORVANE_TEXTE_PROGRAM);

    Score scores[2][2]; // [set][0 ours, 1 plain command]
    const char* setNames[2] = {"propre (scan 300 dpi)", "photo (150 dpi, JPEG 60)"};
    // Goes up only for photos, as the conditional below evaluates just the chosen branch: the four
    // pages get 1 to 4.
    int variant = 0;
    for (const Page& page : pagesToRead()) {
        const orvane::pages::MadePage made = orvane::pages::drawPage(page.story, page.style);
        for (int set = 0; set < 2; ++set) {
            const QString path = folder + QLatin1Char('/') + page.name +
                                 (set == 0 ? QStringLiteral(".png") : QStringLiteral(".jpg"));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(set == 0 ? orvane::pages::scanPng(made.image)
                                : orvane::pages::photoJpeg(made.image, ++variant));
            // Closing flushes the picture to disk before another process opens it.
            file.close();
            QFile expected(folder + QLatin1Char('/') + page.name + QStringLiteral(".attendu.txt"));
            expected.open(QIODevice::WriteOnly);
            expected.write(made.expected.toUtf8() + '\n');
            // The suffix follows the full picture name, as in "andika-1col.png.orvane.txt", so the
            // two sets do not overwrite each other's output.
            const Run mine = measure({ours, path}, path + QStringLiteral(".orvane.txt"));
            const Run plain = measure({tesseract, path, QStringLiteral("stdout"),
                                       QStringLiteral("-l"), QStringLiteral("fra")},
                                      path + QStringLiteral(".tesseract.txt"));
            Score one, other;
            one.add(made.expected, mine);
            other.add(made.expected, plain);
            scores[set][0].add(made.expected, mine);
            scores[set][1].add(made.expected, plain);
            std::printf("%-18s CER %6.2f %% / %6.2f %%  CPU %5.2f s / %5.2f s\n",
                        qPrintable(QFileInfo(path).fileName()), one.cer(), other.cer(),
                        mine.cpuSeconds, plain.cpuSeconds);
            std::fflush(stdout);
        }
    }
    std::printf("\n| Jeu | Pages | CER Orvane | WER Orvane | CPU/page Orvane | Mémoire Orvane | "
                "CER tesseract | WER tesseract | CPU/page tesseract | Mémoire tesseract | CER "
                "Orvane/tesseract | CPU Orvane/tesseract |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int set = 0; set < 2; ++set) {
        const Score& o = scores[set][0];
        const Score& t = scores[set][1];
        // The last two columns divide Orvane's figure by tesseract's, so below 1 means fewer
        // errors or less CPU time. The 0.001 floor prevents division by zero.
        std::printf("| %s | %d | %.2f %% | %.2f %% | %.2f s | %.0f Mo | %.2f %% | %.2f %% | %.2f s "
                    "| %.0f Mo | %.3f | %.2f |\n",
                    setNames[set], o.pages, o.cer(), o.wer(), o.cpuPerPage(), o.peak, t.cer(),
                    t.wer(), t.cpuPerPage(), t.peak, o.cer() / std::max(0.001, t.cer()),
                    o.cpuPerPage() / std::max(0.001, t.cpuPerPage()));
    }
    return 0;
}
