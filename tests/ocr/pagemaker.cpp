/*
 * Makes book pages whose text is known in advance and degrades them into the images a scanner or
 * phone would give. A story and a style are broken into lines and painted, and the expected text
 * and the words cut at line ends are collected during that same painting, so they match what is on
 * the page. The result is an image or a PDF page; the photo and scan functions then work on images
 * alone and return encoded bytes. Their noise comes from a generator seeded by an argument, so the
 * order of its draws is part of the result. Painting text needs a running QGuiApplication.
 */
#include "tests/ocr/pagemaker.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTransform>
#include <cmath>

namespace orvane::pages {

namespace {

constexpr int kWidth = 2480; // A4 at 300 dpi
constexpr int kHeight = 3508;
constexpr int kMargin = 250;
// In pixels, like the margin. The text is 2480 - 500 = 1980 wide, so two columns get (1980 - 100)
// / 2 = 940 each.
constexpr int kColumnGap = 100;

// One laid-out line. The words are stored as painted, so the last may be a left part with its
// hyphen.
struct Line {
    QStringList words;
    bool last = false;   // a paragraph's last line: not justified
    bool indent = false; // a paragraph's first line
    // Counted from the first paragraph given to breakLines, not from the start of the story;
    // paintPage adds its own offset back.
    int paragraph = 0;
    QString cutWord; // the word whose first part ends the line
    bool bold = false;
};

bool isVowel(QChar c) {
    return QStringLiteral("aeiouyéèêëàâîïôûùüœAEIOUYÉÈÊÀÂÎÔÛ").contains(c);
}

// Pairs that stay together when a word is cut. Only lower case is listed, so capitals never match.
bool isCluster(QChar a, QChar b) {
    static const QStringList clusters = {"ch", "ph", "th", "gn", "bl", "br", "cl", "cr", "dr",
                                         "fl", "fr", "gl", "gr", "pl", "pr", "tr", "vr"};
    return clusters.contains(QString(a) + b);
}

// Where the word may be cut, longest left part first.
QList<int> cutPoints(const QString& word) {
    // Only the leading run of letters is searched: a word opening with a quote mark gets no cut
    // here, and closing punctuation stays with the right part.
    QList<int> points;
    int letters = 0;
    while (letters < word.size() && word.at(letters).isLetter())
        ++letters;
    // Leaves at least two letters on the left and three on the right, which also keeps p + 1
    // inside the word. "lapin" gives la-pin (one consonant between vowels), "partir" gives par-tir
    // (two consonants that are no cluster).
    for (int p = letters - 3; p >= 2; --p) {
        const QChar before = word.at(p - 1), at = word.at(p), after = word.at(p + 1);
        const bool vcv = isVowel(before) && !isVowel(at) && isVowel(after);
        const bool vccv = p >= 2 && isVowel(word.at(p - 2)) && !isVowel(before) && !isVowel(at) &&
                          isVowel(after) && !isCluster(before, at);
        if (vcv || vccv)
            points.append(p);
    }
    // The cut falls just after the hyphen: "grand-mère" gives p = 6, left part "grand-", to which
    // cutLeft adds no second hyphen. The letter run above stops at the first hyphen, so these cuts
    // all leave longer left parts and the joined list still runs longest first.
    QList<int> compound; // compound words break at their own hyphen first
    for (int p = int(word.size()) - 2; p > 1; --p)
        if (word.at(p - 1) == QLatin1Char('-'))
            compound.append(p);
    points = compound + points;
    // A word with a typographic apostrophe is never cut, not even at a hyphen.
    if (word.contains(QChar(0x2019)))
        points.clear();
    return points;
}

QString cutLeft(const QString& word, int p) {
    return word.at(p - 1) == QLatin1Char('-') ? word.left(p) : word.left(p) + QLatin1Char('-');
}

// Fills lines greedily. The word list serves as a queue: a word that does not fit is cut at the
// first point that does, and its remainder, or the whole word, goes back to the front to open the
// next line.
QList<Line> breakLines(const QStringList& paragraphs, const QFontMetricsF& metrics, double width) {
    QList<Line> lines;
    const double space = metrics.horizontalAdvance(QLatin1Char(' '));
    const double indent = metrics.height() * 1.5;
    for (int n = 0; n < paragraphs.size(); ++n) {
        QStringList words = paragraphs.at(n).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        Line line{{}, false, true, n, {}};
        // The first line starts with the indent already used. It must equal the indent in
        // drawLine, or justified first lines would miss the right edge.
        double used = indent;
        while (!words.isEmpty()) {
            const QString word = words.takeFirst();
            const double need =
                metrics.horizontalAdvance(word) + (line.words.isEmpty() ? 0 : space);
            if (used + need <= width) {
                line.words.append(word);
                used += need;
                continue;
            }
            const double gap = line.words.isEmpty() ? 0 : space;
            bool cut = false;
            for (int p : cutPoints(word)) {
                const QString left = cutLeft(word, p);
                if (used + gap + metrics.horizontalAdvance(left) <= width) {
                    line.words.append(left);
                    // Keeps the uncut word for the list of cut words. A remainder cut again on the
                    // next line is recorded as that remainder only.
                    line.cutWord = word;
                    words.prepend(word.mid(p));
                    cut = true;
                    break;
                }
            }
            if (!cut)
                words.prepend(word);
            // Puts at least one word on each finished line, even if it overruns the width; without
            // this a word too long for the column would loop forever.
            if (line.words.isEmpty())
                line.words.append(words.takeFirst()); // longer than the line
            lines.append(line);
            line = Line{{}, false, false, n, {}};
            used = 0;
        }
        // Each paragraph ends with exactly one line marked last, even an empty one, and paintPage
        // relies on that mark to stop at whole paragraphs.
        line.last = true;
        lines.append(line);
    }
    return lines;
}

// The metrics must belong to the font now set on the painter, since the word positions are
// computed from them.
void drawLine(QPainter& painter, const Line& line, const QFontMetricsF& metrics, double x,
              double baseline, double width, bool justified) {
    const double indent = line.indent ? metrics.height() * 1.5 : 0;
    double natural = 0;
    for (const QString& word : line.words)
        natural += metrics.horizontalAdvance(word);
    // At least one gap, so that a line of a single word does not divide by zero.
    const double gaps = std::max<qsizetype>(1, line.words.size() - 1);
    const double plain = metrics.horizontalAdvance(QLatin1Char(' '));
    // Justified text shares the leftover width among the gaps: 940 wide with 800 of words and 4
    // gaps gives 35 each. The last line keeps the plain space.
    const double space = justified && !line.last ? (width - indent - natural) / gaps : plain;
    double at = x + indent;
    for (const QString& word : line.words) {
        painter.drawText(QPointF(at, baseline), word);
        at += metrics.horizontalAdvance(word) + space;
    }
}

// A blank line and the heading before the first line of paragraph
// `headingBefore`, which is then not indented.
void addHeading(QList<Line>& lines, const PageStyle& style) {
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const Line& line) {
        return line.paragraph == style.headingBefore;
    });
    // The paragraph was not laid out, so there is nothing to put the heading before.
    if (at == lines.end())
        return;
    at->indent = false;
    // Taken before the insert, which may invalidate the iterator.
    const qsizetype index = at - lines.begin();
    Line heading{
        style.heading.split(QLatin1Char(' ')), false, false, style.headingBefore, {}, true};
    // Inserts two copies, the first then emptied. Neither is marked last, so when the page is cut
    // back to whole paragraphs it cannot end on the heading.
    lines.insert(index, 2, heading);
    lines[index].words.clear(); // the blank line
}

