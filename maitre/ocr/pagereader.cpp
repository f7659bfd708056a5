#include "pagereader.h"

#include "frenchwords.h"
#include "recogniser.h"
#include "textassembly.h"

#include <QCollator>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <memory>
#include <optional>

namespace orvane::ocr {

namespace {

const QString kMsgNoText = QStringLiteral(
    "Aucun texte n'a été trouvé : la photo est peut-être trop floue, trop sombre ou trop petite.");

QString unreadable(const QString& path) {
    return QStringLiteral("Le fichier « %1 » ne peut pas être lu : ce n'est pas une image (JPEG, "
                          "PNG, TIFF) ni un document PDF lisible.")
        .arg(QFileInfo(path).fileName());
}

// Resolution at which PDF pages without text are drawn for reading.
constexpr double kPdfDotsPerInch = 300.0;
// A PDF page with at least this many letters in its text is not recognised.
constexpr int kPdfTextLetters = 20;

// One page to read: a picture, or the text a PDF page holds.
struct PageSource {
    QString path;
    int pdfPage = -1; // -1: a picture file
};

bool isPdf(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<QPdfDocument> openPdf(const QString& path) {
    auto document = std::make_unique<QPdfDocument>();
    if (document->load(path) != QPdfDocument::Error::None || document->pageCount() < 1)
        throw ReadError(unreadable(path));
    return document;
}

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
        sources.append({path, -1});
    }
    return sources;
}

int letterCount(const QString& text) {
    return int(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }));
}

// The text of a PDF page laid out as lines of one character's width per
// letter, so that the paragraphs are found as on a picture; blank lines part
// blocks.
OcrPage pageOfText(const QString& text) {
    OcrPage page;
    page.blocks.append(OcrBlock());
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n|\u2029")));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i);
        if (line.trimmed().isEmpty()) {
            if (!page.blocks.last().lines.isEmpty())
                page.blocks.append(OcrBlock());
            continue;
        }
        const int indent =
            int(line.size() - QString(line).remove(QRegularExpression("^\\s+")).size());
        OcrLine out{{}, QRect(indent * 10, i * 15, int(line.trimmed().size()) * 10, 10)};
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            out.words.append({word, 100, {}});
        page.blocks.last().lines.append(out);
    }
    if (page.blocks.last().lines.isEmpty())
        page.blocks.removeLast();
    return page;
}

QImage pdfPicture(QPdfDocument& document, int page) {
    const QSizeF points = document.pagePointSize(page);
    const QSize pixels = (points * kPdfDotsPerInch / 72.0).toSize();
    QImage image = document.render(page, pixels);
    if (image.isNull())
        return image;
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, image);
    return white;
}

class Reading {
public:
    explicit Reading(const ReadOptions& options) : m_options(options) {}

    OcrPage readPicture(const QImage& image) {
        if (!m_recogniser)
            m_recogniser.emplace(m_options.dataPath);
        return m_recogniser->read(image, m_options.cancel);
    }

    OcrPage readSource(const PageSource& source) {
        if (source.pdfPage < 0) {
            QImageReader reader(source.path);
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            if (image.isNull())
                throw ReadError(unreadable(source.path));
            return readPicture(image);
        }
        if (m_pdfPath != source.path) {
            m_pdf = openPdf(source.path);
            m_pdfPath = source.path;
        }
        const QString text = m_pdf->getAllText(source.pdfPage).text();
        if (letterCount(text) >= kPdfTextLetters)
            return pageOfText(text);
        const QImage image = pdfPicture(*m_pdf, source.pdfPage);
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
    if (text.text.trimmed().isEmpty())
        throw ReadError(kMsgNoText);
    return text;
}

} // namespace

QStringList inNameOrder(const QStringList& paths) {
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList sorted = paths;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) {
        return collator.compare(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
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
        pages.append(reading.readSource(sources.at(i)));
    }
    return finish(pages);
}

ReadText readImage(const QImage& image, const ReadOptions& options) {
    if (image.isNull())
        throw ReadError(QStringLiteral("Le presse-papiers ne contient pas d'image."));
    Reading reading(options);
    if (options.onPage)
        options.onPage(1, 1);
    return finish({reading.readPicture(image)});
}

QString pictureFilter() {
    return QStringLiteral("Photos et scans (*.jpg *.jpeg *.png *.tif *.tiff *.pdf *.JPG *.JPEG "
                          "*.PNG *.TIF *.TIFF *.PDF)");
}

} // namespace orvane::ocr
