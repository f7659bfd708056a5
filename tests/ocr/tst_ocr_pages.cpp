// Reading whole pages with the real recogniser: pages drawn from our own
// texts at 300 dpi, as scans and as phone photos, PDF files with and without
// their text, turned pages, several files, stopping, French errors, and the
// command that nothing goes out of the machine.

#include "maitre/ocr/pagereader.h"
#include "maitre/ocr/recogniser.h"
#include "tests/ocr/pagemaker.h"
#include "tests/ocr/scoring.h"
#include "tests/support/testfiles.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane;

namespace {

// Compared word for word with the error's message in errorsAreToldInFrench, so a change of wording
// in the reader has to be made here too.
const QString kMsgNoFrench =
    QStringLiteral("Les données de la langue française pour la lecture des pages sont absentes : "
                   "installez le paquet « tesseract-ocr-fra ».");

// Sets four fields and leaves the others at PageStyle's defaults; a test that needs a heading or a
// rule sets it on the returned value. A number of 0 stands for a page without a page number.
pages::PageStyle style(const QString& family, int columns, int number, const QString& head = {}) {
    pages::PageStyle out;
    out.family = family;
    out.columns = columns;
    out.pageNumber = number;
    out.runningHead = head;
    return out;
}

// One message serves three causes: a file that is no picture, a missing one and a broken PDF. It
// names the bare file, whereas the reader is given the full path.
QString unreadable(const QString& name) {
    return QStringLiteral("Le fichier « %1 » ne peut pas être lu : ce n'est pas une image (JPEG, "
                          "PNG, TIFF) ni un document PDF lisible.")
        .arg(name);
}

} // namespace