QFont bookFont(const PageStyle& style, double scale, bool bold = false) {
    QFont font(style.family);
    // Points become pixels at 300 dpi: 12 points give 12 * 300 / 72 = 50. A size in pixels keeps
    // the layout the same on an image and in the PDF, whatever resolution the device reports.
    font.setPixelSize(int(std::lround(style.pointSize * scale * 300.0 / 72.0)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Paints the page at 300 dots an inch; the expected text and the cut words
// go into `made`.
void paintPage(QPainter& painter, const Story& story, const PageStyle& style, int first,
               MadePage& made) {
    // The expected text starts with the title and gains headings and paragraphs below. The running
    // head and the page number are painted but left out of it.
    made.expected = story.title;
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    const double textWidth = kWidth - 2 * kMargin;
    double top = kMargin;
    if (!style.runningHead.isEmpty()) {
        painter.setFont(bookFont(style, 0.8));
        // Over a rule, the head sits close to the text.
        const double headTop = style.headRule ? top - 95 : top - 130;
        painter.drawText(QRectF(kMargin, headTop, textWidth, 80), Qt::AlignCenter,
                         style.runningHead);
        // With the margin at 250, the head's box ends at 235, the rule covers 238 to 242 and the
        // title's box starts at 250.
        if (style.headRule)
            painter.fillRect(QRectF(kMargin, top - 12, textWidth, 4), Qt::black);
    }
    const QFont title = bookFont(style, 1.6, true);
    painter.setFont(title);
    const double titleHeight = QFontMetricsF(title).height();
    painter.drawText(QRectF(kMargin, top, textWidth, titleHeight), Qt::AlignCenter, story.title);
    top += titleHeight * 2;

    const QFont body = bookFont(style, 1.0);
    painter.setFont(body);
    const QFontMetricsF metrics(body);
    const double columnWidth = (textWidth - kColumnGap * (style.columns - 1)) / style.columns;
    QList<Line> lines = breakLines(story.paragraphs.mid(first), metrics, columnWidth);
    if (!style.heading.isEmpty())
        addHeading(lines, style);
    const double step = metrics.lineSpacing() * 1.2;
    // Two line steps stay free above the bottom margin, which keeps the body apart from the page
    // number painted in that margin.
    const double bottom = kHeight - kMargin - 2 * step;
    const int perColumn = int((bottom - top) / step);
    const int fits = std::min<int>(int(lines.size()), perColumn * style.columns);
    // Whole paragraphs only.
    int shown = fits;
    // Backs up to the last line of a paragraph, because the expected text is added by whole
    // paragraphs. If not even the first one fits, the page shows only its title; if all lines fit,
    // none is dropped.
    while (shown > 0 && shown < lines.size() && !lines.at(shown - 1).last)
        --shown;
    for (int i = 0; i < shown; ++i) {
        const double x = kMargin + (i / perColumn) * (columnWidth + kColumnGap);
        const double baseline = top + (i % perColumn) * step + metrics.ascent();
        if (lines.at(i).bold) {
            // The heading is measured with its own bold font; the body font must be put back for
            // the lines that follow.
            painter.setFont(bookFont(style, 1.0, true));
            drawLine(painter, lines.at(i), QFontMetricsF(painter.font()), x, baseline, columnWidth,
                     false);
            painter.setFont(body);
        } else {
            drawLine(painter, lines.at(i), metrics, x, baseline, columnWidth, style.justified);
        }
        // Recorded only for lines really painted, so words cut in dropped paragraphs do not count.
        if (!lines.at(i).cutWord.isEmpty())
            made.cutWords.append(lines.at(i).cutWord);
    }
    // Takes the paragraphs up to the one holding the last painted line. The test on shown comes
    // first, as with no lines there is no such line to look up.
    for (int n = 0; shown > 0 && n <= lines.at(shown - 1).paragraph; ++n) {
        if (!style.heading.isEmpty() && n == style.headingBefore)
            made.expected += QLatin1Char('\n') + style.heading;
        made.expected += QLatin1Char('\n') + story.paragraphs.at(first + n);
    }
    if (style.pageNumber > 0) {
        painter.setFont(body);
        painter.drawText(QRectF(kMargin, kHeight - kMargin, textWidth, step), Qt::AlignCenter,
                         QString::number(style.pageNumber));
    }
}

} // namespace

// Skips the first `first` paragraphs; the title is still painted and still expected.
MadePage drawPage(const Story& story, const PageStyle& style, int first) {
    MadePage made{QImage(kWidth, kHeight, QImage::Format_RGB32), {}, {}};
    made.image.fill(Qt::white);
    QPainter painter(&made.image);
    paintPage(painter, story, style, first, made);
    return made;
}

QString writePdf(const QString& path, const QList<PdfPage>& pages) {
    QPdfWriter writer(path);
    // At 300 dpi and without margins, one painter unit is one pixel of paintPage's layout. This
    // has to be set before the painter opens the page.
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QStringList expected;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        const PdfPage& page = pages.at(i);
        // A picture page goes in as an image, so the PDF holds no text for it; the others are
        // painted as text. Both add to the expected text, in page order.
        if (page.picture) {
            const MadePage made = drawPage(page.story, page.style);
            painter.drawImage(QRect(0, 0, kWidth, kHeight), made.image);
            expected.append(made.expected);
        } else {
            MadePage made;
            paintPage(painter, page.story, page.style, 0, made);
            expected.append(made.expected);
        }
    }
    return expected.join(QLatin1Char('\n'));
}

// Simulates a snapshot of one page: half size, tilted, unevenly lit, blurred and grainy. The same
// page and variant give the same picture as long as the generator's draws keep their order.
QByteArray photoJpeg(const QImage& page, int variant) {
    QRandomGenerator dice(quint32(variant) * 7919u + 17u);
    const QImage small =
        page.scaled(page.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Tilts by 2.5 to 4 degrees, clockwise for odd variants and the other way for even ones.
    const double angle = (variant % 2 ? 1 : -1) * (2.5 + dice.bounded(1.5));
    QImage photo(small.size(), QImage::Format_RGB32);
    photo.fill(QColor(238, 236, 230));
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Read from the last call up: the page's centre moves to the origin, the page shrinks to
        // 94 %, turns, then goes to the middle of the photo. In another order it would not turn
        // about its own centre.
        painter.translate(photo.width() / 2.0, photo.height() / 2.0);
        painter.rotate(angle);
        painter.scale(0.94, 0.94);
        painter.translate(-small.width() / 2.0, -small.height() / 2.0);
        painter.drawImage(0, 0, small);
    }
    // A light from one side, a faint warm tint, then blur and grain.
    const double lightX = dice.bounded(2) ? 1.0 : -1.0;
    QImage out(photo.size(), QImage::Format_RGB32);
    const int w = photo.width(), h = photo.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* above = reinterpret_cast<const QRgb*>(photo.constScanLine(std::max(0, y - 1)));
        const QRgb* row = reinterpret_cast<const QRgb*>(photo.constScanLine(y));
        const QRgb* below =
            reinterpret_cast<const QRgb*>(photo.constScanLine(std::min(h - 1, y + 1)));
        QRgb* target = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // At the borders the missing neighbours are replaced by the edge pixel itself. The
            // weights of the nine pixels add up to 16, so flat areas keep their brightness.
            const int l = std::max(0, x - 1), r = std::min(w - 1, x + 1);
            auto blur = [&](int (*channel)(QRgb)) {
                return (channel(above[l]) + 2 * channel(above[x]) + channel(above[r]) +
                        2 * channel(row[l]) + 4 * channel(row[x]) + 2 * channel(row[r]) +
                        channel(below[l]) + 2 * channel(below[x]) + channel(below[r])) /
                       16.0;
            };
            const double u = lightX > 0 ? double(x) / w : 1.0 - double(x) / w;
            // Runs from 0.58 in the dark top corner to nearly 1 in the bottom corner on the lit
            // side. In the middle it is 0.79, which turns white paper from 255 to 201 before the
            // tint.
            const double light = 0.58 + 0.42 * (0.7 * u + 0.3 * double(y) / h);
            // Three draws summed and centred give -27 to 27, with small values more frequent. One
            // value serves all three channels, so the grain changes brightness and not hue.
            const double grain =
                (dice.generateDouble() + dice.generateDouble() + dice.generateDouble() - 1.5) *
                18.0;
            auto level = [&](double v, double tint) {
                return std::clamp(int(v * light * tint + grain), 0, 255);
            };
            target[x] =
                qRgb(level(blur(qRed), 1.0), level(blur(qGreen), 0.97), level(blur(qBlue), 0.9));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    out.save(&buffer, "JPG", 60);
    return bytes;
}

// The clean counterpart of the photos: grey levels, no distortion, and a lossless format that adds
// no artefacts.
QByteArray scanPng(const QImage& page) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    page.convertToFormat(QImage::Format_Grayscale8).save(&buffer, "PNG");
    return bytes;
}

} // namespace orvane::pages

