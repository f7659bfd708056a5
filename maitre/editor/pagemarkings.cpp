#include "maitre/editor/pagemarkings.h"

#include "common/textfile.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/marking/soundcolours.h"
#include "maitre/marking/spokenmarkings.h"

#include <QRegularExpression>
#include <QSet>

namespace orvane {

namespace {

const QString kRedElement = QStringLiteral("<FONT color=\"red\">");

// Letters joined by dashes, as the dash markings leave the words.
QSet<QString> dashedWords(const QString& text) {
    // Tags vanish without leaving a blank, so a word cut by colour elements is whole again before
    // it is matched; a character reference becomes a blank and ends the word.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression references(QStringLiteral("&#?[A-Za-z0-9]+;"));
    static const QRegularExpression word(QStringLiteral("[\\p{L}-]+"));
    QString plain = text;
    plain.replace(tags, QString());
    plain.replace(references, QStringLiteral(" "));
    QSet<QString> words;
    for (auto it = word.globalMatch(plain); it.hasNext();) {
        const QString w = it.next().captured();
        // The word pattern also matches a dash standing alone, as in dialogue, so at least one
        // letter is required.
        if (w.contains(QLatin1Char('-')) &&
            w.contains(QRegularExpression(QStringLiteral("\\p{L}"))))
            words.insert(w);
    }
    return words;
}

std::string bytesOf(const QString& line) {
    return encodeAnsi(line).toStdString();
}

// What « Sons en couleurs » left in the text lines: whether it is there, and
// whether its legend names the silent letters.
void soundColoursOf(const QStringList& textLines, PageMarkings& carried) {
    for (const QString& line : textLines) {
        const std::string bytes = bytesOf(line);
        if (soundcolours::isLegend(bytes)) {
            carried.soundColours = true;
            carried.soundSilentLetters = line.contains(QStringLiteral("lettres muettes"));
        } else if (soundcolours::withoutSoundColours(bytes) != bytes) {
            // A line that comes back changed had sound colours in it.
            carried.soundColours = true;
        }
    }
}

// The mode comment among the head's lines, if any.
bool recordedMode(const QStringList& head, spokenmarking::RecordedMode& recorded) {
    for (const QString& line : head)
        if (spokenmarking::readModeComment(bytesOf(line), recorded))
            return true;
    return false;
}

bool silentShape(const QString& word) {
    // One or two dashes, then exactly one last letter: "peti-t" and "peti--t" fit, "mai-son" and
    // "pe-ti-t" do not.
    static const QRegularExpression shape(QStringLiteral("^\\p{L}*-{1,2}\\p{L}$"));
    return shape.match(word).hasMatch();
}

} // namespace

PageMarkings pageMarkings(const QStringList& pageLines, const QStringList& typedLines) {
    PageMarkings carried;
    // The head ends at the start marker; the end marker may follow the
    // closing tag of the sentence colours on its line.
    qsizetype logo = -1, end = -1;
    for (qsizetype i = 0; i < pageLines.size(); ++i) {
        if (logo < 0 && isMarkerLine(pageLines.at(i), kHeadEndMarker))
            logo = i + 1;
        else if (logo >= 0 && pageLines.at(i).contains(kTextEndMarker))
            end = i;
    }
    if (logo < 0 || end <= logo)
        return carried;
    soundColoursOf(pageLines.mid(logo + 1, end - logo - 1), carried);
    const QString text = pageLines.mid(logo + 1, end - logo - 1).join(QLatin1Char('\n'));
    carried.sentenceColours =
        trimmedPageLine(pageLines.at(logo)).endsWith(kRedElement, Qt::CaseInsensitive);
    if (!carried.sentenceColours) {
        QString colours = text;
        // The sound emphasis is a red bold element of its own.
        colours.remove(QRegularExpression(QStringLiteral("<FONT color=\"red\"><B>.*?</B></FONT>"),
                                          QRegularExpression::CaseInsensitiveOption));
        carried.syllableColours =
            colours.contains(QStringLiteral("<FONT color="), Qt::CaseInsensitive);
    }
    const QSet<QString> own = dashedWords(typedLines.join(QLatin1Char('\n')));
    for (const QString& word : dashedWords(text)) {
        if (own.contains(word))
            continue;
        if (silentShape(word))
            carried.silentLetters = true;
        else
            carried.syllableDashes = true;
    }
    if (carried.syllableDashes)
        carried.silentLetters = false;
    // By pronunciation, a silent ending is more than one letter (« jou-ent »):
    // the comment tells the dashes apart.
    spokenmarking::RecordedMode recorded;
    if (recordedMode(pageLines.mid(0, logo), recorded) &&
        (carried.syllableColours || carried.syllableDashes || carried.silentLetters)) {
        carried.modes = recorded.modes;
        if (carried.syllableDashes || carried.silentLetters) {
            carried.silentLetters = recorded.silentLetters;
            carried.syllableDashes = !recorded.silentLetters;
        }
    }
    return carried;
}

QStringList withoutModeComment(const QStringList& pageLines) {
    QStringList lines;
    bool head = true;
    spokenmarking::RecordedMode recorded;
    for (const QString& line : pageLines) {
        if (head && isMarkerLine(line, kHeadEndMarker))
            head = false;
        if (!head || !spokenmarking::readModeComment(bytesOf(line), recorded))
            lines << line;
    }
    return lines;
}

QStringList withoutSoundColours(const QStringList& pageLines) {
    QStringList lines;
    for (const QString& line : pageLines) {
        const std::string bytes = bytesOf(line);
        // The result is shorter than the input when a legend is dropped, so line indexes do not
        // carry over.
        if (!soundcolours::isLegend(bytes))
            lines << decodeAnsi(
                QByteArray::fromStdString(soundcolours::withoutSoundColours(bytes)));
    }
    return lines;
}

} // namespace orvane
