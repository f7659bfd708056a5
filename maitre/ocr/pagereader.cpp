#include "maitre/ocr/pagereader.h"

#include "maitre/ocr/frenchwords.h"
#include "maitre/ocr/recogniser.h"
#include "maitre/ocr/textassembly.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <optional>

namespace orvane::ocr {

namespace {

const QString kMsgNoText = QStringLiteral(
    "Aucun texte n'a été trouvé : la photo est peut-être trop floue, trop sombre ou trop petite.");

const QString kMsgNoClipboardPicture = QStringLiteral("Le presse-papiers ne contient pas d'image.");

QString unreadable(const QString& path) {
    return QStringLiteral("Le fichier « %1 » ne peut pas être lu : ce n'est pas une image (JPEG, "
                          "PNG, TIFF) ni un document PDF lisible.")
        .arg(QFileInfo(path).fileName());
}

const QString kMsgTooLarge = QStringLiteral("Cette page est trop grande pour être lue.");

// PDF pages without text are drawn at the resolution of their own picture,
// within these bounds.
constexpr double kPdfMaxDotsPerInch = 300.0;
constexpr double kPdfMinDotsPerInch = 72.0;
// A page this large even at 72 dpi is refused.
constexpr double kMaxPixels = 100e6;
// No page is drawn or fully decoded larger than this: its colour picture
// takes 4 bytes a pixel, the whole reading stays under 400 MB.
constexpr double kMaxDrawnPixels = 50e6;
// Larger pictures are decoded scaled down to this: letters stay well above
// the height the recogniser needs, and a 50-megapixel photo stays small in
// memory.
constexpr double kDecodePixels = 16e6;
// A JPEG is decoded scaled at most by 8 on each side.
constexpr double kMaxJpegPixels = 64 * kDecodePixels;
// A PDF page with at least this many letters in its text is not recognised.
constexpr int kPdfTextLetters = 20;

// One page to read: a picture, or the text a PDF page holds.
struct PageSource {
    QString path;
    int pdfPage = -1; // -1: a picture file
    int image = 0;    // the picture of a file that holds several (TIFF)
};

// Goes by the suffix alone, in either case: "scan.PDF" is opened as a PDF whatever it holds.
bool isPdf(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
}

// Never returns null: a document that does not load, or has no pages, throws.
std::unique_ptr<QPdfDocument> openPdf(const QString& path) {
    auto document = std::make_unique<QPdfDocument>();
    if (document->load(path) != QPdfDocument::Error::None || document->pageCount() < 1)
        throw ReadError(unreadable(path));
    return document;
}

// Runs over all the files before the first page is read, so a missing or unreadable one is
// reported before any recognition starts.
QList<PageSource> sourcesOf(const QStringList& paths) {
    QList<PageSource> sources;
    for (const QString& path : inNameOrder(paths)) {
        if (!QFileInfo(path).isFile())
            throw ReadError(unreadable(path));
        if (isPdf(path)) {
            const int count = openPdf(path)->pageCount();
            for (int page = 0; page < count; ++page)
                sources.append({path, page});
            continue;
        }
        QImageReader reader(path);
        if (!reader.canRead())
            throw ReadError(unreadable(path));
        // imageCount() is 0 when the format gives no count; the file still makes one source.
        for (int image = 0; image < std::max(1, reader.imageCount()); ++image)
            sources.append({path, -1, image});
    }
    return sources;
}

// Digits, spaces and punctuation do not count: a scanned page whose only text is "Page 12" has 4
// letters and still goes to the recogniser.
int letterCount(const QString& text) {
    return int(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }));
}

