// Reading pages from pictures, measured side by side with the plain
// `tesseract -l fra` command on the same pictures in one run: character
// error rate (paragraphs as lines), CPU time and peak memory of each program
// per picture, one thread each (OMP_THREAD_LIMIT=1). The pictures are drawn
// from our own French texts: scans and PDF files, and phone photos of about
// 12 megapixels (on a table, in perspective, turned, curling, shadowed, with
// the facing page, both pages, EXIF orientation, shrunk by a messaging app,
// 50 megapixels).
//
// Usage: orvane_measure_ocr [FOLDER]   (the pictures are kept in FOLDER)

#include "tests/ocr/pagemaker.h"
#include "tests/ocr/scoring.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Draws the test pictures in a child run of this same program, reads back the list that child
// leaves in the folder, then runs the reading programs on them and prints one Markdown table row a
// picture. main chooses the role from its first argument: with kDraw it draws and ends, otherwise
// it measures. The two processes share only the folder, where images.tsv holds names, kinds and
// page counts and the .attendu.txt files hold the expected texts, so drawing must end before the
// list is read.
extern char** environ;

namespace {

// Left at its defaults (empty text, zero figures) when the program could not be started.
struct Run {
    QString text;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
};

// Runs a program, its standard output into `out`, and measures it.
Run measure(const QStringList& command, const QString& out) {
    std::vector<QByteArray> args;
    for (const QString& a : command)
        args.push_back(a.toLocal8Bit());
    // argv only points into args, so args is filled completely first and must stay unchanged until
    // the spawn.
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outPath = out.toLocal8Bit();
    // Applied in the child, before the program starts. O_TRUNC matters in a kept folder: without
    // it, a shorter text would keep the tail of an earlier run's.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    Run run;
    // posix_spawn does not search PATH, so argv[0] must be a path to the program. Passing environ
    // hands on what main has set, OMP_THREAD_LIMIT included.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child; getrusage with RUSAGE_CHILDREN would mix in the
    // children already waited for.
    wait4(pid, &status, 0, &usage);
    // User plus system time: 1 s 500000 µs and 0 s 250000 µs make 1.75 s.
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
    // Linux gives ru_maxrss in kilobytes: 204800 becomes 200.
    run.peakMegabytes = usage.ru_maxrss / 1024.0;
    // Read only now that the child has ended and its output is complete.
    QFile file(out);
    if (file.open(QIODevice::ReadOnly))
        run.text = QString::fromUtf8(file.readAll());
    return run;
}

// Adds up errors and lengths separately, so that a rate over several runs is taken on the sums and
// long texts weigh more than short ones. main gives each Score at most one picture.
struct Score {
    orvane::pages::Errors characters, words;
    double cpu = 0, peak = 0;
    int pages = 0;
    void add(const QString& expected, const Run& run) {
        const orvane::pages::Errors c = orvane::pages::characterErrors(expected, run.text);
        const orvane::pages::Errors w = orvane::pages::wordErrors(expected, run.text);
        characters.errors += c.errors;
        characters.total += c.total;
        words.errors += w.errors;
        words.total += w.total;
        cpu += run.cpuSeconds;
        // The largest, not the sum: the runs follow one another and never hold their memory
        // together.
        peak = std::max(peak, run.peakMegabytes);
        // Counts calls to add, not pages shown: a photo of both pages adds 1 here, while
        // Picture::pages says 2.
        ++pages;
    }
    double cer() const { return characters.rate(); }
    double wer() const { return words.rate(); }
    double cpuPerPage() const { return cpu / std::max(1, pages); }
};

// One picture of the run: what it shows and what it should read as.
struct Picture {
    QString name;      // the file, in the folder
    QString kind;      // "scan", "PDF", "photo"
    QString expected;  // one paragraph a line
    int pages = 1;     // pages shown (a photo of both pages: 2)
    bool plain = true; // the plain command reads it (not a PDF)
};

QByteArray jpegOf(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

using orvane::pages::PageStyle;
using orvane::pages::PhotoLook;

PageStyle bookStyle(const char* family, int columns, int number, const QString& head = {}) {
    PageStyle style;
    style.family = QString::fromLatin1(family);
    style.columns = columns;
    style.pageNumber = number;
    style.runningHead = head;
    return style;
}

// Scans and PDF files: clean pages, in four looks.
QList<Picture> scans(const QString& folder) {
    const auto stories = orvane::pages::stories();
    const QList<std::pair<const char*, PageStyle>> looks = {
        {"dejavu-1col", bookStyle("DejaVu Serif", 1, 12)},
        {"nimbus-2col",
         bookStyle("Nimbus Roman", 2, 37, QStringLiteral("Histoires du bord de mer"))},
        {"andika-1col", bookStyle("Andika", 1, 5)},
        {"nimbus-1col", bookStyle("Nimbus Roman", 1, 8)}};
    QList<Picture> out;
    for (int i = 0; i < looks.size(); ++i) {
        // Four looks share three stories: i = 0, 1, 2, 3 takes stories 0, 1, 2, 0, so the first
        // and last looks differ in style but not in text.
        const auto made = orvane::pages::drawPage(stories.at(i % 3), looks.at(i).second);
        const QString name = QString::fromLatin1(looks.at(i).first) + QStringLiteral(".png");
        put(folder + '/' + name, orvane::pages::scanPng(made.image));
        out.append({name, QStringLiteral("scan"), made.expected});
    }
    // writePdf returns the text to expect. The 2 below matches the two pages given here, and false
    // keeps the file from the plain tesseract command.
    const QString text =
        orvane::pages::writePdf(folder + QStringLiteral("/texte.pdf"),
                                {{stories.at(0), bookStyle("DejaVu Serif", 1, 4), false},
                                 {stories.at(1), bookStyle("Nimbus Roman", 2, 5), false}});
    out.append({QStringLiteral("texte.pdf"), QStringLiteral("PDF"), text, 2, false});
    const QString picture = orvane::pages::writePdf(
        folder + QStringLiteral("/scan.pdf"), {{stories.at(2), bookStyle("Andika", 1, 6), true}});
    out.append({QStringLiteral("scan.pdf"), QStringLiteral("PDF"), picture, 1, false});
    return out;
}

// A fresh set of the same kinds, never tuned on: with `fresh` (1, 2, ...)
// the texts and fonts change places, the angles and the grain change.
struct Variation {
    // 0 is the base set, for which every method here returns its plain value.
    int fresh = 0;
    double roll(double degrees) const {
        // Turns the other way, then shifts by -1 to 1 degree in half steps. For 8 degrees, fresh =
        // 1 gives -8, fresh = 2 gives -7 (14 % 5 - 2 = 2, halved) and fresh = 3 gives -8.5.
        return fresh ? -degrees + ((fresh * 7) % 5 - 2) * 0.5 : degrees;
    }
    double keystone(double part) const { return fresh ? part + (fresh % 3) * 0.01 : part; }
    // Stories move by one place and fonts by two, so the pairs change too: page 0 has story 0 in
    // font 0 at first, story 1 in font 2 with fresh = 1. With fresh = 3 the first pairs come back,
    // though the angles still differ.
    int story(int i) const { return (i + fresh) % 3; }
    const char* font(int i) const {
        static const char* fonts[] = {"DejaVu Serif", "Nimbus Roman", "Andika"};
        return fonts[(i + 2 * fresh) % 3];
    }
};

// 50 megapixels: the page photographed close up, turned a quarter in its
// pixels; and a PDF of one 200 x 200-inch page beside it.
Picture closeUp(const QString& folder, const orvane::pages::MadePage& left) {
    // 8660 x 5780 is about 50 million pixels, some 150 MB at three bytes each: a peak that must
    // stay in the drawing process.
    QImage big(8660, 5780, QImage::Format_RGB888);
    big.fill(QColor(112, 84, 60));
    {
        // The inner blocks end each painter in time: this one before the image is turned and
        // saved, the next before its writer is destroyed.
        QPainter painter(&big);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(2400, 100, 3960, 5600), left.image);
    }
    {
        // Left out of the returned Picture, and so out of the table; main looks for it by name
        // after the last row.
        QPdfWriter writer(folder + QStringLiteral("/immense.pdf"));
        writer.setPageSize(QPageSize(QSizeF(200, 200), QPageSize::Inch));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 10, 10), Qt::black);
    }
    put(folder + QStringLiteral("/50-megapixels.jpg"),
        jpegOf(big.transformed(QTransform().rotate(90)), 85));
    return {QStringLiteral("50-megapixels.jpg"), QStringLiteral("photo"), left.expected};
}

