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
    // Stand-ins that no Windows-1252 page holds.
    const QChar tagStandIn(0xE001), cutStandIn(0xE002);
    Q_ASSERT(!text.contains(tagStandIn) && !text.contains(cutStandIn));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>?"));
    QStringList tags;
    QString plain;
    qsizetype from = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        plain += QStringView(text).mid(from, m.capturedStart() - from);
        plain += tagStandIn;
        tags << m.captured();
        from = m.capturedEnd();
    }
    plain += QStringView(text).mid(from);
    // A run: an end mark, then end marks or closing guillemets, spaces
    // between them; cut after it when anything but spaces follows.
    static const QRegularExpression run(QStringLiteral(
        "([!?.:\\x{2026}](?:[ \\x{A0}]*+[!?.:\\x{2026}\\x{BB}])*+)(?=[ \\x{A0}]*+[^ \\x{A0}])"));
    plain.replace(run, QStringLiteral("\\1") + cutStandIn);
    QString result = u"<FONT color=\"red\">"_qs;
    qsizetype k = 0, t = 0;
    for (const QChar c : plain) {
        if (c == cutStandIn)
            result += kColours[std::size_t(k++ % 5)];
        else if (c == tagStandIn)
            result += tags.at(t++);
        else
            result += c;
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
    out[b.begin + 3] = u"</FONT>"_qs + out[b.begin + 3];
    return out;
}

} // namespace phrases_reference