// Builds the lines of a PDF page from its letters and their places: the
// document's own line breaks are not reliable (a justified line may run on
// into the next one).
class PdfLines {
public:
    void letters(const QString& letters, const QRect& box) {
        // Letters stay on the current line while their middle lies within its height. For a line
        // from 100 to 219, a middle of 160 stays and one of 300 starts a new line.
        const int middle = box.center().y();
        if (m_line && (middle > m_line->box.bottom() || middle < m_line->box.top()))
            endLine();
        if (!m_line) {
            m_line = OcrLine{{}, box};
            m_space = true;
        }
        // Text taken from the document is not in doubt, so its words get full confidence.
        if (m_space || m_line->words.isEmpty())
            m_line->words.append({QString(), 100, box});
        m_space = false;
        m_line->words.last().text += letters;
        m_line->box |= box;
    }
    // Only sets a flag, so several spaces in a row make no empty words.
    void space() { m_space = true; }
    // A cut marked by the document itself at a line end.
    void hyphen() {
        if (m_line && !m_line->words.isEmpty())
            m_line->words.last().text += QLatin1Char('-');
    }
    OcrPage finish() {
        // The last line is still open when the text runs out.
        endLine();
        return m_page;
    }

private:
    void endLine() {
        if (!m_line)
            return;
        // A line that goes back up starts a new column.
        if (m_page.blocks.isEmpty() ||
            m_line->box.top() < m_page.blocks.last().lines.last().box.top())
            m_page.blocks.append(OcrBlock());
        m_page.blocks.last().lines.append(*m_line);
        m_line.reset();
    }
    OcrPage m_page;
    std::optional<OcrLine> m_line;
    bool m_space = true;
};

bool isPdfCut(QChar c) {
    return c == QChar(0xFFFE) || c == QChar(0x00AD) || c == QChar(0x0002);
}

// The words of a PDF page's text, each placed on the page by the document: a
// word at a time, or a letter at a time for the rare word that runs over two
// lines.
OcrPage pageOfText(QPdfDocument& document, int pageIndex, const QString& text) {
    // Points to tenths of a point: as fine as the recogniser's pixels.
    auto boxOf = [&](int start, int length) {
        // Offsets in the text serve as character indexes of the page, so the caller must pass the
        // page's whole text, unchanged.
        const QRectF r = document.getSelectionAtIndex(pageIndex, start, length).boundingRectangle();
        return QRect((r.topLeft() * 10).toPoint(), (r.size() * 10).toSize());
    };
    PdfLines lines;
    QList<int> heights;
    int start = 0;
    // Goes one past the last character so that a word ending the text is stored too.
    for (int i = 0; i <= text.size(); ++i) {
        // A cut mark ends a word like a space, but leaves a hyphen in its place: "mai", U+00AD,
        // "son" gives "mai-" and "son".
        const bool cut = i < text.size() && isPdfCut(text.at(i));
        if (i < text.size() && !cut && !text.at(i).isSpace())
            continue;
        if (i > start) {
            const QRect box = boxOf(start, i - start);
            // The usual height is the median of up to 50 accepted words; the first word is
            // measured against itself. With a usual height of 120, a box of 300 is over 240 and
            // goes letter by letter, which lets letters() split it between two lines.
            std::sort(heights.begin(), heights.end());
            const int usual = heights.isEmpty() ? box.height() : heights.at(heights.size() / 2);
            if (box.height() <= 2 * usual) {
                lines.letters(text.mid(start, i - start), box);
                if (heights.size() < 50)
                    heights.append(box.height());
            } else {
                for (int j = start; j < i; ++j)
                    lines.letters(text.mid(j, 1), boxOf(j, 1));
            }
            if (cut)
                lines.hyphen();
        }
        lines.space();
        start = i + 1;
    }
    return lines.finish();
}

// The largest picture in a PDF file whose shape is the page's, in pixels. A
// picture's dictionary is never compressed (streams cannot be packed into
// object streams), so its width and height can be read from the file.
QSize largestPicture(const QString& path, const QSizeF& points) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || points.isEmpty())
        return {};
    const uchar* data = file.map(0, file.size());
    if (!data)
        return {};
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), file.size());
    static const QRegularExpression width(QStringLiteral("/Width\\s+(\\d+)"));
    static const QRegularExpression height(QStringLiteral("/Height\\s+(\\d+)"));
    const double shape = points.width() / points.height();
    QSize best;
    for (qsizetype at = bytes.indexOf("/Image"); at >= 0; at = bytes.indexOf("/Image", at + 1)) {
        const qsizetype from = std::max<qsizetype>(0, at - 300);
        const QString around =
            QString::fromLatin1(bytes.sliced(from, std::min<qsizetype>(600, bytes.size() - from)));
        const auto w = width.match(around), h = height.match(around);
        if (!w.hasMatch() || !h.hasMatch())
            continue;
        const QSize size(w.captured(1).toInt(), h.captured(1).toInt());
        if (size.isEmpty() || std::abs(double(size.width()) / size.height() / shape - 1) > 0.1)
            continue;
        if (double(size.width()) * size.height() > double(best.width()) * best.height())
            best = size;
    }
    return best;
}

} // namespace

