/*
 * Builds the page with sentences in colour by plain string replacement. sentenceColourPage trims
 * the head and foot lines, joins the body lines untrimmed and gives them to sentencesInColour.
 * That function copies tags and character references whole and sends each run of text between them
 * through replaceAllPairs twice, once to hide the marks behind codes and once to bring them back.
 * The colour counter is shared by the runs of one text and starts again with the next text.
 */
#pragma once
// Sentences in colour as they were built before the one-pass colouring:
// each sentence mark replaced over every run of text between tags and
// character references, one replacement pass after another, then the colour
// cycle, then the codes put back. The reference that the one-pass colouring
// must agree with (tests only).

#include "tests/marking/oracle/oracle_marking.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace phrases_reference {

using namespace orvane;
using namespace orvane::oracle;

// Each pass works on the result of the one before, so the order of the pairs is part of the rule.
inline QString replaceAllPairs(QString s, const std::vector<std::pair<QString, QString>>& pairs) {
    for (const auto& [src, dest] : pairs)
        s = AnsiReplaceStr(s, src, dest);
    return s;
}

inline QString sentencesInColour(const QString& text) {
    const QString m(kMarkStandIn);
    // The hyphen goes first: from the second pass on a "-" means a colour cut, so a typed one must
    // already be hidden. "..." comes after ".", so three full stops have by then become three cuts
    // of their own.
    const std::vector<std::pair<QString, QString>> in = {{u"-"_qs, m + u"7"_qs},
                                                         {u"\u00AB"_qs, u"-"_qs + m + u"6"_qs},
                                                         {u"\u00BB"_qs, u"-"_qs + m + u"6"_qs},
                                                         {u"!"_qs, u"-"_qs + m + u"4"_qs},
                                                         {u"?"_qs, u"-"_qs + m + u"1"_qs},
                                                         {u"."_qs, u"-"_qs + m + u"2"_qs},
                                                         {u":"_qs, u"-"_qs + m + u"3"_qs},
                                                         {u"..."_qs, u"-"_qs + m + u"5"_qs},
                                                         {u"\u2026"_qs, u"-"_qs + m + u"5"_qs}};
    const std::vector<std::pair<QString, QString>> out = {
        {m + u"7"_qs, u"-"_qs}, {m + u"6"_qs, u"\""_qs},  {m + u"4"_qs, u"!"_qs},
        {m + u"1"_qs, u"?"_qs}, {m + u"5"_qs, u"..."_qs}, {m + u"2"_qs, u"."_qs},
        {m + u"3"_qs, u":"_qs}};
    const QString escaped = m + u"0"_qs;
    qsizetype k = 0; // the cycle runs on across tags
    auto mark = [&](QStringView run) {
        QString piece = run.toString();
        piece.replace(kMarkStandIn, escaped); // the text's own, never a code
        piece = replaceAllPairs(std::move(piece), in);
        QString cycled;
        for (QChar c : piece) {
            if (c == u'-')
                cycled += kColours[std::size_t(k++ % 5)];
            else
                cycled += c;
        }
        return replaceAllPairs(std::move(cycled), out).replace(escaped, m);
    };
    QString result = u"<FONT color=\"red\">"_qs;
    const qsizetype n = text.size();
    qsizetype pos = 0, run = 0;
    while (pos < n) {
        qsizetype e = -1;
        if (text[pos] == u'<') {
            e = text.indexOf(u'>', pos);
            // An unclosed tag runs to the end of the text.
            if (e < 0)
                e = n - 1;
        } else if (text[pos] == u'&') {
            e = referenceEnd(text, pos);
        }
        if (e < 0) {
            ++pos;
            continue;
        }
        if (pos > run)
            result += mark(QStringView(text).mid(run, pos - run));
        result += QStringView(text).mid(pos, e - pos + 1);
        pos = run = e + 1;
    }
    if (run < n)
        result += mark(QStringView(text).mid(run));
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
