#include "maitre/marking/markingcycle.h"

#include "common/textfile.h"

#include <QFile>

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

void applyMarking(const QString& cheminW, const QString& pagePath, const QStringList& pageLines,
                  Marking m, QStringList& css, bool otherOn, const QString& sound) {
    // A page that cannot be marked leaves every file as it is.
    const QString work = cheminW + kWorkPageName;
    const QString copy = cheminW + kUndoPageName;
    writeMarkedPage(work, m, pageLines, sound);

    // Putting the undo copy back and then moving that page onto the copy
    // leaves the copy as it was: only the page changes. Otherwise the shown
    // page is copied onto the undo copy first. Each file is replaced by one
    // rename over it, so a crash at any point leaves every file whole, old
    // or new.
    const bool copyRestored = m == Marking::Sound ? sound.isEmpty() : otherOn;
    if (!(copyRestored && QFile::exists(copy))) {
        if (QFile::exists(pagePath))
            copyOver(pagePath, copy);
        else
            QFile::remove(copy);
    }
    moveOver(work, pagePath);

    if (m != Marking::Sound && otherOn) {
        setMarkingLine(
            css, pageformat::writesDashes(m) ? pageformat::kColourLine : pageformat::kDashLine,
            QString());
        markMarkingsEnd(css);
    }

    setMarkingLine(css, markerLine(m), markerValue(m));
    markMarkingsEnd(css);
}

void removeMarking(const QString& cheminW, const QString& pagePath, Marking m, QStringList& css) {
    restoreCopy(cheminW, pagePath);
    setMarkingLine(css, markerLine(m), QString());
    markMarkingsEnd(css);
}

} // namespace orvane