// The temporary directory is shared by all the tests and lasts as long as the object. Names are
// used again, by the rows of one test and by several tests (photo.jpg), so each test writes its
// files before reading them and must not count on what another one left.
class TestOcrPages : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Only builds the name: the file need not exist, which the tests of missing files rely on.
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    // One paragraph a line, cut words whole again, page numbers and running
    // heads gone, few errors.
    void readsBookPages_data() {
        QTest::addColumn<int>("story");
        QTest::addColumn<pages::PageStyle>("look");
        QTest::addColumn<bool>("photo");
        // In percent, as in every test here: 1.0 allows one error for a hundred characters.
        QTest::addColumn<double>("maxCharacterErrors");
        const auto head = QStringLiteral("Histoires du bord de mer");
        QTest::newRow("scan, two columns, Nimbus Roman")
            << 1 << style("Nimbus Roman", 2, 37, head) << false << 1.0;
        pages::PageStyle ruled = style("DejaVu Serif", 1, 0, head);
        ruled.headRule = true;
        QTest::newRow("scan, a rule under the head, no page number") << 0 << ruled << false << 1.0;
        QTest::newRow("photo, Andika") << 2 << style("Andika", 1, 5) << true << 3.0;
        QTest::newRow("photo, DejaVu Serif") << 0 << style("DejaVu Serif", 1, 12) << true << 3.0;
    }
    void readsBookPages() {
        QFETCH(int, story);
        QFETCH(pages::PageStyle, look);
        QFETCH(bool, photo);
        QFETCH(double, maxCharacterErrors);
        // The drawn page comes with the text it should give and the words it cuts at line ends, so
        // the checks below follow the layout really drawn rather than a fixed text.
        const pages::MadePage made = pages::drawPage(pages::stories().at(story), look);
        const QString file = path(photo ? "photo.jpg" : "scan.png");
        QVERIFY(putBytes(file, photo ? pages::photoJpeg(made.image, story + 1)
                                     : pages::scanPng(made.image)));
        const ocr::ReadText text = ocr::readFiles({file});
        const QStringList lines = text.text.split('\n');
        // Each paragraph is one line, so a paragraph split in two, two run together or a page
        // number left in changes the count, even where the characters added or lost are too few to
        // pass the error limit.
        QCOMPARE(lines.size(), made.expected.split('\n').size());
        // Without a cut word the loop below would check nothing and still pass.
        QVERIFY2(!made.cutWords.isEmpty(), "the page cuts no word at a line end");
        for (const QString& word : made.cutWords) {
            // Drops one final mark, so that only the joining is tested: "maison," is looked for as
            // "maison", while "maison" is kept entire. A second mark would stay, and an empty word
            // must not occur, since back() needs a character.
            const QString whole = word.left(word.size() - (word.back().isLetter() ? 0 : 1));
            QVERIFY2(text.text.contains(whole), qPrintable(whole));
        }
        // Only the start of the head is looked for, so a head left in the text is caught even if
        // its end was misread. The rows without a head pass this by nature.
        QVERIFY(!text.text.contains(QStringLiteral("Histoires du bord")));
        // The counterpart of blurredPhotoIsHardToRead: the flag must stay down on pages that are
        // read well, photos included.
        QVERIFY(!text.hardToRead);
        const pages::Errors errors = pages::characterErrors(made.expected, text.text);
        QVERIFY2(errors.rate() <= maxCharacterErrors,
                 qPrintable(QStringLiteral("%1 %\n%2").arg(errors.rate()).arg(text.text)));
    }

    // A heading in bold at the text's size, without a final mark, over a
    // paragraph that is not indented: nothing but its ink's thickness tells
    // it from the paragraph's first line.
    void boldHeadingKeptApart_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("photo");
        QTest::newRow("scan, DejaVu Serif") << "DejaVu Serif" << false;
        QTest::newRow("photo, Nimbus Roman") << "Nimbus Roman" << true;
    }
    void boldHeadingKeptApart() {
        QFETCH(QString, family);
        QFETCH(bool, photo);
        pages::PageStyle look = style(family, 1, 9);
        look.heading = QStringLiteral("Une clé dans l’herbe");
        look.headingBefore = 2;
        const pages::MadePage made = pages::drawPage(pages::stories().at(0), look);
        // Makes sure the case is the intended one: the heading has a line before it and a line
        // after it, so it is neither the first nor the last of the page.
        QVERIFY(made.expected.contains('\n' + look.heading + '\n'));
        const QString file = path(photo ? "titre.jpg" : "titre.png");
        // Used by the photo row only; the scan takes the drawn page as it is.
        pages::PhotoLook taken;
        taken.roll = 2;
        taken.keystone = 0.06;
        QVERIFY(putBytes(file, photo ? pages::phonePhoto({made.image}, taken, 41)
                                     : pages::scanPng(made.image)));
        const ocr::ReadText text = ocr::readFiles({file});
        const QStringList lines = text.text.split('\n');
        const pages::Errors errors = pages::characterErrors(made.expected, text.text);
        // The list is searched for a whole line equal to the heading, so a heading run into its
        // paragraph fails, and so does a single misread letter in it.
        QVERIFY2(lines.contains(look.heading), qPrintable(text.text));
        QCOMPARE(lines.size(), made.expected.split('\n').size());
        QVERIFY2(errors.rate() <= 0.5,
                 qPrintable(QStringLiteral("%1 %\n%2").arg(errors.rate()).arg(text.text)));
    }

    // A photo taken from below, so close that the page fills it: no outline
    // to flatten, the lines fan out and the margins draw together.
    void perspectiveFromTheLines() {
        const pages::MadePage made =
            pages::drawPage(pages::stories().at(0), style("DejaVu Serif", 1, 0));
        const QSizeF page = made.image.size();
        QTransform keystone;
        // The page's top edge becomes 2000 pixels wide (300 to 2300) and its bottom edge 3000
        // (-200 to 2800). On a photo of 2600 by 3200 the top, the bottom and both lower corners
        // fall outside. quadToQuad returns false when no such transform exists.
        QVERIFY(QTransform::quadToQuad(
            QPolygonF{{0, 0}, {page.width(), 0}, {page.width(), page.height()}, {0, page.height()}},
            QPolygonF{{300, -80}, {2300, -80}, {2800, 3300}, {-200, 3300}}, keystone));
        QImage photo(2600, 3200, QImage::Format_RGB32);
        // The corners the page does not cover are white too, so no table colour shows where the
        // page ends.
        photo.fill(Qt::white);
        {
            // The inner block ends the painter before the photo is saved.
            QPainter painter(&photo);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(keystone);
            painter.drawImage(0, 0, made.image);
        }
        QVERIFY(photo.save(path("de-dessous.jpg"), "JPG", 80));
        const ocr::ReadText text = ocr::readFiles({path("de-dessous.jpg")});
        const pages::Errors errors = pages::characterErrors(made.expected, text.text);
        QVERIFY2(errors.rate() <= 0.5,
                 qPrintable(QStringLiteral("%1 %\n%2").arg(errors.rate()).arg(text.text)));
    }

    // Phone photos: the page found on the table and flattened, the facing
    // page left out, both pages read left then right.
    void readsPhonePhotos_data() {
        QTest::addColumn<pages::PhotoLook>("look");
        QTest::addColumn<int>("pageCount"); // 2: both pages; -1: the facing page and the page
        QTest::addColumn<double>("maxCharacterErrors");
        pages::PhotoLook table;
        QTest::newRow("on a table") << table << 1 << 0.5;
        pages::PhotoLook slanted;
        slanted.scale = 0.95;
        slanted.roll = -7;
        slanted.keystone = 0.1;
        slanted.blur = 2;
        QTest::newRow("turned 7 degrees, in perspective, 12 MP") << slanted << 1 << 0.5;
        pages::PhotoLook close;
        close.roll = 7;
        close.keystone = 0.08;
        close.blur = 4;
        close.crop = 0.86;
        QTest::newRow("the page's edges out of the photo") << close << 1 << 0.5;
        // Copied after close was filled in, so the crop of 0.86 is kept and only the turn, the
        // perspective and the blur are made stronger.
        pages::PhotoLook unsure = close; // the lines too soft for the slant to be sure
        unsure.roll = -9;
        unsure.keystone = 0.12;
        unsure.blur = 7;
        QTest::newRow("turned 9 degrees, blurred, edges out") << unsure << 1 << 3.0;
        pages::PhotoLook curling;
        curling.curl = 0.03;
        QTest::newRow("curling near the spine") << curling << 1 << 0.5;
        pages::PhotoLook shadow;
        shadow.shadow = 0.5;
        shadow.blur = 3;
        QTest::newRow("a shadow darker than the table") << shadow << 1 << 0.5;
        pages::PhotoLook facing;
        facing.facing = 0.15;
        facing.curl = 0.02;
        facing.roll = 3;
        facing.keystone = 0.08;
        QTest::newRow("the facing page in view") << facing << -1 << 0.5;
        pages::PhotoLook both;
        both.curl = 0.015;
        both.keystone = 0.06;
        both.roll = 1.5;
        QTest::newRow("both pages") << both << 2 << 1.8;
    }
    void readsPhonePhotos() {
        QFETCH(pages::PhotoLook, look);
        QFETCH(int, pageCount);
        QFETCH(double, maxCharacterErrors);
        const auto stories = pages::stories();
        const pages::MadePage left = pages::drawPage(stories.at(0), style("DejaVu Serif", 1, 7));
        const pages::MadePage right = pages::drawPage(stories.at(1), style("Nimbus Roman", 1, 8));
        QString expected = left.expected;
        QList<QImage> shown{left.image};
        // With 1 the photo shows the first page alone. With 2 both pages are shown and expected,
        // the line break keeping the last paragraph of one apart from the first of the other.
        if (pageCount == 2) {
            expected += '\n' + right.expected;
            shown.append(right.image);
        } else if (pageCount < 0) {
            // The page named right is put first, as the facing page, and the one named left comes
            // second. The expected text stays that of left alone, so words read from the facing
            // page count as errors.
            shown.prepend(right.image);
        }
        QVERIFY(putBytes(path("telephone.jpg"), pages::phonePhoto(shown, look)));
        const ocr::ReadText text = ocr::readFiles({path("telephone.jpg")});
        const pages::Errors errors = pages::characterErrors(expected, text.text);
        QVERIFY2(errors.rate() <= maxCharacterErrors,
                 qPrintable(QStringLiteral("%1 %\n%2").arg(errors.rate()).arg(text.text)));
        // Checked apart from the error rate, because one wrong paragraph break is a single
        // character in a whole page and would stay under the limit.
        QVERIFY2(text.text.split('\n').size() == expected.split('\n').size(),
                 qPrintable(text.text));
    }

    // A page the recogniser reads badly is said to be hard to read.
    // The facing page in view where no gutter stands out: its strip is told
    // by its lines, cut at the picture's edge; the page number and a fleck
    // at the foot are left out.
    void facingPageToldByItsLines() {
        const auto stories = pages::stories();
        const pages::MadePage page = pages::drawPage(stories.at(1), style("Andika", 1, 27));
        const pages::MadePage facing = pages::drawPage(stories.at(2), style("DejaVu Serif", 1, 28));
        pages::PhotoLook look;
        look.roll = -3;
        look.keystone = 0.09;
        look.curl = 0.02;
        look.facing = 0.15;
        look.blur = 2;
        // The facing page comes first in the list and only the second page's text is expected, so
        // the limit of 0.5 leaves no room for the strip's words.
        QVERIFY(putBytes(path("en-face.jpg"),
                         pages::phonePhoto({facing.image, page.image}, look, 102)));
        const ocr::ReadText text = ocr::readFiles({path("en-face.jpg")});
        const pages::Errors errors = pages::characterErrors(page.expected, text.text);
        QVERIFY2(errors.rate() <= 0.5,
                 qPrintable(QStringLiteral("%1 %\n%2").arg(errors.rate()).arg(text.text)));
    }

    // The first check proves that the photo really is read badly, with more than 10 % of errors;
    // only then does the flag mean something. If the reader gets better and the first check fails,
    // the photo has to be made worse, not the limit lowered.
    void blurredPhotoIsHardToRead() {
        const pages::MadePage made = pages::drawPage(pages::stories().at(1), {});
        pages::PhotoLook look;
        look.blur = 6;
        look.shadow = 0.7;
        look.scale = 0.4;
        look.quality = 40;
        QVERIFY(putBytes(path("floue.jpg"), pages::phonePhoto({made.image}, look, 3)));
        const ocr::ReadText text = ocr::readFiles({path("floue.jpg")});
        QVERIFY(pages::characterErrors(made.expected, text.text).rate() > 10);
        QVERIFY(text.hardToRead);
    }

    // A PDF page without text is drawn at its picture's resolution, within
    // 300 dpi and 50 megapixels, refused when even 72 dpi would pass 100
    // megapixels: checked before anything is drawn.
    void pdfPagesDrawnAtTheirPicturesResolution_data() {
        QTest::addColumn<QSizeF>("inches");
        // 0 means a page without a picture; a negative value means a square picture at that
        // resolution, which does not have the page's shape.
        QTest::addColumn<int>("pictureDpi");
        // An empty size means that the page must be refused.
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("A4 at 150 dpi") << QSizeF(8.27, 11.69) << 150 << QSize(1240, 1753);
        QTest::newRow("A4 at 600 dpi: 300") << QSizeF(8.27, 11.69) << 600 << QSize(2481, 3507);
        // At 300 dpi this page would be 12000 x 12000, 144 megapixels, so it is brought down to
        // the square of 50 megapixels, whose side is 7071.
        QTest::newRow("a poster: 50 megapixels") << QSizeF(40, 40) << 0 << QSize(7071, 7071);
        // At 72 dpi it would be 9360 x 9360, about 88 megapixels: under 100, so it is not refused.
        // Kept within 50 megapixels it is drawn at about 54 dpi.
        QTest::newRow("a large poster: under 72 dpi") << QSizeF(130, 130) << 0 << QSize(7071, 7071);
        // At 72 dpi it would be 14400 x 14400, about 207 megapixels, past the limit of 100.
        QTest::newRow("a huge page") << QSizeF(200, 200) << 0 << QSize();
        QTest::newRow("a picture of another shape: 300 dpi")
            << QSizeF(8.27, 11.69) << -150 << QSize(2481, 3507);
    }
    void pdfPagesDrawnAtTheirPicturesResolution() {
        QFETCH(QSizeF, inches);
        QFETCH(int, pictureDpi);
        QFETCH(QSize, drawn);
        const QString file = path("affiche.pdf");
        {
            // The painter and then the writer are destroyed at the end of this block, which
            // finishes the PDF; it must not be read before that.
            QPdfWriter writer(file);
            writer.setPageSize(QPageSize(inches, QPageSize::Inch));
            writer.setPageMargins({});
            // At 72 dpi the painter's unit is one point, so a picture's size in points is its
            // pixels x 72 / dpi: 1240 pixels at 150 dpi make 595 points, the width of A4. With no
            // margins the picture starts at the page's corner.
            writer.setResolution(72);
            QPainter painter(&writer);
            if (pictureDpi != 0) { // a negative one: a square picture
                QSize pixels = (inches * std::abs(pictureDpi)).toSize();
                if (pictureDpi < 0)
                    pixels.setHeight(pixels.width());
                QImage picture(pixels, QImage::Format_Grayscale8);
                picture.fill(200);
                painter.drawImage(QRectF(QPointF(), QSizeF(pixels) * 72 / std::abs(pictureDpi)),
                                  picture);
            }
        }
        const QSizeF points = inches * 72;
        if (drawn.isEmpty()) {
            // Only the refused page goes through the whole reading. The other rows ask for the
            // size alone, which spares recognising 50-megapixel pages that hold no text.
            try {
                ocr::readFiles({file});
                QFAIL("no error");
            } catch (const ocr::ReadError& error) {
                QCOMPARE(error.message(),
                         QStringLiteral("Cette page est trop grande pour être lue."));
            }
            return;
        }
        const QSize size = ocr::pdfPictureSize(file, points);
        // Two pixels are allowed for rounding: 8.27 inches at 150 dpi are 1240.5 pixels.
        QVERIFY2(std::abs(size.width() - drawn.width()) <= 2 &&
                     std::abs(size.height() - drawn.height()) <= 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }

    // A 50-megapixel photo is read (decoded scaled), a photo stored turned
    // with its EXIF orientation is read upright, from a file or its bytes.
    void largeAndTurnedPhotos() {
        const pages::MadePage made =
            pages::drawPage(pages::stories().at(0), style("DejaVu Serif", 1, 3));
        QImage big(8660, 5780, QImage::Format_RGB888);
        big.fill(QColor(120, 90, 60));
        {
            QPainter painter(&big);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(2400, 100, 3960, 5600), made.image);
        }
        // Here the pixels themselves are turned, unlike portrait.jpg below, which comes with an
        // EXIF orientation.
        const QImage turned = big.transformed(QTransform().rotate(90));
        QVERIFY(turned.save(path("grande.jpg"), "JPG", 85));
        // Gives back about 150 MB (8660 x 5780 x 3 bytes) before the reader decodes the large
        // photo.
        big = QImage();
        const ocr::ReadText large = ocr::readFiles({path("grande.jpg")});
        QVERIFY2(pages::characterErrors(made.expected, large.text).rate() <= 1.0,
                 qPrintable(large.text));

        pages::PhotoLook look;
        // In EXIF, 6 means that the stored picture must be turned a quarter clockwise to be
        // upright.
        look.exifOrientation = 6;
        const QByteArray photo = pages::phonePhoto({made.image}, look);
        QVERIFY(putBytes(path("portrait.jpg"), photo));
        for (const ocr::ReadText& text :
             {ocr::readFiles({path("portrait.jpg")}), ocr::readImageData(photo)})
            QVERIFY2(pages::characterErrors(made.expected, text.text).rate() <= 3.0,
                     qPrintable(text.text));
    }

    void readsTurnedPages_data() {
        QTest::addColumn<int>("degrees");
        QTest::newRow("a quarter turn") << 90;
        QTest::newRow("upside down") << 180;
    }
    void readsTurnedPages() {
        QFETCH(int, degrees);
        const pages::MadePage made =
            pages::drawPage(pages::stories().at(2), style("DejaVu Serif", 1, 3));
        const QImage turned = made.image.transformed(QTransform().rotate(degrees));
        // The picture is handed over in memory, without a file or an EXIF orientation, so only the
        // page itself can tell which way is up.
        const ocr::ReadText text = ocr::readImage(turned);
        QVERIFY2(pages::characterErrors(made.expected, text.text).rate() <= 1.0,
                 qPrintable(text.text));
    }

    // Files in the order of their names; a PDF in the order of its pages, a
    // page that holds its text read as it is, a scanned page recognised.
    void severalFilesMakeOneText() {
        const auto stories = pages::stories();
        const pages::MadePage second = pages::drawPage(stories.at(1), style("DejaVu Serif", 1, 2));
        QVERIFY(putBytes(path("page10.png"), pages::scanPng(second.image)));
        // The last field of each page tells whether it is a scan: the first page holds its text,
        // the second is only a picture of it. The text returned covers both, in page order.
        const QString pdfText =
            pages::writePdf(path("page2.pdf"), {{stories.at(0), style("Nimbus Roman", 1, 1), false},
                                                {stories.at(2), style("Andika", 1, 0), true}});
        // The files are given in the wrong order on purpose. The number in the name decides, page2
        // before page10, where a plain comparison of characters would put page10 first.
        const ocr::ReadText text = ocr::readFiles({path("page10.png"), path("page2.pdf")});
        const QString expected = pdfText + '\n' + second.expected;
        QVERIFY2(pages::characterErrors(expected, text.text).rate() <= 1.0, qPrintable(text.text));
        QCOMPARE(text.text.split('\n').size(), expected.split('\n').size());
    }

    // Without any language data the text of a PDF is still read: it is taken
    // as it is, word for word, without the recogniser.
    void pdfTextIsReadWithoutRecognition() {
        const auto stories = pages::stories();
        const QString expected = pages::writePdf(
            path("texte.pdf"), {{stories.at(0), style("DejaVu Serif", 1, 4), false},
                                {stories.at(1), style("Nimbus Roman", 2, 5), false}});
        QTemporaryDir noData;
        ocr::ReadOptions options;
        // An empty directory: starting the recogniser with it gives the error kMsgNoFrench, so a
        // text that comes back was not recognised. This is also why it is compared exactly and not
        // by an error rate.
        options.dataPath = noData.path();
        QCOMPARE(ocr::readFiles({path("texte.pdf")}, options).text, expected);
    }

    void errorsAreToldInFrench_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("withData");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a picture") << "notes.png" << true << unreadable("notes.png");
        QTest::newRow("missing file") << "absente.jpg" << true << unreadable("absente.jpg");
        QTest::newRow("broken PDF") << "faux.pdf" << true << unreadable("faux.pdf");
        QTest::newRow("no text on the page")
            << "blanche.png" << true
            << QStringLiteral("Aucun texte n'a été trouvé : la photo est peut-être trop floue, "
                              "trop sombre ou trop petite.");
        // The same white page as the row above, so only the missing data can change the message.
        QTest::newRow("no French language data") << "blanche.png" << false << kMsgNoFrench;
    }
    void errorsAreToldInFrench() {
        QFETCH(QString, file);
        QFETCH(bool, withData);
        QFETCH(QString, message);
        // Plain text under a picture's name, and below a PDF that is right only in its first line:
        // neither the name nor the first bytes are enough to make a file readable.
        QVERIFY(putBytes(path("notes.png"), "Ceci n'est pas une image.\r\n"));
        QVERIFY(putBytes(path("faux.pdf"), "%PDF-1.4\nrien\n"));
        QImage white(1200, 1600, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(path("blanche.png")));
        QTemporaryDir noData;
        ocr::ReadOptions options;
        if (!withData)
            options.dataPath = noData.path();
        try {
            ocr::readFiles({path(file)}, options);
            // Reached only if the reading ends without an error.
            QFAIL("no error");
        } catch (const ocr::ReadError& error) {
            QCOMPARE(error.message(), message);
        }
    }

    // Stopping is honoured inside the recogniser, word by word, between the
    // steps of a photo's preparation, and between pages.
    void cancelStopsTheReading() {
        const pages::MadePage made =
            pages::drawPage(pages::stories().at(0), style("DejaVu Serif", 1, 1));
        QVERIFY(putBytes(path("a.png"), pages::scanPng(made.image)));
        QVERIFY(putBytes(path("b.png"), pages::scanPng(made.image)));
        // Already set before the reading starts, so the recogniser has to look at it by itself,
        // with no callback to help.
        std::atomic<bool> stop{true};
        ocr::Recogniser recogniser;
        QVERIFY_THROWS_EXCEPTION(ocr::ReadCancelled, recogniser.read(made.image, &stop));

        stop = false;
        QList<int> pagesStarted;
        ocr::ReadOptions options;
        // The options keep only the address, so the callbacks below can set the flag while
        // readFiles is running.
        options.cancel = &stop;
        options.onPage = [&](int page, int) {
            pagesStarted.append(page);
            stop = true; // while the first page is being read
        };
        QVERIFY_THROWS_EXCEPTION(ocr::ReadCancelled,
                                 ocr::readFiles({path("a.png"), path("b.png")}, options));
        // Pages count from 1, and the second file is never announced: the reading ended within the
        // first page.
        QCOMPARE(pagesStarted, QList<int>{1});

        // Once the page of a photo is found, before it is flattened and read.
        stop = false;
        // The flag is lowered first; left up from the step before, it would stop the reading
        // before any page is found, and the test would pass without trying onPageFound.
        QVERIFY(putBytes(path("c.jpg"), pages::phonePhoto({made.image}, {})));
        // The earlier callback would raise the flag as soon as the page starts, too early for this
        // case.
        options.onPage = {};
        options.onPageFound = [&] { stop = true; };
        QVERIFY_THROWS_EXCEPTION(ocr::ReadCancelled, ocr::readFiles({path("c.jpg")}, options));
    }

    // The command prints the text, marks the doubtful words on request, opens
    // no network socket and works with no network at all; errors end it with 1.
    void commandLine() {
        const pages::MadePage made = pages::drawPage(pages::stories().at(1), style("Andika", 1, 9));
        QVERIFY(putBytes(path("photo.jpg"), pages::photoJpeg(made.image, 3)));
        // The program's path comes from the build, as a macro holding a string.
        const QString program = QStringLiteral(ORVANE_TEXTE_PROGRAM);
        const QString strace = QStandardPaths::findExecutable("strace");
        const QString unshare = QStandardPaths::findExecutable("unshare");
        if (strace.isEmpty() || unshare.isEmpty())
            QSKIP("strace and unshare are needed to watch the network");
        QProcess run;
        // unshare gives the program a network namespace of its own, without the machine's
        // connections, and strace runs inside it. -f follows threads and child processes too, and
        // -o keeps the trace out of the output read below. Both pass on the program's exit code.
        run.start(unshare, {"--net", strace, "-f", "-e", "trace=socket,connect,sendto,sendmsg",
                            "-o", path("reseau.log"), program, "--doutes", path("photo.jpg")});
        QVERIFY(run.waitForFinished(120000));
        QCOMPARE(run.exitCode(), 0);
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        QString plain = out;
        // Doubtful words are printed between double brackets; these are taken off so that they do
        // not count as errors.
        plain.remove("[[").remove("]]");
        QVERIFY2(pages::characterErrors(made.expected, plain).rate() <= 3.0, qPrintable(out));
        const QByteArray calls = bytesOf(path("reseau.log"));
        // AF_INET also matches AF_INET6. A local socket that is merely opened is accepted, but no
        // connection of any kind is.
        QVERIFY2(!calls.contains("AF_INET") && !calls.contains("connect("), calls.constData());

        // A missing file, then no argument at all; both must end with 1 and say something on the
        // error output. The program is run directly here, without the trace.
        for (const QStringList& arguments : {QStringList{path("absente.png")}, QStringList{}}) {
            run.start(program, arguments);
            QVERIFY(run.waitForFinished(60000));
            QCOMPARE(run.exitCode(), 1);
            QVERIFY(!run.readAllStandardError().isEmpty());
        }
    }
};

int main(int argc, char** argv) {
    // Must exist before the tests run, since drawing text with QPainter needs the application's
    // fonts.
    QGuiApplication app(argc, argv); // fonts for the pages
    TestOcrPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ocr_pages.moc"