namespace orvane::pages {

namespace {

// Blends the four pixels around a point by distance: x = 10.25 takes 75 % of column 10 and 25 % of
// column 11. A point lacking one of the four gives `outside`, so the last row and column are never
// blended.
QRgb sample(const QImage& image, double x, double y, QRgb outside) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= image.width() || y0 + 1 >= image.height())
        return outside;
    const double fx = x - x0, fy = y - y0;
    const QRgb* top = reinterpret_cast<const QRgb*>(image.constScanLine(y0)) + x0;
    const QRgb* bottom = reinterpret_cast<const QRgb*>(image.constScanLine(y0 + 1)) + x0;
    auto mix = [&](int (*channel)(QRgb)) {
        return int((channel(top[0]) * (1 - fx) + channel(top[1]) * fx) * (1 - fy) +
                   (channel(bottom[0]) * (1 - fx) + channel(bottom[1]) * fx) * fy);
    };
    return qRgb(mix(qRed), mix(qGreen), mix(qBlue));
}

// The pages side by side, scaled, with a dark gutter line between them.
QImage spreadOf(const QList<QImage>& pages, double scale) {
    // The list must not be empty. Each page is drawn at the first one's size, which keeps the
    // boundaries between pages at equal steps.
    const QSize one = (QSizeF(pages.first().size()) * scale).toSize();
    QImage spread(one.width() * int(pages.size()), one.height(), QImage::Format_RGB32);
    spread.fill(Qt::white);
    QPainter painter(&spread);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < pages.size(); ++i)
        painter.drawImage(QRect(QPoint(i * one.width(), 0), one), pages.at(i));
    return spread;
}

