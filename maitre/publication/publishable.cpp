/*
 * Works out which files of a pupil folder are sent by following links outward from the table of
 * contents. publishableFiles reads a page's text, referencedNames pulls the addresses out of it,
 * and localName reduces each one to a plain file name or drops it. A name must then pass
 * isPrivateFileName and exist as a file to enter the list. The search goes from the contents page
 * to the pages it links, then to their pictures and style sheets, and last to what the style
 * sheets use.
 */
#include "maitre/publication/publishable.h"

#include "common/textfile.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

namespace orvane {

namespace {

const QString kTocPage = QStringLiteral("_Tablematieres.html");
const QString kStyleSheet = QStringLiteral("style.css");

// "&amp;", "&#233;" and "&#xE9;" as the character they stand for.
QString undoReferences(const QString& value) {
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|amp|quot|lt|gt|apos);"));
    QString out;
    qsizetype from = 0;
    // One pass over the text, so a decoded "&" is not read again: "&amp;lt;" becomes "&lt;", not
    // "<".
    for (auto it = reference.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += value.mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        if (name.startsWith(QLatin1Char('#'))) {
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == 'X');
            const char32_t code = name.mid(hex ? 2 : 1).toUInt(nullptr, hex ? 16 : 10);
            out += QString::fromUcs4(&code, 1);
        } else {
            static const QHash<QString, QChar> named{{QStringLiteral("amp"), '&'},
                                                     {QStringLiteral("quot"), '"'},
                                                     {QStringLiteral("lt"), '<'},
                                                     {QStringLiteral("gt"), '>'},
                                                     {QStringLiteral("apos"), '\''}};
            out += named.value(name);
        }
        from = m.capturedEnd();
    }
    return out + value.mid(from);
}

// A plain file name of the same folder, or empty.
QString localName(const QString& address) {
    // References are undone before the cut at "#", since "&#233;" itself holds one.
    // Percent-encoding is undone after both cuts, so "a%23b.html#top" gives "a#b.html", and before
    // the checks below, so an encoded "%2F" is refused like a plain "/". When the mark is absent,
    // indexOf gives -1 and left(-1) keeps the whole string.
    QString name = undoReferences(address).trimmed();
    name = name.left(name.indexOf(QLatin1Char('#')));
    name = name.left(name.indexOf(QLatin1Char('?')));
    name = QUrl::fromPercentEncoding(name.toUtf8());
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return QString();
    return name;
}

bool isPicture(const QString& name) {
    static const QRegularExpression picture(QStringLiteral("\\.(jpe?g|png|gif|webp|svg|bmp|ico)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return picture.match(name).hasMatch();
}

} // namespace

// The whole name must match one of the alternatives, in upper or lower case: "style.css.a1B2c3" is
// private, "style.css" is not.
bool isPrivateFileName(const QString& name) {
    static const QRegularExpression privateName(
        QStringLiteral(
            "^(\\..*"                             // hidden
            "|ListeImages\\.txt"                  // the teacher's local paths
            "|sons\\.ini"                         // the teacher's choices of sounds
            "|_Tablematieres\\.txt"               // the list the page is built from
            "|entete\\.html|FinFichier\\.html"    // page templates
            "|TexteAlire.*\\.html"                // the editor's working and undo pages
            "|.*\\.bak"                           // copies
            "|.*\\.[A-Za-z0-9]+\\.[A-Za-z0-9]{6}" // "style.css.XXXXXX": a write cut short
            ")$"),
        QRegularExpression::CaseInsensitiveOption);
    return privateName.match(name).hasMatch();
}

QStringList referencedNames(const QString& pageText) {
    static const QRegularExpression attribute(
        QStringLiteral("\\b(?:href|src|background)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"
                       "|url\\(\\s*(?:\"([^\"]*)\"|'([^']*)'|([^)]*))\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (auto it = attribute.globalMatch(pageText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString value;
        // Groups 1 to 3 are the double-quoted, single-quoted and bare forms of an attribute, 4 to
        // 6 the same for url(). A group that took no part in the match is null, so the loop stops
        // at the one that did.
        for (int group = 1; group <= 6 && value.isNull(); ++group)
            value = m.captured(group);
        const QString name = localName(value);
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QStringList publishableFiles(const QString& pupilFolder) {
    // The folder and the name are simply joined, which is why pupilFolder has to end with "/".
    const auto usable = [&](const QString& name) {
        return !isPrivateFileName(name) && QFileInfo(pupilFolder + name).isFile();
    };
    if (!usable(kTocPage))
        return {};
    // It must stay at index 0 until the final move, which takes whatever stands there.
    QStringList out{kTocPage}; // moved last below
    const auto add = [&](const QString& name) {
        if (usable(name) && !out.contains(name))
            out << name;
    };
    const auto pageText = [&](const QString& name) {
        return readLinesIfExists(pupilFolder + name).join(QLatin1Char('\n'));
    };
    const auto addUsed = [&](const QString& text) {
        for (const QString& used : referencedNames(text))
            if (isPicture(used) || used.endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
                add(used);
    };
    // Only the contents page brings in other pages; an ".html" linked from one of those pages
    // alone is not followed.
    QStringList pages;
    for (const QString& name : referencedNames(pageText(kTocPage))) {
        if (isPicture(name)) {
            add(name);
        } else if (name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) && usable(name)) {
            add(name);
            pages << name;
            // Drops the five characters of ".html": "Conte.html" also brings "Conte.txt" and
            // "Conte.jpg" when they exist.
            const QString base = name.left(name.size() - 5);
            add(base + QStringLiteral(".txt"));
            add(base + QStringLiteral(".jpg"));
        }
    }
    addUsed(pageText(kTocPage));
    for (const QString& page : std::as_const(pages))
        addUsed(pageText(page));
    add(kStyleSheet);
    // The list grows while it is walked, so a style sheet named by another one is read in its
    // turn. The loop ends because add refuses a name already listed, even when two sheets name
    // each other.
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out[i].endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
            addUsed(pageText(out[i]));
    // Sent last: the table of contents never links a page not yet online.
    out.move(0, out.size() - 1);
    return out;
}

} // namespace orvane
