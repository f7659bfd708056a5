#pragma once
// Pages of a book drawn by Qt from our own French texts, at 300 dpi, and the
// same pages made to look like a phone photo: for the reading tests and the
// reading benchmark. Needs a QGuiApplication (fonts).

#include "tests/ocr/texts.h"

#include <QByteArray>
#include <QImage>

namespace orvane::pages {

struct PageStyle {
    QString family = QStringLiteral("DejaVu Serif");
    int columns = 1;
    double pointSize = 12;
    int pageNumber = 0;    // drawn at the foot of the page when not 0
    QString runningHead;   // drawn above the title when not empty
    bool headRule = false; // a rule drawn under the running head
    bool justified = true;
    // A heading in bold at the text's size, no final mark, over paragraph
    // `headingBefore` (a line's room above it, that paragraph not indented).
    QString heading;
    int headingBefore = 1;
};

struct MadePage {
    QImage image;         // A4 at 300 dpi, white
    QString expected;     // the title and the paragraphs drawn, one a line
    QStringList cutWords; // the words drawn cut at a line end, whole
};

// The title, then as many whole paragraphs as the page holds, from `first`
// on. Words that do not fit at a line end are cut with a hyphen at a syllable
// or at their own hyphen ("arc-en-" / "ciel").
MadePage drawPage(const Story& story, const PageStyle& style, int first = 0);

// A PDF of pages, each drawn as text (a document that holds its text) or as
// a picture (a scan saved as PDF). Returns the text expected of all pages.
struct PdfPage {
    Story story;
    PageStyle style;
    bool picture = false;
};
QString writePdf(const QString& path, const QList<PdfPage>& pages);

// The page as a phone would take it: halved to 150 dpi, turned by a few
// degrees, blurred, lit unevenly, grainy, saved as JPEG of quality 60.
// `variant` picks the angle, the light and the grain, always the same way.
QByteArray photoJpeg(const QImage& page, int variant);

// How a phone photo spoils a page: the page is held at an angle (roll), seen
// from below (keystone: its top narrower), curls near the spine, a shadow
// falls on it, the light is uneven, the focus soft, and the table or the
// facing page shows around it.
struct PhotoLook {
    double scale = 0.5;      // of the 300 dpi page
    double roll = 0;         // degrees, clockwise
    double keystone = 0;     // how much narrower the top is, 0.1 for 10 %
    double curl = 0;         // lines near the spine bend down by this part of the page height
    double facing = 0;       // width of the facing page seen on the left, part of a page
    double shadow = 0;       // darkening of a soft shadow over the left half, 0 to 1
    int blur = 1;            // passes of a 3 x 3 blur
    int quality = 70;        // JPEG
    int exifOrientation = 1; // 6: stored turned a quarter left, the EXIF tag turns it back
    double crop = 1; // the part of the photo kept about its centre: the page's edges cut off
};

// `pages` side by side as a spread (the second on the right of the gutter),
// photographed as `look` says; `grain` picks the noise. With `facing`, the
// first of `pages` is the facing page, only its right part in view.
QByteArray phonePhoto(const QList<QImage>& pages, const PhotoLook& look, int grain = 1);

// The page saved as a plain PNG, as a scanner gives it.
QByteArray scanPng(const QImage& page);

} // namespace orvane::pages
