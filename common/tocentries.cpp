#include "common/tocentries.h"

#include "common/htmltext.h"
#include "common/textfile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace orvane {

namespace {

const QString kHtmlSuffix = QStringLiteral(".html");
const QString kLinkStart = QStringLiteral("<a href=\"");

// Where an entry's link text lies: between the end of its `<a href="...">`
// and `</a>`; open < 0 when the line has no such link.
struct TextSpan {
    qsizetype open = -1;  // index of the `">` ending the link's start
    qsizetype close = -1; // index of `</a>`
};
TextSpan linkTextSpan(const QString& line) {
    const qsizetype start = line.indexOf(kLinkStart);
    const qsizetype open = start < 0 ? -1 : line.indexOf(QStringLiteral("\">"), start);
    const qsizetype close = open < 0 ? -1 : line.indexOf(QStringLiteral("</a>"), open);
    return close < 0 ? TextSpan{} : TextSpan{open, close};
}

QString withoutHtmlSuffix(const QString& name) {
    return name.endsWith(kHtmlSuffix) ? name.chopped(kHtmlSuffix.size()) : name;
}

// A line the import form wrote as an entry: templates' own links are not.
bool isEntryLine(const QString& line) {
    return line.startsWith(QLatin1String("<img src=\"")) &&
           line.endsWith(QLatin1String("</a><br>")) && linkTextSpan(line).open >= 0;
}

// Rewrites one file where an entry changes; true when it did.
bool showTitlesIn(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return false;
    const QStringList lines = readLines(path);
    QStringList shown;
    for (const QString& line : lines)
        shown << tocEntryShowingTitle(line);
    if (shown == lines)
        return false;
    writeHtmlLines(path, shown);
    return true;
}

} // namespace

QString tocLinkTarget(const QString& line) {
    const qsizetype start = line.indexOf(kLinkStart);
    if (start < 0)
        return QString();
    const qsizetype from = start + kLinkStart.size();
    const qsizetype end = line.indexOf(QLatin1Char('"'), from);
    return end < 0 ? line.mid(from) : line.mid(from, end - from);
}

QString tocLinkPage(const QString& line) {
    return decodeCharacterReferences(QUrl::fromPercentEncoding(tocLinkTarget(line).toUtf8()));
}

QString tocEntryTitle(const QString& line) {
    const TextSpan span = linkTextSpan(line);
    const QString page = tocLinkPage(line);
    const QString text =
        span.open < 0
            ? QString()
            : decodeCharacterReferences(line.mid(span.open + 2, span.close - span.open - 2))
                  .trimmed();
    if (text.isEmpty())
        return withoutHtmlSuffix(page);
    // The page name shown as it was before: the page is named after the
    // title's safe form, so that is the test.
    if (text.endsWith(kHtmlSuffix) && safeFileName(withoutHtmlSuffix(text)) + kHtmlSuffix == page)
        return withoutHtmlSuffix(text);
    return text;
}

QString tocEntryShowingTitle(const QString& line) {
    if (!isEntryLine(line))
        return line;
    const TextSpan span = linkTextSpan(line);
    const QString title = tocEntryTitle(line);
    const QString shown = line.mid(span.open + 2, span.close - span.open - 2);
    if (decodeCharacterReferences(shown).trimmed() == title)
        return line;
    return line.left(span.open + 2) + QLatin1Char(' ') + escapeHtmlText(title) +
           line.mid(span.close);
}

bool showTitlesInTableOfContents(const QString& pupilFolder) {
    const bool list = showTitlesIn(pupilFolder + kTocListName);
    const bool page = showTitlesIn(pupilFolder + kTocPageName);
    return list || page;
}

} // namespace orvane
