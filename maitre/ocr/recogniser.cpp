#include "maitre/ocr/recogniser.h"

#include "maitre/ocr/pagefinder.h"
#include "maitre/ocr/perspective.h"
#include "maitre/ocr/pix.h"
#include "maitre/ocr/textassembly.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace orvane::ocr {

namespace {

const QString kMsgNoFrench =
    QStringLiteral("Les données de la langue française pour la lecture des pages sont absentes : "
                   "installez le paquet « tesseract-ocr-fra ».");

// Letters are read best at about this height in pixels (from the foot to the
// top of a small letter, a little over the x-height).
constexpr int kBestGlyphHeight = 24;
// Below this level a pixel is ink, once the lighting is evened (the paper
// then at 200).
constexpr int kEvenInk = 150;
// Turns read on a strip when the lines do not tell the page's slant.
constexpr size_t kMaxTurnsTried = 5;
// A block taken for a picture, not French, is told of from this many words
// on; fewer are flecks and shadows read as letters.
constexpr int kFewestWordsTold = 3;
// Rules under a running head are looked for in this part of the page (1/n).
constexpr int kRuleReach = 4;
// Wider pages (a phone photo's page, a scan at 300 dpi) are measured at half
// their size: their letters stay over 10 pixels high.
constexpr int kMeasuredWidth = 1600;
// A line whose stems are this much wider than the text's is in bold.
constexpr double kBoldStroke = 1.2;
// The fewest pixels of ink a line's stroke width is measured on.
constexpr int kFewestInk = 200;
// A stroke's thickness is measured up to this many pixels from the paper.
constexpr int kInkLayers = 8;
// The least bend of a line, in millionths, worth straightening.
constexpr int kMinCurvature = 5;
// The fewest lines a page's curl is measured on.
constexpr int kMinCurlLines = 8;
// Points along a line of a page at half size its bend is measured on, in pixels.
constexpr int kHalfSampling = 15;

PixPtr greyPix(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    PixPtr pix(pixCreate(grey.width(), grey.height(), 8));
    l_uint32* data = pixGetData(pix.get());
    const int wpl = pixGetWpl(pix.get());
    // Row by row as bytes, then into Leptonica's order of bytes in a word.
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(data + y * wpl, grey.constScanLine(y), size_t(grey.width()));
    pixEndianByteSwap(pix.get());
    return pix;
}

// Ink and paper: a threshold that follows the paper's own brightness
// (Sauvola), so that a shadow or a soft focus keeps the letters whole.
PixPtr binary(PIX* grey) {
    const int window = std::clamp(int(pixGetWidth(grey)) / 80, 8, 40);
    PIX* bin = nullptr;
    const int tiles = std::max(1, int(pixGetWidth(grey)) / 1000);
    if (pixSauvolaBinarizeTiled(grey, window, 0.34f, tiles, tiles, nullptr, &bin) != 0)
        return PixPtr(pixThresholdToBinary(grey, 150));
    return PixPtr(bin);
}

// A binary page for measuring: at half size when `halve`, which keeps the
// lines and the letters' shapes at a quarter of the work.
struct Measured {
    PixPtr bin;
    int reduction = 1;
};

Measured measuredBinary(PIX* grey, bool halve) {
    PixPtr half(halve ? pixScaleAreaMap2(grey) : nullptr);
    return {binary(half ? half.get() : grey), half ? 2 : 1};
}

// Ink and paper of a page whose lighting has been evened.
Measured evenBinary(PIX* grey) {
    return {PixPtr(pixThresholdToBinary(grey, kEvenInk)), 1};
}

// The median height of the marks that look like letters; 0 without any.
int glyphHeight(PIX* bin) {
    BOXA* boxes = pixConnCompBB(bin, 8);
    std::vector<int> heights;
    const int limit = std::max(8, int(pixGetHeight(bin)) / 15);
    for (int i = 0; i < boxaGetCount(boxes); ++i) {
        l_int32 x, y, w, h;
        boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h);
        if (h >= 4 && w >= 2 && h <= limit && w <= 4 * h)
            heights.push_back(h);
    }
    boxaDestroy(&boxes);
    if (heights.size() < 20)
        return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

PixPtr rotated(PIX* pix, float degrees) {
    return PixPtr(
        pixRotate(pix, degrees * float(M_PI) / 180.0f, L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
}

int wordCount(const OcrBlock& block) {
    int count = 0;
    for (const OcrLine& line : block.lines)
        count += int(line.words.size());
    return count;
}

bool cancelRequested(void* flag, int) {
    return static_cast<const std::atomic<bool>*>(flag)->load();
}

QString takeText(char* text) {
    const QString out = QString::fromUtf8(text).trimmed();
    delete[] text;
    return out;
}

QRect boxAt(tesseract::ResultIterator* it, tesseract::PageIteratorLevel level) {
    int left, top, right, bottom;
    it->BoundingBox(level, &left, &top, &right, &bottom);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Horizontal rules in the top part of the prepared page's ink (its lighting
// evened): marks far wider than a line of text is tall, and thin. The
// recogniser takes them out of its own threshold.
QList<QRect> rulesNearTop(PIX* bin) {
    QList<QRect> rules;
    const int w = pixGetWidth(bin), h = pixGetHeight(bin) / kRuleReach;
    BOX* top = boxCreate(0, 0, w, h);
    PixPtr ink(pixClipRectangle(bin, top, nullptr));
    boxDestroy(&top);
    BOXA* marks = ink ? pixConnCompBB(ink.get(), 8) : nullptr;
    for (int i = 0; i < boxaGetCount(marks); ++i) {
        l_int32 x, y, bw, bh;
        boxaGetBoxGeometry(marks, i, &x, &y, &bw, &bh);
        if (bw * 5 >= w && bh * 40 <= bw && bh < kBestGlyphHeight)
            rules.append(QRect(x, y, bw, bh));
    }
    boxaDestroy(&marks);
    return rules;
}

// The page's ink worn away a pixel at a time: layer k holds the ink at
// least k + 1 pixels from the paper.
std::vector<PixPtr> inkLayers(PIX* bin) {
    std::vector<PixPtr> layers;
    layers.emplace_back(pixClone(bin));
    for (int k = 1; k < kInkLayers && layers.back(); ++k)
        layers.emplace_back(pixErodeBrick(nullptr, layers.back().get(), 3, 3));
    return layers;
}

// How thick a line's ink is: the mean distance of its ink to the paper (the
// sum of its layers over its ink), which grows with the letters' stems even
// where a blur has joined them. 0 when the line holds too little ink.
double strokeWidth(const std::vector<PixPtr>& layers, const QRect& line) {
    BOX* box = boxCreate(line.x(), line.y(), line.width(), line.height());
    l_int32 ink = 0, sum = 0;
    for (const PixPtr& layer : layers) {
        l_int32 count = 0;
        if (layer && pixCountPixelsInRect(layer.get(), box, &count, nullptr) == 0)
            sum += count;
        if (layer.get() == layers.front().get())
            ink = count;
    }
    boxDestroy(&box);
    return ink >= kFewestInk ? double(sum) / double(ink) : 0.0;
}

// Lines in bold: strokes clearly wider than those of the page's text (the
// median line's). The recogniser tells no font, so the ink is measured.
void markBold(OcrPage& page, PIX* bin) {
    const std::vector<PixPtr> layers = inkLayers(bin);
    std::vector<std::pair<OcrLine*, double>> widths;
    for (OcrBlock& block : page.blocks)
        for (OcrLine& line : block.lines)
            if (const double w = strokeWidth(layers, line.box); w > 0)
                widths.emplace_back(&line, w);
    if (widths.size() < 3)
        return;
    std::vector<double> sorted;
    for (const auto& [line, width] : widths)
        sorted.push_back(width);
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double body = sorted[sorted.size() / 2];
    for (auto& [line, width] : widths)
        line->bold = width >= body * kBoldStroke;
}

} // namespace

struct Recogniser::Engines {
    QByteArray dataPath;
    tesseract::TessBaseAPI reader;
    // The recogniser's own orientation finder, started only for the pages
    // whose ascenders and descenders do not tell which way is up.
    std::unique_ptr<tesseract::TessBaseAPI> orientation;
    bool orientationTried = false;

    PixPtr prepare(PixPtr grey, bool wholePicture, const std::atomic<bool>* cancel);
    float bestTurn(PIX* grey, float measured, float scale, const std::atomic<bool>* cancel);
    int quarterTurns(PIX* grey, PIX* bin);
    OcrPage recognise(PIX* page, const std::atomic<bool>* cancel);
    int quarterTurnsByRecogniser(PIX* grey);
    OcrPage collect(QList<QRect>* pictures = nullptr);
    void rescue(OcrPage& page, const QList<QRect>& pictures, tesseract::ETEXT_DESC& monitor);
};

Recogniser::Recogniser(const QString& dataPath) : m_engines(std::make_unique<Engines>()) {
    m_engines->dataPath = dataPath.toLocal8Bit();
    const char* data = dataPath.isEmpty() ? nullptr : m_engines->dataPath.constData();
    m_engines->reader.SetVariable("debug_file", "/dev/null");
    setMsgSeverity(L_SEVERITY_NONE); // a page without a model is no error of ours
    if (m_engines->reader.Init(data, "fra", tesseract::OEM_LSTM_ONLY) != 0)
        throw ReadError(kMsgNoFrench);
    m_engines->reader.SetPageSegMode(tesseract::PSM_AUTO);
    m_engines->reader.SetVariable("user_defined_dpi", "300");
}

Recogniser::~Recogniser() = default;

// The turn in degrees that straightens the lines of a binary page, and how
// sure the measure is.
struct Skew {
    float angle = 0;
    bool sure = false;
};

static Skew skewOf(PIX* bin) {
    l_float32 angle = 0, confidence = 0;
    if (!bin || pixFindSkewSweepAndSearch(bin, &angle, &confidence, 4, 2, 10.0f, 1.0f, 0.01f) != 0)
        return {};
    return {std::fabs(angle) >= 0.1f ? angle : 0.0f, confidence >= 2.5f};
}

static void straighten(PixPtr& grey, float angle) {
    if (angle == 0)
        return;
    if (PixPtr straight = rotated(grey.get(), angle))
        grey = std::move(straight);
}

// When the lines are too faint or fanned out to measure, a few turns are
// read on a strip of the page, and the best read wins.
float Recogniser::Engines::bestTurn(PIX* grey, float measured, float scale,
                                    const std::atomic<bool>* cancel) {
    std::vector<float> turns{measured};
    for (float t : {0.0f, -3.0f, 3.0f, -7.0f, 7.0f})
        if (turns.size() < kMaxTurnsTried && std::fabs(t - measured) > 1.0f)
            turns.push_back(t);
    // A band across the middle of the page, its letters at the height read best.
    const int w = pixGetWidth(grey), h = pixGetHeight(grey);
    BOX* band = boxCreate(0, h * 3 / 10, w, h / 4);
    PixPtr cut(pixClipRectangle(grey, band, nullptr));
    boxDestroy(&band);
    PixPtr strip(cut ? pixScale(cut.get(), scale, scale) : nullptr);
    if (!strip)
        return measured;
    const int sw = pixGetWidth(strip.get()), sh = pixGetHeight(strip.get());
    BOX* middle = boxCreate(sw / 10, sh / 5, sw - sw / 5, sh * 3 / 5);
    float best = measured;
    int bestConfidence = -1;
    for (float turn : turns) {
        if (cancel && cancel->load())
            break;
        PixPtr turned = rotated(strip.get(), turn);
        PixPtr part(turned ? pixClipRectangle(turned.get(), middle, nullptr) : nullptr);
        if (!part)
            continue;
        reader.SetImage(part.get());
        const int confidence = reader.MeanTextConf();
        reader.Clear();
        if (confidence > bestConfidence)
            best = turn, bestConfidence = confidence;
    }
    boxDestroy(&middle);
    return best;
}

// The rows the body of the text fills: the longest run of lines without a
// gap of several lines (a page number or a blank half page left out).
static std::pair<int, int> textRows(PIX* bin) {
    NUMA* rows = pixCountPixelsByRow(bin, nullptr);
    const int h = numaGetCount(rows), w = pixGetWidth(bin);
    std::pair<int, int> best{0, h}, run{-1, -1};
    int blank = 0;
    const int allowed = h / 25; // about three lines of a page
    for (int y = 0; y <= h; ++y) {
        l_int32 count = 0;
        if (y < h)
            numaGetIValue(rows, y, &count);
        if (y < h && count * 200 > w) {
            run = {run.first < 0 ? y : run.first, y + 1};
            blank = 0;
        } else if (run.first >= 0 && (++blank > allowed || y == h)) {
            if (best == std::pair{0, h} || run.second - run.first > best.second - best.first)
                best = run;
            run = {-1, -1};
        }
    }
    numaDestroy(&rows);
    return best;
}

// Lines bent enough to straighten: a flat page is left as it is.
static bool curved(const L_DEWARPA* model) {
    const L_DEWARP* page = model->dewarp ? model->dewarp[0] : nullptr;
    return page && page->vsuccess &&
           std::max(std::abs(page->mincurv), std::abs(page->maxcurv)) >= kMinCurvature;
}

// Whether the text's lines may bend enough to straighten, told from a model
// built at half size on its ink (a quarter of the work): no when that model
// finds them straight, yes when it cannot tell. At half size a line's bend
// measures twice what it does at full size.
static bool mayCurl(PIX* ink) {
    PixPtr half(ink ? pixReduceRankBinary2(ink, 1, nullptr) : nullptr);
    L_DEWARPA* model = half ? dewarpaCreate(1, kHalfSampling, 1, kMinCurlLines, -1) : nullptr;
    if (!model)
        return true;
    dewarpaUseBothArrays(model, 0);
    L_DEWARP* lines = dewarpCreate(half.get(), 0);
    bool straight = false;
    if (lines && dewarpaInsertDewarp(model, lines) == 0 &&
        dewarpBuildPageModel(lines, nullptr) == 0 && lines->vsuccess)
        straight = std::max(std::abs(lines->mincurv), std::abs(lines->maxcurv)) < 2 * kMinCurvature;
    dewarpaDestroy(&model);
    return !straight;
}

// A page that curls near the spine, its lines bent: straightened from the
// shape of its own lines, over the rows the text fills (the model wants
// lines over its whole height). Only the lines' bend is taken out: the
// margins' slant, which paragraph indents mislead, is the outline's work.
// A page with too few lines is left as it is.
static void flattenCurl(PixPtr& grey, const Measured& measured) {
    const int w = pixGetWidth(grey.get()), h = pixGetHeight(grey.get());
    auto [top, bottom] = measured.bin ? textRows(measured.bin.get()) : std::pair{0, h};
    top *= measured.reduction, bottom = std::min(h, bottom * measured.reduction);
    top = std::max(0, top - h / 50), bottom = std::min(h, bottom + h / 50);
    BOX* band = boxCreate(0, top, w, bottom - top);
    PixPtr ink(measured.bin && measured.reduction == 1
                   ? pixClipRectangle(measured.bin.get(), band, nullptr)
                   : nullptr);
    PixPtr text(!ink || mayCurl(ink.get()) ? pixClipRectangle(grey.get(), band, nullptr) : nullptr);
    boxDestroy(&band);
    PIX* textBin = nullptr;
    L_DEWARPA* model = nullptr;
    if (text && dewarpSinglePageInit(text.get(), 0, 1, 0, 1, &textBin, &model) == 0 && textBin &&
        model) {
        model->minlines = kMinCurlLines; // a short story's page is enough
        // The model first: a flat page is not redrawn only to be thrown away.
        L_DEWARP* lines = dewarpCreate(textBin, 0);
        if (lines && dewarpaInsertDewarp(model, lines) == 0)
            dewarpBuildPageModel(lines, nullptr);
        PIX* out = nullptr;
        if (curved(model) &&
            dewarpaApplyDisparity(model, 0, text.get(), 255, 0, 0, &out, nullptr) == 0) {
            const PixPtr flat(out);
            PixPtr page(pixCopy(nullptr, grey.get()));
            pixRasterop(page.get(), 0, top, pixGetWidth(flat.get()), pixGetHeight(flat.get()),
                        PIX_SRC, flat.get(), 0, 0);
            grey = std::move(page);
        }
    }
    pixDestroy(&textBin);
    dewarpaDestroy(&model);
}

// Even lighting, straight lines, letters at the height read best, upright.
PixPtr Recogniser::Engines::prepare(PixPtr grey, bool wholePicture,
                                    const std::atomic<bool>* cancel) {
    // Each step takes well under a second: stopping is honoured between them.
    auto checkCancel = [cancel] {
        if (cancel && cancel->load())
            throw ReadCancelled();
    };
    if (PixPtr even{pixBackgroundNormSimple(grey.get(), nullptr, nullptr)})
        grey = std::move(even);
    // A large photo's letters and lines are measured at half its size: as
    // sure, and a quarter of the work.
    Measured first = measuredBinary(grey.get(), pixGetWidth(grey.get()) > kMeasuredWidth);
    if (!first.bin)
        return grey;
    // No outline was found: the text's own lines tell the perspective.
    if (PixPtr flat{wholePicture && !getenv("OCRNOLINES")
                        ? flattenedByLines(grey.get(), first.bin.get(), first.reduction)
                        : nullptr}) {
        grey = std::move(flat);
        first = measuredBinary(grey.get(), pixGetWidth(grey.get()) > kMeasuredWidth);
        if (!first.bin)
            return grey;
    }
    const int height = glyphHeight(first.bin.get()) * first.reduction;
    const bool rescale =
        height > 0 && (height < kBestGlyphHeight * 3 / 4 || height > kBestGlyphHeight * 2);
    const float scale =
        rescale ? std::clamp(float(kBestGlyphHeight) / float(height), 0.4f, 4.0f) : 1.0f;
    // Straightened before scaling: turning the full picture keeps the letters sharp.
    const Skew skew = skewOf(first.bin.get());
    first = {};
    checkCancel();
    straighten(grey, skew.sure ? skew.angle : bestTurn(grey.get(), skew.angle, scale, cancel));
    checkCancel();
    if (rescale)
        if (PixPtr scaled{pixScale(grey.get(), scale, scale)})
            grey = std::move(scaled);
    // One threshold of the final page serves the way up, the slant of a
    // turned page and the rows of the curl (at full size: halved, letters
    // read best are too small to tell their ascenders). Its lighting is
    // even by now, so a fixed level parts ink from paper.
    Measured last = evenBinary(grey.get());
    const int turns = quarterTurns(grey.get(), last.bin.get());
    if (turns != 0) {
        if (PixPtr upright{pixRotateOrth(grey.get(), turns)})
            grey = std::move(upright);
        last.bin.reset(last.bin ? pixRotateOrth(last.bin.get(), turns) : nullptr);
        // A page turned by a quarter has no lines to straighten until it is upright.
        if (const Skew again = skewOf(last.bin.get()); turns % 2 && again.sure) {
            straighten(grey, again.angle);
            last = evenBinary(grey.get());
        }
    }
    checkCancel();
    flattenCurl(grey, last);
    checkCancel();
    return grey;
}

static l_int32 orientationOf(PIX* bin) {
    auto told = [](PIX* part) {
        l_float32 up = 0, left = 0;
        l_int32 orient = L_TEXT_ORIENT_UNKNOWN;
        if (part && pixOrientDetect(part, &up, &left, 0, 0) == 0)
            makeOrientDecision(up, left, 0, 0, &orient, 0);
        return orient;
    };
    if (!bin)
        return L_TEXT_ORIENT_UNKNOWN;
    // The middle half of the rows holds letters enough, at half the work;
    // the whole page is looked at only when they do not tell.
    const int w = pixGetWidth(bin), h = pixGetHeight(bin);
    BOX* middle = boxCreate(0, h / 4, w, h / 2);
    PixPtr part(pixClipRectangle(bin, middle, nullptr));
    boxDestroy(&middle);
    const l_int32 orient = told(part.get());
    return orient != L_TEXT_ORIENT_UNKNOWN ? orient : told(bin);
}

// Clockwise quarter turns that make the page upright: from the ascenders and
// descenders of the letters, else from the recogniser's orientation finder.
int Recogniser::Engines::quarterTurns(PIX* grey, PIX* bin) {
    switch (orientationOf(bin)) {
    case L_TEXT_ORIENT_UP:
        return 0;
    case L_TEXT_ORIENT_LEFT:
        return 1;
    case L_TEXT_ORIENT_DOWN:
        return 2;
    case L_TEXT_ORIENT_RIGHT:
        return 3;
    default:
        return quarterTurnsByRecogniser(grey);
    }
}

int Recogniser::Engines::quarterTurnsByRecogniser(PIX* grey) {
    if (!orientationTried) {
        orientationTried = true;
        auto finder = std::make_unique<tesseract::TessBaseAPI>();
        finder->SetVariable("debug_file", "/dev/null");
        if (finder->Init(dataPath.isEmpty() ? nullptr : dataPath.constData(), "osd") == 0) {
            finder->SetPageSegMode(tesseract::PSM_OSD_ONLY);
            finder->SetVariable("user_defined_dpi", "300");
            orientation = std::move(finder);
        }
    }
    if (!orientation)
        return 0;
    orientation->SetImage(grey);
    int degrees = 0;
    float confidence = 0, scriptConfidence = 0;
    const char* script = nullptr;
    const bool found =
        orientation->DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
    orientation->Clear();
    if (!found || confidence < 2.0f)
        return 0;
    // The angle is the page's turn counter-clockwise: turned back clockwise.
    return (360 - degrees) / 90 % 4;
}

QList<OcrPage> Recogniser::read(const QImage& image, const std::atomic<bool>* cancel,
                                const std::function<void()>& pageFound) {
    PixPtr grey = greyPix(image);
    FoundPages found = findPages(grey.get());
    if (found.found && pageFound)
        pageFound();
    const bool wholePicture = found.pages.empty();
    if (wholePicture)
        found.pages.push_back(std::move(grey));
    grey.reset();
    QList<OcrPage> pages;
    for (PixPtr& page : found.pages) {
        if (cancel && cancel->load())
            throw ReadCancelled();
        PixPtr ready = m_engines->prepare(std::move(page), wholePicture, cancel);
        pages.append(m_engines->recognise(ready.get(), cancel));
    }
    return pages;
}

OcrPage Recogniser::Engines::recognise(PIX* grey, const std::atomic<bool>* cancel) {
    reader.SetImage(grey);
    tesseract::ETEXT_DESC monitor;
    if (cancel) {
        monitor.cancel = &cancelRequested;
        monitor.cancel_this = const_cast<std::atomic<bool>*>(cancel);
    }
    const int status = reader.Recognize(&monitor);
    if (cancel && cancel->load()) {
        reader.Clear();
        throw ReadCancelled();
    }
    OcrPage page;
    QList<QRect> pictures;
    if (status == 0)
        page = collect(&pictures);
    page.size = QSize(pixGetWidth(grey), pixGetHeight(grey));
    if (PixPtr ink{status == 0 ? pixThresholdToBinary(grey, kEvenInk) : nullptr}) {
        page.rules = rulesNearTop(ink.get());
        markBold(page, ink.get());
    }
    rescue(page, pictures, monitor);
    reader.Clear();
    if (cancel && cancel->load())
        throw ReadCancelled();
    return page;
}

// The blocks taken for pictures are read as plain blocks of text: kept, their
// words doubtful, when at least half are French words; counted otherwise.
void Recogniser::Engines::rescue(OcrPage& page, const QList<QRect>& pictures,
                                 tesseract::ETEXT_DESC& monitor) {
    for (const QRect& box : pictures) {
        if (box.width() < kBestGlyphHeight * 4 || box.height() < kBestGlyphHeight)
            continue; // a rule or a fleck
        reader.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        reader.SetRectangle(box.x(), box.y(), box.width(), box.height());
        OcrPage part;
        if (reader.Recognize(&monitor) == 0)
            part = collect();
        reader.SetPageSegMode(tesseract::PSM_AUTO);
        for (OcrBlock& block : part.blocks) {
            if (!keepNonText(block, FrenchWords::system())) {
                page.leftOut += wordCount(block) >= kFewestWordsTold;
                continue;
            }
            const auto below =
                std::find_if(page.blocks.begin(), page.blocks.end(),
                             [&](const OcrBlock& b) { return b.box.top() > block.box.top(); });
            page.blocks.insert(below, block);
        }
    }
}

// The words of the text blocks, in the recogniser's reading order; the
// places of the blocks it took for pictures go into `pictures`.
OcrPage Recogniser::Engines::collect(QList<QRect>* pictures) {
    OcrPage page;
    std::unique_ptr<tesseract::ResultIterator> it(reader.GetIterator());
    if (!it)
        return page;
    bool textBlock = false;
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_BLOCK)) {
            const tesseract::PolyBlockType type = it->BlockType();
            textBlock = PTIsTextType(type) && type != tesseract::PT_TABLE;
            if (textBlock)
                page.blocks.append({{}, boxAt(it.get(), tesseract::RIL_BLOCK)});
            else if (pictures && PTIsImageType(type))
                pictures->append(boxAt(it.get(), tesseract::RIL_BLOCK));
        }
        if (!textBlock)
            continue;
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
            page.blocks.last().lines.append({{}, boxAt(it.get(), tesseract::RIL_TEXTLINE)});
        const QString text = takeText(it->GetUTF8Text(tesseract::RIL_WORD));
        if (!text.isEmpty())
            page.blocks.last().lines.last().words.append(
                {text, it->Confidence(tesseract::RIL_WORD), boxAt(it.get(), tesseract::RIL_WORD)});
    } while (it->Next(tesseract::RIL_WORD));
    for (OcrBlock& block : page.blocks)
        block.lines.removeIf([](const OcrLine& line) { return line.words.isEmpty(); });
    page.blocks.removeIf([](const OcrBlock& block) { return block.lines.isEmpty(); });
    return page;
}

} // namespace orvane::ocr