// Nothing is allocated before this check.
QSize pdfPictureSize(const QString& path, const QSizeF& points) {
    const QSize picture = largestPicture(path, points);
    double dpi = picture.isEmpty() ? kPdfMaxDotsPerInch : picture.width() * 72.0 / points.width();
    dpi = std::clamp(dpi, kPdfMinDotsPerInch, kPdfMaxDotsPerInch);
    const double squareInches = points.width() * points.height() / (72.0 * 72.0);
    if (squareInches * kPdfMinDotsPerInch * kPdfMinDotsPerInch > kMaxPixels ||
        !std::isfinite(squareInches))
        throw ReadError(kMsgTooLarge);
    if (squareInches * dpi * dpi > kMaxDrawnPixels)
        dpi = std::sqrt(kMaxDrawnPixels / squareInches);
    return (points * dpi / 72.0).toSize();
}

namespace {

// Drawn in grey on white paper: a quarter of the memory of a colour page.
QImage pdfPicture(QPdfDocument& document, int page, const QString& path) {
    const QSize pixels = pdfPictureSize(path, document.pagePointSize(page));
    QImage drawn = document.render(page, pixels).convertToFormat(QImage::Format_ARGB32);
    if (drawn.isNull())
        return drawn;
    QImage grey(drawn.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < drawn.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        uchar* to = grey.scanLine(y);
        for (int x = 0; x < drawn.width(); ++x) {
            const int alpha = qAlpha(from[x]);
            to[x] = uchar((qGray(from[x]) * alpha + 255 * (255 - alpha)) / 255);
        }
    }
    return grey;
}

bool isJpeg(QImageReader& reader) {
    const QByteArray format = reader.format().toLower();
    return format == "jpeg" || format == "jpg";
}

// Upright as its EXIF orientation says; a large picture is decoded scaled
// (a JPEG at a fraction of the cost), one too large to read is refused
// before anything is allocated.
QImage decodePicture(QImageReader& reader, const QString& failure) {
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid()) {
        const double pixels = double(stored.width()) * stored.height();
        if (pixels > (isJpeg(reader) ? kMaxJpegPixels : kMaxDrawnPixels))
            throw ReadError(kMsgTooLarge);
        if (pixels > kDecodePixels)
            reader.setScaledSize((QSizeF(stored) * std::sqrt(kDecodePixels / pixels)).toSize());
        // The sizes are checked here: the toolkit's own limit would refuse a
        // large photo as if it were no picture at all.
        QImageReader::setAllocationLimit(std::max(QImageReader::allocationLimit(), 1024));
    }
    const QImage image = reader.read();
    if (image.isNull())
        throw ReadError(failure);
    return image;
}

class Reading {
public:
    // Keeps a reference, so the options must outlive the Reading.
    explicit Reading(const ReadOptions& options) : m_options(options) {}

    QList<OcrPage> readPicture(const QImage& image) {
        if (!m_recogniser)
            m_recogniser.emplace(m_options.dataPath);
        return m_recogniser->read(image, m_options.cancel, m_options.onPageFound);
    }

    QList<OcrPage> readSource(const PageSource& source) {
        if (source.pdfPage < 0) {
            QImageReader reader(source.path);
            if (source.image > 0)
                reader.jumpToImage(source.image);
            return readPicture(decodePicture(reader, unreadable(source.path)));
        }
        if (m_pdfPath != source.path) {
            m_pdf = openPdf(source.path);
            m_pdfPath = source.path;
        }
        const QString text = m_pdf->getAllText(source.pdfPage).text();
        if (letterCount(text) >= kPdfTextLetters)
            return {pageOfText(*m_pdf, source.pdfPage, text)};
        const QImage image = pdfPicture(*m_pdf, source.pdfPage, source.path);
        if (image.isNull())
            throw ReadError(unreadable(source.path));
        return readPicture(image);
    }