// Phone photos of about 12 megapixels, as the teachers take them.
QList<Picture> photos(const QString& folder, const Variation& v) {
    const auto stories = orvane::pages::stories();
    // Page numbers follow the set: 7, 8, 9 for the base one, 27, 28, 29 with fresh = 1.
    const int first = 7 + 20 * v.fresh;
    const auto left =
        orvane::pages::drawPage(stories.at(v.story(0)), bookStyle(v.font(0), 1, first));
    const auto right =
        orvane::pages::drawPage(stories.at(v.story(1)), bookStyle(v.font(1), 1, first + 1));
    const auto third =
        orvane::pages::drawPage(stories.at(v.story(2)), bookStyle(v.font(2), 1, first + 2));
    // pages lists what is in the frame, expected and count only what should be read:
    // "page-en-face" shows two images but expects the left page alone and counts 1.
    struct Shot {
        const char* name;
        PhotoLook look;
        QList<QImage> pages;
        QString expected;
        int count = 1;
    };
    // Takes nothing from the variation, so this look stays the same in a fresh set; only its page
    // and the last argument of phonePhoto change.
    const PhotoLook turned{.scale = 1.0, .keystone = 0.04, .blur = 2, .exifOrientation = 6};
    // The scale 1.0 gives about 12 megapixels.
    const QList<Shot> shots = {
        {"table",
         PhotoLook{.scale = 1.0, .roll = v.roll(1), .keystone = v.keystone(0.03), .blur = 2},
         {left.image},
         left.expected},
        {"trapeze-7deg",
         PhotoLook{.scale = 1.0, .roll = v.roll(-7), .keystone = v.keystone(0.1), .blur = 2},
         {right.image},
         right.expected},
        {"trapeze-8deg-flou",
         PhotoLook{.scale = 1.0, .roll = v.roll(8), .keystone = v.keystone(0.12), .blur = 4},
         {third.image},
         third.expected},
        {"courbee",
         PhotoLook{.scale = 1.0,
                   .roll = v.roll(2),
                   .keystone = v.keystone(0.06),
                   .curl = 0.025,
                   .blur = 2},
         {left.image},
         left.expected},
        {"page-en-face",
         PhotoLook{.scale = 1.0,
                   .roll = v.roll(3),
                   .keystone = v.keystone(0.08),
                   .curl = 0.02,
                   .facing = 0.15,
                   .blur = 2},
         {right.image, left.image},
         left.expected},
        {"ombre",
         PhotoLook{.scale = 1.0, .keystone = v.keystone(0.05), .shadow = 0.5, .blur = 3},
         {third.image},
         third.expected},
        {"deux-pages",
         PhotoLook{.scale = 0.7,
                   .roll = v.roll(1.5),
                   .keystone = v.keystone(0.06),
                   .curl = 0.015,
                   .blur = 2},
         {left.image, right.image},
         left.expected + '\n' + right.expected,
         2},
        {"exif-paysage", turned, {right.image}, right.expected},
        {"messagerie",
         PhotoLook{.scale = 0.35, .roll = v.roll(2), .keystone = v.keystone(0.05), .blur = 1},
         {third.image},
         third.expected},
    };
    QList<Picture> out;
    for (const Shot& shot : shots) {
        const QString name = QString::fromLatin1(shot.name) + QStringLiteral(".jpg");
        // The last argument depends on the set alone: 1 for the base one, 102 with fresh = 1, the
        // same for each shot.
        put(folder + '/' + name,
            orvane::pages::phonePhoto(shot.pages, shot.look, 1 + v.fresh * 101));
        out.append({name, QStringLiteral("photo"), shot.expected, shot.count});
    }
    // Needed in both kinds of set, since this call also writes immense.pdf.
    out.append(closeUp(folder, left));
    return out;
}

