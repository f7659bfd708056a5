/*
 * Checks how one typed title is written in three places with different rules: as text in a page,
 * as a file name and as a segment of a link. A second table checks the way back from character
 * references to text. Each _data function fills rows that Qt Test feeds one by one to the test
 * function of the same name. The link form must also decode to the exact title, whereas the file
 * name may lose characters.
 */
#include "common/htmltext.h"

#include <QUrl>
#include <QtTest>

using namespace orvane;

class TestHtmlText : public QObject {
    Q_OBJECT
private slots:
    void titles_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // in a page
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("address"); // in a link
        QTest::newRow("question") << "Qui a peur du loup ?"
                                  << "Qui a peur du loup ?"
                                  << "Qui a peur du loup _"
                                  << "Qui%20a%20peur%20du%20loup%20%3F";
        // A bare "#" would start the fragment and cut the address short, so it becomes %23. The
        // "è" is escaped as its two UTF-8 bytes, C3 A8.
        QTest::newRow("hash") << "Poème #2"
                              << "Poème #2"
                              << "Poème #2"
                              << "Po%C3%A8me%20%232";
        QTest::newRow("quotes and ampersand") << "Le « loup » & l'agneau"
                                              << "Le « loup » &amp; l'agneau"
                                              << "Le « loup » & l'agneau"
                                              << "Le%20%C2%AB%20loup%20%C2%BB%20%26%20l%27agneau";
        QTest::newRow("less than") << "x<y"
                                   << "x&lt;y"
                                   << "x_y"
                                   << "x%3Cy";
        // Nine characters become "_" in a file name, one for one. In a page only "<" and ">"
        // change here: the double quote stays, so this form suits text between tags, not a quoted
        // attribute.
        QTest::newRow("every forbidden character") << "a/b\\c:d*e?f\"g<h>i|j"
                                                   << "a/b\\c:d*e?f\"g&lt;h&gt;i|j"
                                                   << "a_b_c_d_e_f_g_h_i_j"
                                                   << "a%2Fb%5Cc%3Ad%2Ae%3Ff%22g%3Ch%3Ei%7Cj";
        // The "&" is escaped even where it already begins a reference, or the page would show "&"
        // in place of the typed "&amp;".
        QTest::newRow("typed reference stays text") << "&amp; <b>"
                                                    << "&amp;amp; &lt;b&gt;"
                                                    << "&amp; _b_"
                                                    << "%26amp%3B%20%3Cb%3E";
        QTest::newRow("pupil folder") << "Le_Bris_Noe_noe@cm1"
                                      << "Le_Bris_Noe_noe@cm1"
                                      << "Le_Bris_Noe_noe@cm1"
                                      << "Le_Bris_Noe_noe@cm1";
        // A "%" left bare in the link would be read as the start of an escape when the address is
        // decoded.
        QTest::newRow("percent") << "100%"
                                 << "100%"
                                 << "100%"
                                 << "100%25";
    }
    void titles() {
        QFETCH(QString, typed);
        QTEST(escapeHtmlText(typed), "shown");
        QTEST(safeFileName(typed), "fileName");
        QFETCH(QString, address);
        QCOMPARE(urlPathSegment(typed), address);
        // The address leads back to the name, whole.
        QCOMPARE(QUrl::fromPercentEncoding(address.toLatin1()), typed);
        // A full URL is stricter than plain decoding: an unescaped "?" or "#" would end the path
        // early and the title would come back cut.
        QCOMPARE(QUrl(QStringLiteral("http://h/") + address).path(QUrl::FullyDecoded),
                 QLatin1Char('/') + typed);
    }

    // References are read once: what one of them stands for is text, even
    // when it looks like another reference.
    void referencesDecodedOnce_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("text");
        QTest::newRow("named") << "a &lt;b&gt; &amp; &quot;c&quot; l&apos;x"
                               << "a <b> & \"c\" l'x";
        // 233 and hex E9 are both "é", and hex 153 is "œ"; the "x" may be in either case.
        QTest::newRow("decimal and hex") << "&#233;t&#xE9; &#X153;"
                                         << "été œ";
        // "&#38;" gives "&", which then stands before "lt;". Decoding again would turn the result
        // into "<".
        QTest::newRow("an ampersand then lt") << "&#38;lt; &amp;lt;"
                                              << "&lt; &lt;";
        // 1114112 is hex 110000, one past the last code point 10FFFF, so the replacement character
        // stands in for it.
        QTest::newRow("past Unicode") << "&#1114112;"
                                      << "\uFFFD";
        // A lone "&", a name outside the five of the first row and a number without digits stay as
        // written.
        QTest::newRow("not a reference") << "& ; &nbsp; &#;"
                                         << "& ; &nbsp; &#;";
    }
    void referencesDecodedOnce() {
        QFETCH(QString, written);
        QFETCH(QString, text);
        QCOMPARE(orvane::decodeCharacterReferences(written), text);
    }
};

QTEST_MAIN(TestHtmlText)
#include "tst_htmltext.moc"
