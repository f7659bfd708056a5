#pragma once
// Sentences in colour stated another way than the one-pass colouring: the
// tags set aside, every cut put in by one pattern over the whole text, the
// colour cycle, the tags put back. The reference that the one-pass colouring
// must agree with (tests only).

#include "tests/marking/oracle/oracle_marking.h"

#include <QRegularExpression>
#include <QStringList>

namespace phrases_reference {

using namespace orvane;
using namespace orvane::oracle;

inline QString sentencesInColour(const QString& text) {
    // The text's shape, one character for one: each tag (from "<" to the
    // next ">", or to the end) a "T", the marks and spaces as they stand,
    // anything else an "a" (the pattern then never meets a lone surrogate).
    QString shape;
    QStringList pieces; // what each character of the shape stands for
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'<') {
            qsizetype e = text.indexOf(u'>', i);
            e = e < 0 ? text.size() - 1 : e;
            pieces << text.mid(i, e - i + 1);
            shape += u'T';
            i = e;
            continue;
        }
        pieces << QString(text[i]);
        shape += QStringView(u"!?.:\u2026\u00BB \u00A0").contains(text[i]) ? text[i] : QChar(u'a');
    }
    // A run: an end mark, then end marks or closing guillemets, spaces
    // between them; cut after it when anything but spaces follows.
    static const QRegularExpression run(QStringLiteral(
        "[!?.:\\x{2026}](?:[ \\x{A0}]*+[!?.:\\x{2026}\\x{BB}])*+(?=[ \\x{A0}]*+[^ \\x{A0}])"));
    QList<qsizetype> cuts;
    for (auto it = run.globalMatch(shape); it.hasNext();)
        cuts << it.next().capturedEnd();
    QString result = u"<FONT color=\"red\">"_qs;
    qsizetype k = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (cuts.contains(i))
            result += kColours[std::size_t(k++ % 5)];
        result += pieces[i];
    }
    return result + u"</FONT>"_qs;
}

inline QStringList sentenceColourPage(const QStringList& lines) {
    const TextBounds b = textBounds(lines);
    QStringList out;
    for (qsizetype j = 0; j <= b.begin + 1; ++j)
        out.append(trimAnsi(lines[j]));
    out.last() += u"<FONT color=\"red\">"_qs;
    QString joined;
    for (qsizetype j = b.begin + 2; j < b.end; ++j)
        joined += lines[j];
    out.append(sentencesInColour(joined));
    for (qsizetype j = b.end; j < lines.size(); ++j)
        out.append(trimAnsi(lines[j]));
    // With b.begin = 2 the head fills out[0] to out[3], the coloured text is out[4] and the end
    // marker's line is out[5], where the red opened on the logo line is closed.
    out[b.begin + 3] = u"</FONT>"_qs + out[b.begin + 3];
    return out;
}

} // namespace phrases_reference