void blurOnce(QImage& image) {
    // Reads from a copy: in place, pixels already blurred would feed into their neighbours.
    const QImage from = image.copy();
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* rows[3] = {
            reinterpret_cast<const QRgb*>(from.constScanLine(std::max(0, y - 1))),
            reinterpret_cast<const QRgb*>(from.constScanLine(y)),
            reinterpret_cast<const QRgb*>(from.constScanLine(std::min(h - 1, y + 1)))};
        QRgb* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int l = std::max(0, x - 1), r = std::min(w - 1, x + 1);
            auto blur = [&](int (*c)(QRgb)) {
                return (c(rows[0][l]) + 2 * c(rows[0][x]) + c(rows[0][r]) + 2 * c(rows[1][l]) +
                        4 * c(rows[1][x]) + 2 * c(rows[1][r]) + c(rows[2][l]) + 2 * c(rows[2][x]) +
                        c(rows[2][r])) /
                       16;
            };
            target[x] = qRgb(blur(qRed), blur(qGreen), blur(qBlue));
        }
    }
}

// An EXIF segment holding only the orientation tag, after the JPEG's start.
QByteArray withOrientation(QByteArray jpeg, int orientation) {
    const char tiff[] = {'I',  'I',  42, 0, 8, 0, 0, 0, // header, first IFD at 8
                         1,    0,                       // one entry
                         0x12, 0x01, 3,  0, 1, 0, 0, 0, char(orientation), 0, 0, 0, // orientation
                         0,    0,    0,  0};                                        // no next IFD
    // The explicit size keeps the two zero bytes, at which a plain C string would end.
    QByteArray app1 = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
    // The length field counts itself but not the two marker bytes before it. The prepends run
    // backwards, so the segment starts with the marker, then the length, high byte first.
    const int length = int(app1.size()) + 2;
    app1.prepend(char(length & 0xFF)).prepend(char(length >> 8)).prepend('\xE1').prepend('\xFF');
    jpeg.insert(2, app1);
    return jpeg;
}

} // namespace