    void checkCancel() const {
        if (m_options.cancel && m_options.cancel->load())
            throw ReadCancelled();
    }

    const ReadOptions& options() const { return m_options; }

private:
    const ReadOptions& m_options;
    std::optional<Recogniser> m_recogniser;
    std::unique_ptr<QPdfDocument> m_pdf;
    QString m_pdfPath;
};

ReadText finish(const QList<OcrPage>& pages) {
    ReadText text = assembleText(pages, FrenchWords::system());
    // Judged on all the pages together, so a blank page among others is no error.
    if (text.text.trimmed().isEmpty())
        throw ReadError(kMsgNoText);
    return text;
}

} // namespace

QStringList inNameOrder(const QStringList& paths) {
    // Runs of digits compare as numbers, the rest without regard to case.
    static const QRegularExpression pieces(QStringLiteral("\\d+|\\D+"));
    auto key = [](const QString& path) {
        QStringList out;
        for (const QRegularExpressionMatch& m : pieces.globalMatch(QFileInfo(path).fileName())) {
            const QString piece = m.captured();
            // Padding makes text order match number order: "page2" gives "000000000002", which
            // sorts before the "000000000010" of "page10". Runs of more than 12 digits are not
            // cut.
            out.append(piece.at(0).isDigit() ? piece.rightJustified(12, QLatin1Char('0'))
                                             : piece.toLower());
        }
        return out;
    };
    QStringList sorted = paths;
    // The folder plays no part in the key; files with equal keys keep the order they were given
    // in.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) {
        const QStringList ka = key(a), kb = key(b);
        return std::lexicographical_compare(ka.begin(), ka.end(), kb.begin(), kb.end());
    });
    return sorted;
}

ReadText readFiles(const QStringList& paths, const ReadOptions& options) {
    Reading reading(options);
    const QList<PageSource> sources = sourcesOf(paths);
    QList<OcrPage> pages;
    for (int i = 0; i < sources.size(); ++i) {
        reading.checkCancel();
        if (options.onPage)
            options.onPage(i + 1, int(sources.size()));
        pages += reading.readSource(sources.at(i));
    }
    return finish(pages);
}

ReadText readImage(const QImage& image, const ReadOptions& options) {
    if (image.isNull())
        throw ReadError(kMsgNoClipboardPicture);
    Reading reading(options);
    if (options.onPage)
        options.onPage(1, 1);
    return finish(reading.readPicture(image));
}

ReadText readImageData(const QByteArray& bytes, const ReadOptions& options) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return readImage(decodePicture(reader, kMsgNoClipboardPicture), options);
}

QString pictureFilter() {
    // Both cases are listed because some file dialogs match patterns with regard to case.
    return QStringLiteral("Photos et scans (*.jpg *.jpeg *.png *.tif *.tiff *.pdf *.JPG *.JPEG "
                          "*.PNG *.TIF *.TIFF *.PDF)");
}

QStringList readingNotes(const ReadText& text) {
    QStringList notes;
    if (text.hardToRead)
        notes.append(QStringLiteral("La photo est difficile à lire : vérifiez le texte, ou "
                                    "reprenez la photo bien en face, sans ombre."));
    if (text.leftOut == 1)
        notes.append(QStringLiteral(
            "Une partie de la photo a été laissée de côté : ni du texte ni des mots français."));
    else if (text.leftOut > 1)
        notes.append(QStringLiteral("%1 parties de la photo ont été laissées de côté : ni du "
                                    "texte ni des mots français.")
                         .arg(text.leftOut));
    return notes;
}

bool isPictureFile(const QString& path) {
    static const QStringList suffixes = {"jpg", "jpeg", "png", "tif", "tiff", "pdf"};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

} // namespace orvane::ocr
