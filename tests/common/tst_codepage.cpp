#include "common/codepage.h"
#include "common/textfile.h"
#include "kernels/kernels.h"
#include "tests/common/codepage_reference.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

#include "tests/support/testfiles.h"

using namespace orvane;

namespace {

// The code page's kernels a test runs on: each one the processor has, or
// only the one ORVANE_KERNEL names (the plain one on a processor without it).
std::vector<const kernels::CodePageKernels*> codePageKernels() {
    const QByteArray forced = qgetenv("ORVANE_KERNEL");
    std::vector<const kernels::CodePageKernels*> chosen;
    for (kernels::Kernel k : kernels::kAll) {
        const kernels::CodePageKernels& kernel = kernels::codePageOf(k);
        if (kernel.id == k && (forced.isEmpty() || forced == kernel.name))
            chosen.push_back(&kernel);
    }
    if (chosen.empty())
        qFatal("ORVANE_KERNEL=%s: no such kernel on this processor", forced.constData());
    return chosen;
}

// The text encoded to bytes by the one-pass encoder, references or "?".
QByteArray onePass(const QString& text, bool html, const kernels::CodePageKernels& kernel) {
    QByteArray bytes(text.size() * qsizetype(kMaxAnsiBytesPerUnit), Qt::Uninitialized);
    bytes.truncate(encodeAnsiTo(text, bytes.data(), html, kernel) - bytes.constData());
    return bytes;
}

QString decodedBy(const QByteArray& bytes, const kernels::CodePageKernels& kernel) {
    QString text(bytes.size(), Qt::Uninitialized);
    decodeAnsiTo(bytes, reinterpret_cast<char16_t*>(text.data()), kernel);
    return text;
}

// Checks every way of encoding one text against the converter, on every kernel.
bool agrees(const QString& text) {
    const QString safe = codepage_reference::htmlSafe(text);
    if (encodeAnsi(text) != codepage_reference::encode(text) || toHtmlAnsiSafe(text) != safe)
        return false;
    for (const kernels::CodePageKernels* kernel : codePageKernels())
        if (onePass(text, false, *kernel) != codepage_reference::encode(text) ||
            onePass(text, true, *kernel) != codepage_reference::encode(safe))
            return false;
    return true;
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
        for (const kernels::CodePageKernels* kernel : codePageKernels())
            QCOMPARE(decodedBy(all, *kernel), codepage_reference::decode(all));
    }

    // Every length around the kernels' blocks (4, 8, 16, 32 and 64), with
    // one character at each place in turn that stops a quick run or not: a
    // letter with an accent, one of the code page's own (€), a control the
    // code page leaves free, one it lacks (→).
    void blockEdgesOnEveryKernel() {
        static const char16_t others[] = {u'\u00E9', u'\u20AC', u'\u009D', u'\u2192'};
        for (int length = 0; length <= 140; ++length) {
            for (int at = -1; at < length; ++at) {
                QString text(length, QLatin1Char('a'));
                for (int k = 0; k < length; ++k)
                    text[k] = QChar(u'!' + (k * 7) % 90);
                if (at >= 0)
                    text[at] = QChar(others[at % 4]);
                const QByteArray bytes = codepage_reference::encode(text);
                const QString decoded = codepage_reference::decode(bytes);
                for (const kernels::CodePageKernels* kernel : codePageKernels()) {
                    const QByteArray label = QByteArray(kernel->name) + " length " +
                                             QByteArray::number(length) + " at " +
                                             QByteArray::number(at);
                    QVERIFY2(onePass(text, false, *kernel) == bytes, label.constData());
                    QVERIFY2(decodedBy(bytes, *kernel) == decoded, label.constData());
                }
            }
        }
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
