#include "maitre/ocr/perspective.h"

#include "maitre/ocr/warp.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace orvane::ocr {

namespace {

// The fewest full lines the perspective is told from.
constexpr size_t kFewestLines = 8;
// A line shorter than this share of the longest line is no help to the margins.
constexpr float kFullLine = 0.8f;
// Below both, the page was taken straight on: the lines' slopes change by
// less than this from the top line to the bottom one (radians), and the
// block's width by less than this share of it.
constexpr double kLeastFan = 0.02;
constexpr double kLeastNarrowing = 0.05;
// The paper of a page whose lighting has been evened: what the redrawn page
// shows beyond the picture (white would be taken for paper, the paper for ink).
constexpr l_uint32 kEvenPaper = 200;
// The redrawn page is at most this much larger than the picture, each way.
constexpr double kMostGrowth = 1.5;

struct TextLine {
    double slope = 0, at0 = 0; // y = slope * x + at0
    double left = 0, right = 0;
    double middle = 0; // y at the line's middle
};

std::vector<TextLine> fullLines(PIX* ink) {
    PTAA* centres = dewarpGetTextlineCenters(ink, 0);
    PTAA* lines = centres ? dewarpRemoveShortLines(ink, centres, kFullLine, 0) : nullptr;
    ptaaDestroy(&centres);
    std::vector<TextLine> out;
    for (int i = 0; lines && i < ptaaGetCount(lines); ++i) {
        PTA* points = ptaaGetPta(lines, i, L_CLONE);
        const int n = ptaGetCount(points);
        l_float32 a = 0, b = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (n >= 10 && ptaGetLinearLSF(points, &a, &b, nullptr) == 0 &&
            ptaGetPt(points, 0, &x0, &y0) == 0 && ptaGetPt(points, n - 1, &x1, &y1) == 0)
            out.push_back({a, b, x0, x1, a * (x0 + x1) / 2 + b});
        ptaDestroy(&points);
    }
    ptaaDestroy(&lines);
    std::sort(out.begin(), out.end(),
              [](const TextLine& p, const TextLine& q) { return p.middle < q.middle; });
    return out;
}

// v = c + d * u by least squares.
struct Fit {
    double c = 0, d = 0;
    double at(double u) const { return c + d * u; }
};

std::optional<Fit> leastSquares(const std::vector<std::pair<double, double>>& points) {
    const double n = double(points.size());
    double su = 0, sv = 0, suu = 0, suv = 0;
    for (const auto& [u, v] : points)
        su += u, sv += v, suu += u * u, suv += u * v;
    const double det = n * suu - su * su;
    if (points.size() < 2 || std::abs(det) < 1e-9)
        return std::nullopt;
    const double d = (n * suv - su * sv) / det;
    return Fit{(sv - d * su) / n, d};
}

// A margin, x along y, from the lines' ends: the ends further in than the
// fit by more than `tolerance` (an indent, a line a little short) are left
// out and the fit made again. `inward`: +1 for the left margin, -1 for the
// right one.
std::optional<Fit> margin(std::vector<std::pair<double, double>> ends, double tolerance,
                          int inward) {
    std::optional<Fit> fit = leastSquares(ends);
    for (int pass = 0; pass < 3 && fit; ++pass) {
        const auto far = std::remove_if(ends.begin(), ends.end(), [&](const auto& end) {
            return inward * (end.second - fit->at(end.first)) > tolerance;
        });
        if (far == ends.end() || far - ends.begin() < long(kFewestLines))
            break;
        ends.erase(far, ends.end());
        fit = leastSquares(ends);
    }
    return fit;
}

// Where the line y = slope * x + at0 meets the margin x = c + d * y.
std::pair<double, double> meeting(double slope, double at0, const Fit& side) {
    const double x = (side.c + side.d * at0) / (1 - side.d * slope);
    return {x, slope * x + at0};
}

double length(const Quad& q, int a, int b) {
    return std::hypot(q.x[b] - q.x[a], q.y[b] - q.y[a]);
}

// The quadrilateral the text's block fills: its top and bottom lines, its
// margins; nullopt when they are parallel.
std::optional<Quad> textQuad(const std::vector<TextLine>& lines, double tolerance) {
    std::vector<std::pair<double, double>> lefts, rights, slopes;
    for (const TextLine& line : lines) {
        lefts.emplace_back(line.middle, line.left);
        rights.emplace_back(line.middle, line.right);
        slopes.emplace_back(line.middle, line.slope);
    }
    const std::optional<Fit> left = margin(lefts, tolerance, 1);
    const std::optional<Fit> right = margin(rights, tolerance, -1);
    const std::optional<Fit> slope = leastSquares(slopes);
    if (!left || !right || !slope)
        return std::nullopt;
    const TextLine &top = lines.front(), &bottom = lines.back();
    // Each edge through its line's middle, at the slope the lines' fan gives there.
    const double topSlope = slope->at(top.middle), bottomSlope = slope->at(bottom.middle);
    const double topAt0 = top.middle - topSlope * (top.left + top.right) / 2;
    const double bottomAt0 = bottom.middle - bottomSlope * (bottom.left + bottom.right) / 2;
    Quad quad;
    const std::pair<double, double> corners[4] = {
        meeting(topSlope, topAt0, *left), meeting(topSlope, topAt0, *right),
        meeting(bottomSlope, bottomAt0, *right), meeting(bottomSlope, bottomAt0, *left)};
    for (int i = 0; i < 4; ++i)
        quad.x[i] = corners[i].first, quad.y[i] = corners[i].second;
    const double topWidth = length(quad, 0, 1), bottomWidth = length(quad, 3, 2);
    const double narrowing = std::abs(topWidth - bottomWidth) / std::max(topWidth, bottomWidth);
    if (std::abs(bottomSlope - topSlope) < kLeastFan && narrowing < kLeastNarrowing)
        return std::nullopt;
    return quad;
}

} // namespace