// The pictures are drawn by a child process of their own: a child started
// by this one counts this one's peak memory as its own, so this one stays small.
const char kDraw[] = "--dessiner";

void drawPictures(const QString& folder, const Variation& v) {
    QFile list(folder + QStringLiteral("/images.tsv"));
    list.open(QIODevice::WriteOnly);
    // The base set has 16 pictures, a fresh one only the 10 photos.
    for (const Picture& picture :
         (v.fresh ? QList<Picture>() : scans(folder)) + photos(folder, v)) {
        put(folder + '/' + picture.name + QStringLiteral(".attendu.txt"),
            picture.expected.toUtf8() + '\n');
        // Nothing is escaped, so a name or kind must hold no tab or line end. The columns are read
        // back by position in drawnPictures: change both together.
        list.write(QStringLiteral("%1\t%2\t%3\t%4\n")
                       .arg(picture.name, picture.kind)
                       .arg(picture.pages)
                       .arg(int(picture.plain))
                       .toUtf8());
    }
}

QList<Picture> drawnPictures(const QString& self, const QString& folder, int fresh) {
    // Used here only to start the child and wait for it; its figures are dropped. Once it returns,
    // the list and the pictures are written.
    measure({self, QString::fromLatin1(kDraw), folder, QString::number(fresh)},
            QStringLiteral("/dev/null"));
    QList<Picture> out;
    QFile list(folder + QStringLiteral("/images.tsv"));
    list.open(QIODevice::ReadOnly);
    for (const QByteArray& row : list.readAll().split('\n')) {
        const QList<QByteArray> cells = row.split('\t');
        // The line end after the last row leaves one empty row, skipped here.
        if (cells.size() < 4)
            continue;
        QFile expected(folder + '/' + QString::fromUtf8(cells.at(0)) +
                       QStringLiteral(".attendu.txt"));
        expected.open(QIODevice::ReadOnly);
        // trimmed removes the line end drawPictures added; those between paragraphs stay.
        out.append({QString::fromUtf8(cells.at(0)), QString::fromUtf8(cells.at(1)),
                    QString::fromUtf8(expected.readAll()).trimmed(), cells.at(2).toInt(),
                    cells.at(3).toInt() != 0});
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // Both variables are set before the application is built, which reads the platform then, and
    // before any child starts, since children inherit them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("OMP_THREAD_LIMIT", "1");
    QGuiApplication app(argc, argv);
    // Tested before the ordinary arguments, so the child only draws and never starts a child of
    // its own.
    if (argc > 3 && qstrcmp(argv[1], kDraw) == 0) {
        drawPictures(QString::fromLocal8Bit(argv[2]), Variation{std::atoi(argv[3])});
        return 0;
    }
    QStringList args = app.arguments().mid(1);
    int fresh = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--frais"));
        at >= 0 && at + 1 < args.size()) {
        // A negative or unreadable number gives 0, the base set. Removing both words lets the
        // folder stand before or after: "--frais 2 images" leaves "images".
        fresh = std::max(0, args.at(at + 1).toInt());
        args.remove(at, 2);
    }
    // Deleted with its contents when main ends, so the pictures last only in a folder named by the
    // caller.
    QTemporaryDir temporary;
    const QString folder = !args.isEmpty() ? args.first() : temporary.path();
    QDir().mkpath(folder);
    const QString tesseract = QStringLiteral("/usr/bin/tesseract");
    const QString ours = QStringLiteral(ORVANE_TEXTE_PROGRAM);
    const QList<Picture> pictures = drawnPictures(app.applicationFilePath(), folder, fresh);
    std::printf(
        "| Image | Type | Pages | CER Orvane | CER tesseract | CPU Orvane | CPU tesseract | "
        "CPU/page Orvane | CPU Orvane/tesseract | Pic Orvane | Pic tesseract |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Picture& picture : pictures) {
        const QString path = folder + '/' + picture.name;
        const Run mine = measure({ours, path}, path + QStringLiteral(".orvane.txt"));
        Score one, other;
        one.add(picture.expected, mine);
        // The dashes remain in the row of a PDF, which the plain command is not given.
        QString plainCer = QStringLiteral("—"), plainCpu = plainCer, plainPeak = plainCer,
                ratio = plainCer;
        if (picture.plain) {
            const Run plain = measure({tesseract, path, QStringLiteral("stdout"),
                                       QStringLiteral("-l"), QStringLiteral("fra")},
                                      path + QStringLiteral(".tesseract.txt"));
            other.add(picture.expected, plain);
            plainCer = QString::asprintf("%.2f %%", other.cer());
            plainCpu = QString::asprintf("%.2f s", plain.cpuSeconds);
            plainPeak = QString::asprintf("%.0f Mo", plain.peakMegabytes);
            // The floor of 0.01 s avoids a division by zero when the plain run has no measured
            // time.
            ratio = QString::asprintf("%.2f", mine.cpuSeconds / std::max(0.01, plain.cpuSeconds));
        }
        // The time per page divides by the pages shown: 3 s on "deux-pages" prints as 1.50 s.
        std::printf("| %s | %s | %d | %.2f %% | %s | %.2f s | %s | %.2f s | %s | %.0f Mo | %s |\n",
                    qPrintable(picture.name), qPrintable(picture.kind), picture.pages, one.cer(),
                    qPrintable(plainCer), mine.cpuSeconds, qPrintable(plainCpu),
                    mine.cpuSeconds / picture.pages, qPrintable(ratio), mine.peakMegabytes,
                    qPrintable(plainPeak));
        // Shows each row as soon as it is ready, even when the output goes to a file or a pipe.
        std::fflush(stdout);
    }
    // A PDF of one 200 x 200-inch page: refused at once, in little memory.
    const QString huge = folder + QStringLiteral("/immense.pdf");
    // Only time and memory are printed; the text is not scored.
    const Run refused = measure({ours, huge}, huge + QStringLiteral(".orvane.txt"));
    std::printf("\nimmense.pdf (200 x 200 pouces) : %.2f s, %.0f Mo\n", refused.cpuSeconds,
                refused.peakMegabytes);
    return 0;
}