// Works backwards from the photo: each of its pixels is mapped to a point of the flat spread and
// sampled there, which leaves no holes however the page is skewed. Blur, grain, crop and rotation
// follow on the finished picture. `pages` needs at least one page to read, besides the facing one
// if there is one.
QByteArray phonePhoto(const QList<QImage>& pages, const PhotoLook& look, int grain) {
    QRandomGenerator dice(quint32(grain) * 7919u + 17u);
    // With a facing page, the first of `pages` is the one beside the gutter.
    const QList<QImage> read = look.facing > 0 ? pages.mid(1) : pages;
    const QImage spread = spreadOf(read, look.scale);
    const QImage other = look.facing > 0 ? spreadOf({pages.first()}, look.scale) : QImage();
    const double pageWidth = double(spread.width()) / read.size();
    // A share of the page width: 0.2 with pages 1000 wide shows a strip of 200 from the facing
    // page.
    const double facing = look.facing * pageWidth;
    // The canvas: the spread, the facing strip, and the table around.
    const double sw = spread.width() + facing, sh = spread.height();
    const int margin = int(sh * 0.06);
    QImage photo(int(sw) + 2 * margin, int(sh) + 2 * margin, QImage::Format_RGB32);
    // Where the corners of the spread land: keystone, then roll about the centre.
    const double inset = look.keystone * sw / 2;
    QPolygonF corners{{margin + inset, double(margin)},
                      {margin + sw - inset, double(margin)},
                      {margin + sw, margin + sh},
                      {double(margin), margin + sh}};
    const QPointF centre(photo.width() / 2.0, photo.height() / 2.0);
    corners = QTransform()
                  .translate(centre.x(), centre.y())
                  .rotate(look.roll)
                  .translate(-centre.x(), -centre.y())
                  .map(corners);
    QTransform toSpread;
    // Both quadrilaterals list their corners in the same order, clockwise from the top left;
    // otherwise the page would come out mirrored or twisted.
    QTransform::quadToQuad(corners, QPolygonF{{0, 0}, {sw, 0}, {sw, sh}, {0, sh}}, toSpread);
    const QRgb table = qRgb(112, 84, 60);
    const double lightX = dice.bounded(2) ? 1.0 : -1.0;
    // The gutter: beside the facing page, or between two pages read.
    const double spine = look.facing > 0 ? facing : read.size() > 1 ? pageWidth : -sw;
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            QPointF at = toSpread.map(QPointF(x, y));
            // The table keeps its flat colour: light and shadow apply to paper only, while blur
            // and grain reach both.
            if (at.x() < 0 || at.y() < 0 || at.x() >= sw || at.y() >= sh) {
                row[x] = table;
                continue;
            }
            // Near the spine the lines bend down, the more the closer.
            const double fromSpine = std::abs(at.x() - spine) / pageWidth;
            // Falls from 1 at the spine to 0 at 35 % of a page width. Squaring it lets the curve
            // end smoothly: at 17.5 % bend is 0.5, and a curl of 0.04 on a height of 2000 shifts
            // by 0.04 * 2000 * 0.25 = 20 pixels.
            const double bend = std::max(0.0, 1.0 - fromSpine / 0.35);
            const double dy = look.curl * sh * bend * bend;
            QRgb value;
            // The strip shows the page's right end, so that its inner edge meets the spine: with
            // 200 of 1000 visible, x = 0 reads column 800.
            if (at.x() < facing) // the facing page: its right part, grey paper
                value =
                    sample(other, at.x() - facing + pageWidth, at.y() - dy, qRgb(230, 228, 222));
            else
                value = sample(spread, at.x() - facing, at.y() - dy, qRgb(250, 250, 248));
            const double u = lightX > 0 ? x / double(photo.width()) : 1 - x / double(photo.width());
            double light = 0.62 + 0.38 * (0.7 * u + 0.3 * y / double(photo.height()));
            // The shadow is full over the left sixth of the photo and fades out at its middle; a
            // shadow of 0.4 leaves 60 % of the light there.
            light *= 1.0 - look.shadow * std::clamp(1.5 - 3.0 * x / photo.width(), 0.0, 1.0);
            light *= 1.0 - 0.35 * bend * bend; // the shade of the curl
            row[x] = qRgb(int(qRed(value) * light), int(qGreen(value) * light * 0.97),
                          int(qBlue(value) * light * 0.9));
        }
    }
    for (int i = 0; i < look.blur; ++i)
        blurOnce(photo);
    // Added after the blur, which would otherwise smooth the grain away. The local `grain` hides
    // the parameter, which has served only as the seed.
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int grain = int((dice.generateDouble() + dice.generateDouble() - 1.0) * 14.0);
            row[x] = qRgb(std::clamp(qRed(row[x]) + grain, 0, 255),
                          std::clamp(qGreen(row[x]) + grain, 0, 255),
                          std::clamp(qBlue(row[x]) + grain, 0, 255));
        }
    }
    if (look.crop < 1) {
        // Keeps the middle: 0.9 of a width of 1000 is 900, losing 50 on each side.
        const QSize kept = (QSizeF(photo.size()) * look.crop).toSize();
        photo = photo.copy(
            QRect(QPoint((photo.width() - kept.width()) / 2, (photo.height() - kept.height()) / 2),
                  kept));
    }
    // Orientation 6 tells a viewer to turn the picture a quarter clockwise, so the pixels are
    // stored turned the other way and come out upright when the tag is obeyed. Other values are
    // written as a tag without turning the pixels, and 1 adds no tag.
    if (look.exifOrientation == 6)
        photo = photo.transformed(QTransform().rotate(-90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG", look.quality);
    return look.exifOrientation == 1 ? bytes : withOrientation(bytes, look.exifOrientation);
}

} // namespace orvane::pages
