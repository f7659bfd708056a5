/*
 * Reads, changes and rebuilds the two files the layout editor works on: the style sheet, a
 * fixed-length list of lines whose positions carry meaning, and the HTML text page, recognised
 * line by line. Style sheet values go from loadCss through readers that fall back on the template
 * and report it in notes, then through the line writers to SauveCSS. Page functions take and
 * return lists of lines. Nothing is remembered between calls, so an unsaved change lives only in
 * the caller's list.
 */
#include "maitre/editor/pagefiles.h"

#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/marking/marking.h"

#include <QLocale>
#include <cmath>

namespace orvane {

namespace {

// Cuts or pads with empty lines to exactly kCssLines, so that a line number means the same thing
// in every sheet that passes through here.
QStringList fixedSize(QStringList css) {
    if (css.size() > kCssLines)
        css.erase(css.begin() + kCssLines, css.end());
    while (css.size() < kCssLines)
        css.append(QString());
    return css;
}

// Covers the space and all control characters below it, but not the no-break space, which
// QString::trimmed would remove as well.
bool isBlank(QChar c) {
    return c.unicode() <= 0x20;
}

QString missingNumberNote(int line, const QString& label, const QString& replacement) {
    return QStringLiteral("La ligne %1 de style.css (%2) ne contient pas de nombre lisible : "
                          "la valeur %3 est reprise.")
        .arg(line)
        .arg(label, replacement);
}

std::optional<double> parseDecimal(const QString& text) {
    bool ok = false;
    // The user's locale is tried first, then the C locale, so under a French locale both 71,5 and
    // 71.5 are read.
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Qt also parses words such as inf and nan; those are refused here because they cannot serve
    // as a size.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// ---------------------------------------------------------------- style sheet

QString cssLine(const QStringList& css, int number) {
    return lineAt(css, number);
}

void setCssLine(QStringList& css, int number, const QString& text) {
    if (number < 1)
        return;
    while (css.size() < number)
        css.append(QString());
    css[number - 1] = text;
}

QStringList loadCss(const QString& cheminW, QStringList* notes) {
    // The uncut list is kept for the note, which has to give the file's real line count.
    const QStringList lines = readLines(cheminW + kStyleSheetName);
    if (lines.size() > kCssLines && notes)
        notes->append(QStringLiteral("Le fichier style.css de ce dossier a %1 lignes : seules les "
                                     "%2 premières sont gardées, les suivantes seront effacées au "
                                     "prochain enregistrement de la mise en page.")
                          .arg(lines.size())
                          .arg(kCssLines));
    return fixedSize(lines);
}

void SauveCSS(const QString& cheminW, const QStringList& css) {
    // Resized again on the way out, since setCssLine may have lengthened the list; lines past
    // kCssLines are not written.
    writeLines(cheminW + kStyleSheetName, fixedSize(css));
}

// In these four fields the start column, counted from 1, falls on the last space of the prefix.
// That lets readNumber read back what numberLine writes, so prefix and column must change
// together.
const NumberField kFontSizeField{kLineFontSize,
                                 12,
                                 QStringLiteral("%"),
                                 QStringLiteral(" font-size: "),
                                 QStringLiteral("%; "),
                                 QStringLiteral("taille de la police"),
                                 100};
const NumberField kLineHeightField{kLineLineHeight,
                                   14,
                                   QStringLiteral("px"),
                                   QStringLiteral(" line-height: "),
                                   QStringLiteral("px; "),
                                   QStringLiteral("interligne"),
                                   30};
const NumberField kWordSpacingField{kLineWordSpacing,
                                    15,
                                    QStringLiteral("px"),
                                    QStringLiteral(" word-spacing: "),
                                    QStringLiteral("px; "),
                                    QStringLiteral("espace entre les mots"),
                                    0};
// The suffix also closes the CSS rule with its brace; without it the rule would run on into the
// lines below.
const NumberField kLetterSpacingField{kLineLetterSpacing,
                                      17,
                                      QStringLiteral("px"),
                                      QStringLiteral(" letter-spacing: "),
                                      QStringLiteral("px;}"),
                                      QStringLiteral("espace entre les lettres"),
                                      0};

// Takes the text from column start up to the first end mark and accepts only a whole number, with
// leading blanks and one sign allowed. With start 12, " font-size: 100%; " has its mark at index
// 15, so four characters from index 11 give " 100", hence 100.
std::optional<int> readNumber(const QString& line, int start, const QString& endMark) {
    const qsizetype mark = line.indexOf(endMark); // 0-based, so P - 1
    // Refuses a line with no end mark, or with its first one at or before the start column, where
    // no digits could lie between.
    if (mark < 0 || start < 1 || mark + 1 <= start)
        return std::nullopt;
    QString digits = line.mid(start - 1, mark + 1 - start);
    qsizetype i = 0;
    while (i < digits.size() &&
           (digits.at(i) == QLatin1Char(' ') || digits.at(i) == QLatin1Char('\t')))
        ++i;
    digits = digits.mid(i);
    qsizetype j =
        (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) ? 1 : 0;
    // A sign with nothing after it, or blanks alone, is not a number.
    if (j >= digits.size())
        return std::nullopt;
    // One foreign character rejects the whole field, so "12.5" or "100 " yields nothing rather
    // than a partial value.
    for (; j < digits.size(); ++j)
        if (digits.at(j) < QLatin1Char('0') || digits.at(j) > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // Can still fail on digits alone, when the number does not fit an int.
    const int value = digits.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString numberLine(const NumberField& field, int value) {
    return field.prefix + QString::number(value) + field.suffix;
}

void writeNumber(QStringList& css, const NumberField& field, int value) {
    setCssLine(css, field.line, numberLine(field, value));
}

// Tries the pupil's sheet, then the template, then the built-in fallback, and so always returns a
// value. Either replacement adds a note; the sheet itself is left unchanged.
int readNumberOrTemplate(const QStringList& css, const NumberField& field,
                         const QStringList& templateCss, QStringList& notes) {
    const auto read = [&field](const QStringList& lines) {
        return readNumber(cssLine(lines, field.line), field.start, field.endMark);
    };
    if (const std::optional<int> value = read(css))
        return *value;
    const std::optional<int> fromTemplate = read(templateCss);
    const int value = fromTemplate.value_or(field.fallback);
    notes.append(missingNumberNote(
        field.line, field.label,
        (fromTemplate ? QStringLiteral("du modèle (%1)") : QStringLiteral("par défaut (%1)"))
            .arg(value)));
    return value;
}

QString viewSizeLine(double size) {
    // Decimals are dropped, not rounded: 971.8 is stored as 971.
    return QString::number(static_cast<long long>(std::trunc(size)));
}

void writeViewSizes(QStringList& css, double width, double height) {
    setCssLine(css, kLineViewWidth, viewSizeLine(width));
    setCssLine(css, kLineViewHeight, viewSizeLine(height));
}

std::optional<double> readViewSize(const QStringList& css, int line, const QStringList& templateCss,
                                   QStringList& notes, bool emptyKeepsSize) {
    const QString text = cssLine(css, line);
    // An empty result here comes without a note; the one at the end, when the template has no
    // number either, comes with a note saying the current size stays.
    if (text.trimmed().isEmpty() && emptyKeepsSize)
        return std::nullopt;
    if (const std::optional<double> value = parseDecimal(text))
        return value;
    const std::optional<double> fromTemplate = parseDecimal(cssLine(templateCss, line));
    const QString label = line == kLineViewWidth ? QStringLiteral("largeur de la page affichée")
                                                 : QStringLiteral("hauteur de la page affichée");
    notes.append(missingNumberNote(
        line, label,
        fromTemplate ? QStringLiteral("du modèle (%1)").arg(viewSizeLine(*fromTemplate))
                     : QStringLiteral("actuelle")));
    return fromTemplate;
}

QStringList loadTemplateCss() {
    return fixedSize(readLinesIfExists(reserveFolder() + kStyleSheetName));
}

// Reads the marker lines into flags. A syllable colour marker is also erased from the caller's
// list, though the file keeps it until the next SauveCSS.
StartMarkers takeStartMarkers(QStringList& css) {
    StartMarkers markers;
    markers.syllableDashes = cssLine(css, kLineDashMarking) == kMarkDash;
    if (cssLine(css, kLineColourMarking) == kMarkSyllable) {
        setCssLine(css, kLineColourMarking, QString());
        markers.syllableColoursCleared = true;
    }
    markers.borderGreenRed = cssLine(css, kLineBorderGreenRed) == kMarkBorderGreenRed;
    markers.borderMulticolour = cssLine(css, kLineBorderMulticolour) == kMarkBorderMulticolour;
    markers.restoreMarking = cssLine(css, kLineRestoreMarking);
    return markers;
}

// True only when both marking lines are empty. On a list already passed through takeStartMarkers,
// an erased syllable colour marker no longer counts.
bool backupDue(const QStringList& css) {
    return cssLine(css, kLineDashMarking).isEmpty() && cssLine(css, kLineColourMarking).isEmpty();
}

// ------------------------------------------------------------------ text page

QString trimmedPageLine(const QString& line) {
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && isBlank(line.at(first)))
        ++first;
    while (last > first && isBlank(line.at(last - 1)))
        --last;
    return line.mid(first, last - first);
}

bool isMarkerLine(const QString& line, const QString& marker) {
    return trimmedPageLine(line) == marker;
}

QString logoLine(const QString& imageName) {
    return QStringLiteral("<img src=\"") + imageName +
           QStringLiteral("\"  width=\"70\" height= \"70\">");
}

QString textLine(const QString& line) {
    return line + QStringLiteral("<br>");
}

QStringList keptTextLines(const QStringList& lines) {
    QStringList kept;
    for (const QString& line : lines)
        if (!line.isEmpty() && line != QLatin1String(" "))
            kept.append(line);
    return kept;
}

QStringList buildTextPage(const QStringList& head, const QString& imageName,
                          const QStringList& keptLines, const QStringList& foot) {
    QStringList page = head;
    page.append(logoLine(imageName));
    for (const QString& line : keptLines)
        page.append(textLine(line));
    page.append(foot);
    return page;
}

PageLayout findPageLayout(const QStringList& page) {
    PageLayout layout;
    try {
        // Both bounds are assigned after the search has succeeded, so a PageError leaves them at
        // their initial values and only its message is recorded.
        const MarkerLines markers = findMarkerLines(page);
        layout.headEnd = markers.start;
        layout.textEnd = markers.end;
    } catch (const PageError& e) {
        layout.problem = e.message();
    }
    return layout;
}

QString pageLayoutProblem(const PageLayout& layout, const QString& pagePath) {
    if (layout.valid())
        return QString();
    return QStringLiteral("« %1 » : %2").arg(pagePath, layout.problem);
}

QString borderBare(int number) {
    return QStringLiteral("<!--BORD %1-->").arg(number);
}

// Borders 1 and 4 are plain coloured cells, 2 and 3 use a background image. The text must stay
// identical to what pages already hold, since parseBorderLine compares whole lines; other numbers
// give an empty string.
QString borderFull(int number) {
    switch (number) {
    case 1:
        return borderBare(1) + QStringLiteral("<TD width=30 BGCOLOR=\"#00FF00\">----</TD>");
    case 4:
        return borderBare(4) + QStringLiteral("<TD width=30 BGCOLOR=\"#FF0000\">----</TD>");
    case 2:
    case 3:
        return borderBare(number) + QStringLiteral("<TD width=30 background=\"fond.jpg\"></TD>");
    default:
        return QString();
    }
}

std::optional<BorderLine> parseBorderLine(const QString& line) {
    const QString text = trimmedPageLine(line);
    // Stays within 1 to 4, where borderFull is never empty; otherwise a blank line would pass for
    // a full border.
    for (int n = 1; n <= 4; ++n) {
        if (text == borderBare(n))
            return BorderLine{n, false};
        if (text == borderFull(n))
            return BorderLine{n, true};
    }
    return std::nullopt;
}

bool isHighlightLine(const QString& line) {
    return line.contains(kHighlightProbe);
}

QString highlightLine(bool highlighted) {
    return highlighted ? kHighlightOn : kHighlightOff;
}

void writePageLines(const QString& path, const QStringList& lines) {
    writeHtmlLines(path, lines);
}

void writeBackup(const QString& pagePath, const QStringList& lines) {
    writePageLines(pagePath + kBackupSuffix, lines);
}

QStringList readPageLines(const QString& path) {
    QStringList lines = readLines(path);
    // An empty file becomes one empty line, so callers always have a first line to work on.
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

// Each matching line flips by its own state, not to a common one: if border 2 is full and border 3
// bare, they swap. Equal numbers still flip a line once.
QStringList switchBorderLines(QStringList lines, int first, int second) {
    for (QString& line : lines) {
        if (const auto border = parseBorderLine(line);
            border && (border->number == first || border->number == second))
            line = border->full ? borderBare(border->number) : borderFull(border->number);
    }
    return lines;
}

QStringList rewriteHighlight(const QString& cheminW, const QString& pagePath, bool highlighted) {
    const QString copy = cheminW + kUndoPageName;
    QStringList lines = readPageLines(pagePath);
    for (QString& line : lines)
        if (isHighlightLine(line))
            line = highlightLine(highlighted);
    // Each write replaces its file by one rename over it: the page is never
    // missing, and the undo copy is the old page or the new one.
    writePageLines(pagePath, lines);
    // Copied after the page is written, so the copy receives the new lines; if the write throws,
    // the copy is not touched.
    copyOver(pagePath, copy);
    return lines;
}

} // namespace orvane
