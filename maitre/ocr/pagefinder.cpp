#include "maitre/ocr/pagefinder.h"

#include "maitre/ocr/warp.h"

#include <QRect>
#include <algorithm>
#include <array>
#include <cmath>

namespace orvane::ocr {

namespace {

// The outline is looked for on the photo reduced to this long side.
constexpr int kReducedSide = 1000;
// The paper must cover this much of the photo, and fill its outline this well.
constexpr double kMinPaper = 0.25;
constexpr double kMinFill = 0.85;
// A part beyond the gutter narrower than this is the facing page.
constexpr double kMinPart = 0.40;

using Corners = Quad;

// Halved by averaging while the scale allows (a few operations a pixel),
// then scaled the rest of the way on the small picture.
PixPtr reduced(PIX* grey, float scale) {
    PixPtr out(pixClone(grey));
    for (; scale <= 0.5f && pixGetWidth(out.get()) >= 2; scale *= 2)
        if (PixPtr half{pixScaleAreaMap2(out.get())})
            out = std::move(half);
    if (scale < 1)
        if (PixPtr rest{pixScale(out.get(), scale, scale)})
            out = std::move(rest);
    return PixPtr(pixCopy(nullptr, out.get()));
}

// The largest bright region: the paper, its text closed over.
PixPtr paperMask(PIX* small) {
    PIX* dark = nullptr;
    const int w = pixGetWidth(small), h = pixGetHeight(small);
    if (pixOtsuAdaptiveThreshold(small, w, h, 0, 0, 0.1f, nullptr, &dark) != 0 || !dark)
        return nullptr;
    PixPtr paper(pixInvert(nullptr, dark));
    pixDestroy(&dark);
    pixCloseBrick(paper.get(), paper.get(), 11, 11);
    pixOpenBrick(paper.get(), paper.get(), 7, 7);
    PIXA* parts = nullptr;
    BOXA* boxes = pixConnComp(paper.get(), &parts, 8);
    int best = -1, bestArea = 0;
    for (int i = 0; i < pixaGetCount(parts); ++i) {
        l_int32 count = 0;
        PixPtr part(pixaGetPix(parts, i, L_CLONE));
        pixCountPixels(part.get(), &count, nullptr);
        if (count > bestArea)
            best = i, bestArea = count;
    }
    PixPtr mask;
    if (best >= 0 && bestArea >= kMinPaper * w * h) {
        l_int32 x, y, bw, bh;
        pixaGetBoxGeometry(parts, best, &x, &y, &bw, &bh);
        mask.reset(pixCreate(w, h, 1));
        PixPtr part(pixaGetPix(parts, best, L_CLONE));
        pixRasterop(mask.get(), x, y, bw, bh, PIX_SRC, part.get(), 0, 0);
    }
    pixaDestroy(&parts);
    boxaDestroy(&boxes);
    return mask;
}

// The corners of the paper: the points furthest out along the diagonals.
bool cornersOf(PIX* mask, Corners& corners, double& fill) {
    const int w = pixGetWidth(mask), h = pixGetHeight(mask);
    std::array<double, 4> best{-1e9, -1e9, -1e9, -1e9};
    long count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            l_uint32 v = 0;
            pixGetPixel(mask, x, y, &v);
            if (!v)
                continue;
            ++count;
            const std::array<double, 4> score{-double(x) - y, double(x) - y, double(x) + y,
                                              -double(x) + y};
            for (int c = 0; c < 4; ++c)
                if (score[c] > best[c]) {
                    best[c] = score[c];
                    corners.x[c] = x;
                    corners.y[c] = y;
                }
        }
    // The area of the outline (shoelace) against the paper inside it.
    double area = 0;
    for (int c = 0; c < 4; ++c)
        area += corners.x[c] * corners.y[(c + 1) % 4] - corners.x[(c + 1) % 4] * corners.y[c];
    area = std::abs(area) / 2;
    fill = area > 0 ? count / area : 0;
    return count > 0;
}

// Where the letters that the outline leaves out reach, with the paper: a
// shadow on the page can make paper as dark as the table. Empty when the
// outline leaves none out.
QRect textBeyond(PIX* small, PIX* mask) {
    // The paper's edge and the table just beyond it are not text.
    PixPtr near(pixDilateBrick(nullptr, mask, 31, 31));
    PIX* ink = nullptr;
    if (pixSauvolaBinarizeTiled(small, 12, 0.34f, 1, 1, nullptr, &ink) != 0 || !ink)
        return {};
    BOXA* marks = pixConnCompBB(ink, 8);
    int inside = 0, outside = 0;
    QRect reach;
    for (int i = 0; i < boxaGetCount(marks); ++i) {
        l_int32 x, y, w, h;
        boxaGetBoxGeometry(marks, i, &x, &y, &w, &h);
        if (h < 3 || h > 30 || w > 3 * h)
            continue;
        l_uint32 paper = 0;
        pixGetPixel(near.get(), x + w / 2, y + h / 2, &paper);
        ++(paper ? inside : outside);
        if (!paper)
            reach |= QRect(x, y, w, h);
    }
    boxaDestroy(&marks);
    pixDestroy(&ink);
    if (outside < 5 || outside * 100 <= inside + outside)
        return {};
    BOX* box = nullptr;
    pixClipBoxToForeground(mask, nullptr, nullptr, &box);
    l_int32 x = 0, y = 0, w = 0, h = 0;
    boxGetGeometry(box, &x, &y, &w, &h);
    boxDestroy(&box);
    const int margin = pixGetWidth(small) / 50;
    return (reach | QRect(x, y, w, h)).adjusted(-margin, -margin, margin, margin);
}

double distance(const Corners& c, int a, int b) {
    return std::hypot(c.x[a] - c.x[b], c.y[a] - c.y[b]);
}

// An outline a page seen at a slant can have: opposite sides of like
// lengths, corners not far from square.
bool plausible(const Corners& c) {
    for (int i = 0; i < 2; ++i) {
        const double a = distance(c, i, i + 1), b = distance(c, (i + 3) % 4, (i + 2) % 4);
        if (std::min(a, b) < 0.75 * std::max(a, b))
            return false;
    }
    for (int i = 0; i < 4; ++i) {
        const int p = (i + 3) % 4, n = (i + 1) % 4;
        const double ux = c.x[p] - c.x[i], uy = c.y[p] - c.y[i];
        const double vx = c.x[n] - c.x[i], vy = c.y[n] - c.y[i];
        const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
        if (std::abs(cosine) > 0.4) // about 66 to 114 degrees
            return false;
    }
    return true;
}

// The paper runs off the picture: its edge there is the picture's, not
// the page's, and the outline would cut the text.
bool runsOff(PIX* mask) {
    const int w = pixGetWidth(mask), h = pixGetHeight(mask);
    std::array<int, 4> touching{};
    for (int x = 0; x < w; ++x) {
        l_uint32 top = 0, bottom = 0;
        pixGetPixel(mask, x, 0, &top);
        pixGetPixel(mask, x, h - 1, &bottom);
        touching[0] += int(top), touching[1] += int(bottom);
    }
    for (int y = 0; y < h; ++y) {
        l_uint32 left = 0, right = 0;
        pixGetPixel(mask, 0, y, &left);
        pixGetPixel(mask, w - 1, y, &right);
        touching[2] += int(left), touching[3] += int(right);
    }
    return std::max(touching[0], touching[1]) * 20 > w ||
           std::max(touching[2], touching[3]) * 20 > h;
}

// The paper stands out from what lies around it.
bool standsOut(PIX* small, PIX* mask) {
    l_float32 inside = 0, outside = 0;
    PixPtr around(pixInvert(nullptr, mask));
    if (pixGetAverageMasked(small, mask, 0, 0, 1, L_MEAN_ABSVAL, &inside) != 0 ||
        pixGetAverageMasked(small, around.get(), 0, 0, 1, L_MEAN_ABSVAL, &outside) != 0)
        return false;
    return inside - outside >= 40;
}

// The part of the photo to draw the page from: the outline's bounds, at
// least the page's size.
QRect pageBounds(PIX* grey, const Corners& c, int pageW, int pageH) {
    const auto [left, right] = std::minmax_element(c.x.begin(), c.x.end());
    const auto [top, bottom] = std::minmax_element(c.y.begin(), c.y.end());
    const int w = pixGetWidth(grey), h = pixGetHeight(grey);
    const int x = std::clamp(std::min(int(*left), w - pageW), 0, w - 1);
    const int y = std::clamp(std::min(int(*top), h - pageH), 0, h - 1);
    const int x1 = std::clamp(std::max(int(std::ceil(*right)) + 2, x + pageW), x + 1, w);
    const int y1 = std::clamp(std::max(int(std::ceil(*bottom)) + 2, y + pageH), y + 1, h);
    return QRect(x, y, x1 - x, y1 - y);
}

// The outline mapped to an upright rectangle, a little inside the edge.
PixPtr flattened(PIX* grey, const Corners& c) {
    const double width = (distance(c, 0, 1) + distance(c, 3, 2)) / 2;
    const double height = (distance(c, 0, 3) + distance(c, 1, 2)) / 2;
    const double inset = 0.01 * std::min(width, height);
    const double outW = std::min<double>(pixGetWidth(grey), width - 2 * inset);
    const double outH = std::min<double>(pixGetHeight(grey), height - 2 * inset);
    if (outW < 100 || outH < 100)
        return nullptr;
    // Drawn from the part of the photo the outline covers, its corners
    // placed in that part.
    const QRect origin = pageBounds(grey, c, int(outW), int(outH));
    BOX* bounds = boxCreate(origin.x(), origin.y(), origin.width(), origin.height());
    PixPtr source(pixClipRectangle(grey, bounds, nullptr));
    boxDestroy(&bounds);
    Quad from = c;
    for (int i = 0; i < 4; ++i)
        from.x[i] -= origin.x(), from.y[i] -= origin.y();
    const Quad to{{-inset, width - inset, width - inset, -inset},
                  {-inset, -inset, height - inset, height - inset}};
    return source ? warpGrey(source.get(), from, to, int(outW), int(outH)) : nullptr;
}

// The brightness of the paper in each column: bright enough to stand above
// the ink, even of a line of text that runs down the column.
std::vector<int> columnPaper(PIX* small) {
    const int w = pixGetWidth(small), h = pixGetHeight(small);
    std::vector<int> out(w), column;
    const l_uint32* data = pixGetData(small);
    const int wpl = pixGetWpl(small);
    for (int x = 0; x < w; ++x) {
        column.clear();
        for (int y = h / 10; y < h - h / 10; ++y)
            column.push_back(int(GET_DATA_BYTE(data + y * wpl, x)));
        const auto high = column.begin() + column.size() * 9 / 10;
        std::nth_element(column.begin(), high, column.end());
        out[x] = column.empty() ? 255 : *high;
    }
    return out;
}

// The gutter: a dark valley of the paper with brighter paper on both sides;
// -1 without any. `x` in the reduced page.
int gutterOf(const std::vector<int>& paper) {
    const int w = int(paper.size());
    int best = -1;
    for (int x = w / 50; x < w - w / 50; ++x)
        if (best < 0 || paper[x] < paper[best])
            best = x;
    if (best < 0)
        return -1;
    const int left = *std::max_element(paper.begin(), paper.begin() + best + 1);
    const int right = *std::max_element(paper.begin() + best, paper.end());
    const int valley = paper[best];
    return left - valley > 25 && right - valley > 25 && valley * 100 < std::min(left, right) * 85
               ? best
               : -1;
}

PixPtr clipped(PIX* pix, int x0, int x1) {
    BOX* box = boxCreate(x0, 0, x1 - x0, pixGetHeight(pix));
    PixPtr out(pixClipRectangle(pix, box, nullptr));
    boxDestroy(&box);
    return out;
}

// The page cut out of the photo along its outline and flattened; null when
// no outline stands out (a scan, a page on white).
PixPtr outlinedPage(PIX* grey, PIX* small, float scale) {
    PixPtr mask = paperMask(small);
    if (!mask)
        return nullptr;
    Corners corners;
    double fill = 0;
    const l_int32 coverage = pixGetWidth(mask.get()) * pixGetHeight(mask.get());
    l_int32 paper = 0;
    pixCountPixels(mask.get(), &paper, nullptr);
    // A page that fills the picture (a scan) is not cropped.
    if (paper >= 0.97 * coverage || !cornersOf(mask.get(), corners, fill) || fill < kMinFill ||
        !plausible(corners) || runsOff(mask.get()) || !standsOut(small, mask.get()))
        return nullptr;
    if (const QRect reach = textBeyond(small, mask.get()); !reach.isEmpty()) {
        // Text in a shadow beyond the outline: cut out upright, all of it kept.
        BOX* box = boxCreate(int(reach.x() / scale), int(reach.y() / scale),
                             int(reach.width() / scale), int(reach.height() / scale));
        PixPtr page(pixClipRectangle(grey, box, nullptr));
        boxDestroy(&box);
        return page;
    }
    for (int i = 0; i < 4; ++i) {
        corners.x[i] = (corners.x[i] + 0.5) / scale;
        corners.y[i] = (corners.y[i] + 0.5) / scale;
    }
    return flattened(grey, corners);
}

} // namespace

FoundPages findPages(PIX* grey) {
    FoundPages found;
    if (!grey)
        return found;
    const int w = pixGetWidth(grey), h = pixGetHeight(grey);
    const float scale = std::min(1.0f, float(kReducedSide) / float(std::max(w, h)));
    PixPtr page = outlinedPage(grey, reduced(grey, scale).get(), scale);
    found.found = page != nullptr;
    if (!page)
        page.reset(pixClone(grey));
    const int pw = pixGetWidth(page.get());
    const float pageScale = std::min(1.0f, float(kReducedSide) / float(pw));
    PixPtr smallPage = reduced(page.get(), pageScale);
    const int gutter = gutterOf(columnPaper(smallPage.get()));
    if (gutter < 0) {
        if (found.found)
            found.pages.push_back(std::move(page));
        return found;
    }
    found.found = true;
    const int cut = int(std::lround(gutter / pageScale));
    if (cut >= kMinPart * pw)
        found.pages.push_back(clipped(page.get(), 0, cut));
    if (pw - cut >= kMinPart * pw)
        found.pages.push_back(clipped(page.get(), cut, pw));
    return found;
}

} // namespace orvane::ocr