PixPtr flattenedByLines(PIX* grey, PIX* ink, int reduction) {
    if (!grey || !ink)
        return nullptr;
    const std::vector<TextLine> lines = fullLines(ink);
    if (lines.size() < kFewestLines)
        return nullptr;
    // A line's height, about: the room between lines.
    const double step = (lines.back().middle - lines.front().middle) / double(lines.size() - 1);
    std::optional<Quad> found = textQuad(lines, step);
    if (!found)
        return nullptr;
    Quad from = *found;
    for (int i = 0; i < 4; ++i)
        from.x[i] *= reduction, from.y[i] *= reduction;
    const double width = std::max(length(from, 0, 1), length(from, 3, 2));
    const double height = (length(from, 0, 3) + length(from, 1, 2)) / 2;
    // The block drawn as a rectangle, the rest of the picture around it.
    Quad to{{0, width, width, 0}, {0, 0, height, height}};
    PTA* source = ptaCreate(4);
    PTA* target = ptaCreate(4);
    for (int i = 0; i < 4; ++i) {
        ptaAddPt(source, float(from.x[i]), float(from.y[i]));
        ptaAddPt(target, float(to.x[i]), float(to.y[i]));
    }
    l_float32* forward = nullptr;
    const bool ok = getProjectiveXformCoeffs(source, target, &forward) == 0 && forward;
    ptaDestroy(&source);
    ptaDestroy(&target);
    if (!ok)
        return nullptr;
    const int w = pixGetWidth(grey), h = pixGetHeight(grey);
    double x0 = 0, y0 = 0, x1 = width, y1 = height;
    for (const auto& [cx, cy] : {std::pair{0, 0}, {w, 0}, {w, h}, {0, h}}) {
        l_float32 x = 0, y = 0;
        projectiveXformPt(forward, cx, cy, &x, &y);
        x0 = std::min<double>(x0, x), y0 = std::min<double>(y0, y);
        x1 = std::max<double>(x1, x), y1 = std::max<double>(y1, y);
    }
    LEPT_FREE(forward);
    // A picture's corner thrown far off (a strong fan) is not drawn in full.
    x0 = std::max(x0, -(kMostGrowth * w - width) / 2), x1 = std::min(x1, x0 + kMostGrowth * w);
    y0 = std::max(y0, -(kMostGrowth * h - height) / 2), y1 = std::min(y1, y0 + kMostGrowth * h);
    for (int i = 0; i < 4; ++i)
        to.x[i] -= x0, to.y[i] -= y0;
    return warpGrey(grey, from, to, int(x1 - x0), int(y1 - y0), kEvenPaper);
}

} // namespace orvane::ocr
