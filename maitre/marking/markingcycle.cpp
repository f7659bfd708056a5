#include "maitre/marking/markingcycle.h"

#include "common/textfile.h"
#include "maitre/marking/soundmarking.h"

#include <QFile>
#include <QSaveFile>

namespace orvane {

void setMarkingLine(QStringList& css, int number, const QString& value) {
    while (css.size() < pageformat::kCssLines)
        css.append(QString());
    css[number - 1] = value;
}

void markMarkingsEnd(QStringList& css) {
    setMarkingLine(css, pageformat::kEndLine, formatText(pageformat::kEndMarker));
}

bool restoreCopy(const QString& cheminW, const QString& pagePath) {
    const QString copy = cheminW + kUndoPageName;
    if (!QFile::exists(copy))
        return false;
    moveOver(copy, pagePath);
    return true;
}

bool markingRecorded(const QStringList& css, Marking m) {
    return lineAt(css, markerLine(m)).trimmed() == markerValue(m);
}

QByteArray markedPageBytes(Marking m, const QByteArray& page, const MarkingArgument& argument) {
    if (markingRow(m).input == MarkingInput::SoundChoice)
        return markSoundPageBytes(argument.choice, page);
    if (const MarkingModes modes = modesOf(m, argument.modes))
        return markSpokenPageBytes(m, modes, page);
    return markPageBytes(m, page, argument.sound);
}

namespace {

// The marker lines of the markings that m undoes, its own line aside.
void emptyUndoneLines(Marking m, QStringList& css) {
    for (const MarkingRow& other : kMarkings)
        if (undoes(m, other.marking) && other.markerLine != markerLine(m))
            setMarkingLine(css, other.markerLine, QString());
    markMarkingsEnd(css);
}

} // namespace

void applyMarking(const QString& cheminW, const QString& pagePath, const QStringList& pageLines,
                  Marking m, QStringList& css, bool otherOn, const MarkingArgument& argument) {
    const MarkingRow& row = markingRow(m);
    // A page that cannot be marked leaves every file as it is.
    const QString work = cheminW + kWorkPageName;
    const QString copy = cheminW + kUndoPageName;
    {
        QSaveFile file(work);
        saveWholeTo(file, markedPageBytes(m, pageBytes(pageLines), argument));
    }

    // Putting the undo copy back and then moving that page onto the copy
    // leaves the copy as it was: only the page changes. Otherwise the shown
    // page is copied onto the undo copy first. Each file is replaced by one
    // rename over it, so a crash at any point leaves every file whole, old
    // or new.
    const bool copyRestored =
        row.input == MarkingInput::SoundText ? argument.sound.isEmpty() : otherOn;
    if (!(copyRestored && QFile::exists(copy))) {
        if (QFile::exists(pagePath))
            copyOver(pagePath, copy);
        else
            QFile::remove(copy);
    }
    moveOver(work, pagePath);

    if (row.emptiesUndone == EmptiesUndone::Always ||
        (otherOn && row.input != MarkingInput::SoundText))
        emptyUndoneLines(m, css);
    setMarkingLine(css, markerLine(m), markerValue(m));
    markMarkingsEnd(css);
}

void removeMarking(const QString& cheminW, const QString& pagePath, Marking m, QStringList& css) {
    restoreCopy(cheminW, pagePath);
    setMarkingLine(css, markerLine(m), QString());
    markMarkingsEnd(css);
}

} // namespace orvane
