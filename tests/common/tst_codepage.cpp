#include "common/codepage.h"
#include "common/textfile.h"
#include "tests/common/codepage_reference.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/testfiles.h"

using namespace orvane;

namespace {

// The text encoded to bytes by the one-pass encoder, references or "?".
QByteArray onePass(const QString& text, bool html) {
    QByteArray bytes(text.size() * qsizetype(kMaxAnsiBytesPerUnit), Qt::Uninitialized);
    bytes.truncate(encodeAnsiTo(text, bytes.data(), html) - bytes.constData());
    return bytes;
}

// Checks every way of encoding one text against the converter.
bool agrees(const QString& text) {
    const QString safe = codepage_reference::htmlSafe(text);
    return encodeAnsi(text) == codepage_reference::encode(text) && toHtmlAnsiSafe(text) == safe &&
           onePass(text, false) == codepage_reference::encode(text) &&
           onePass(text, true) == codepage_reference::encode(safe);
}

} // namespace

class TestCodePage : public QObject {
    Q_OBJECT

private slots:
    void everyByteDecodesAsTheConverterDoes() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        QCOMPARE(decodeAnsi(all), codepage_reference::decode(all));
        QCOMPARE(decodeAnsi(QByteArray()), QString());
    }

    void everyCodeUnitEncodesAsTheConverterDoes() {
        // Each of the 65,536 code units alone (a surrogate alone is a lone
        // surrogate), then all of them in one text.
        QString all;
        for (int u = 0; u < 0x10000; ++u) {
            const QString one{QChar(char16_t(u))};
            if (!agrees(one))
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0'))));
            QCOMPARE(isAnsiEncodable(char32_t(u)), codepage_reference::encodable(char32_t(u)) &&
                                                       !QChar::isSurrogate(char32_t(u)));
            all += one;
        }
        QVERIFY(agrees(all));
        QVERIFY(!isAnsiEncodable(0x1F600));
    }

    void randomTextsEncodeAsTheConverterDoes() {
        // Markup, accents, the code page's own letters, characters it lacks,
        // surrogate pairs, lone and reversed surrogates.
        static const char16_t pieces[][5] = {
            u"a",      u"<br>",   u"\u00E9",       u"\u20AC",      u"\u0153",
            u"\u2192", u"\u0081", u"\u00A0",       u"\u0000",      u"\r\n",
            u"&",      u"#",      u"\uFFFD",       u"\uFEFF",      u"\xD83D\xDE00",
            u"\xD800", u"\xDC00", u"\xDBFF\xDFFF", u"\xDC00\xD800"};
        QRandomGenerator random(1252);
        for (int i = 0; i < 3000; ++i) {
            QString text;
            const int count = int(random.bounded(40u));
            for (int k = 0; k < count; ++k)
                text += QString::fromUtf16(pieces[random.bounded(quint32(std::size(pieces)))]);
            if (!agrees(text))
                QFAIL(qPrintable(QStringLiteral("text %1").arg(i)));
        }
    }

    void pagesAndTextsRoundTrip() {
        // Written and read back: the page keeps what the code page cannot
        // hold as references, a plain text as "?".
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("p.html"));
        const QString text = dir.filePath(QStringLiteral("t.txt"));
        const QStringList lines{QStringLiteral("é€ → \U0001F600"), QString()};
        writeHtmlLines(page, lines);
        writeLines(text, lines);
        QCOMPARE(bytesOf(page), QByteArray("\xE9\x80 &#8594; &#128512;\r\n\r\n"));
        QCOMPARE(bytesOf(text), QByteArray("\xE9\x80 ? ?\r\n\r\n"));
        QCOMPARE(readLines(page).first(), QStringLiteral("é€ &#8594; &#128512;"));
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
