/*
 * Keeps a list of marked ranges in a plain text edit, underlines them, and drops a mark once an
 * edit reaches it. Each mark is a cursor that the document shifts as text changes, so positions
 * need no bookkeeping here. Whatever alters the list ends in show(), which rebuilds the
 * selections, repaints the layer and emits the count. The layer holds no marks itself: its paint
 * event calls back paintThick().
 */
#include "maitre/ocr/doubtmarks.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace orvane::ocr {

namespace {

const QColor kMarkColour(0xD0, 0x10, 0x10);

// A transparent layer over the text area's viewport: the toolkit draws wavy
// underlines as thin as the font's own line, so the thick ones are drawn here.
class ThickWaves : public QWidget {
public:
    ThickWaves(QWidget* viewport, const DoubtMarks* marks) : QWidget(viewport), m_marks(marks) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // A child widget does not follow its parent's size, so the layer watches the viewport's
        // resize events.
        viewport->installEventFilter(this);
        resize(viewport->size());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            resize(static_cast<QWidget*>(watched)->size());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_marks->paintThick(painter);
    }

private:
    const DoubtMarks* m_marks;
};

// One period is 4 px and is drawn whole, so a wave may overshoot: from 0 to 10 it ends at 12.
// Nothing is drawn when right is not beyond left.
void drawWave(QPainter& painter, qreal left, qreal right, qreal y) {
    QPainterPath wave(QPointF(left, y));
    constexpr qreal half = 2.0, rise = 1.5;
    for (qreal x = left; x < right; x += 2 * half) {
        wave.quadTo(x + half / 2, y - rise, x + half, y);
        wave.quadTo(x + 3 * half / 2, y + rise, x + 2 * half, y);
    }
    painter.drawPath(wave);
}

} // namespace

DoubtMarks::DoubtMarks(QPlainTextEdit* edit)
    : QObject(edit), m_edit(edit), m_overlay(new ThickWaves(edit->viewport(), this)) {
    connect(edit->document(), &QTextDocument::contentsChange, this, &DoubtMarks::contentsChanged);
    // Scrolling also raises this signal; without it the thick waves would stay behind while the
    // text moves.
    connect(edit, &QPlainTextEdit::updateRequest, m_overlay, [this] { m_overlay->update(); });
    m_overlay->show();
}

void DoubtMarks::add(const QList<Doubt>& doubts, int offset, bool thick) {
    for (const Doubt& doubt : doubts) {
        QTextCursor cursor(m_edit->document());
        cursor.setPosition(offset + doubt.start);
        // The text must already be in the document, since the range is set on it at once.
        cursor.setPosition(offset + doubt.start + doubt.length, QTextCursor::KeepAnchor);
        m_marks.append({cursor, thick});
    }
    show();
}

void DoubtMarks::clear() {
    m_marks.clear();
    show();
}

QStringList DoubtMarks::words() const {
    QStringList out;
    for (const Mark& mark : m_marks)
        out.append(mark.cursor.selectedText());
    return out;
}

// A change inside a word, or touching it, is the teacher's correction.
void DoubtMarks::contentsChanged(int position, int removed, int added) {
    if (m_marks.isEmpty())
        return;
    // Cursors have already moved when this runs. With a mark at 10 to 14, a letter typed at 10
    // shifts it to 11 to 15 and end is 11, so it goes; typed at 8, end is 9 and it stays.
    const int end = position + std::max(removed, added);
    const auto before = m_marks.size();
    m_marks.removeIf([&](const Mark& mark) {
        const QTextCursor& c = mark.cursor;
        return !c.hasSelection() || (position <= c.selectionEnd() && end >= c.selectionStart());
    });
    if (m_marks.size() != before)
        show();
}

void DoubtMarks::show() {
    QList<QTextEdit::ExtraSelection> selections;
    for (const Mark& mark : m_marks) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = mark.cursor;
        selection.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        // A thick mark is drawn by the layer above; the thin wave stays hidden under it.
        selection.format.setUnderlineColor(mark.thick ? QColor(Qt::transparent) : kMarkColour);
        selections.append(selection);
    }
    // This replaces the edit's whole set of extra selections, so an empty list erases the
    // underlines.
    m_edit->setExtraSelections(selections);
    m_overlay->update();
    emit countChanged(int(m_marks.size()));
}

void DoubtMarks::paintThick(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kMarkColour, 2.0));
    for (const Mark& mark : m_marks) {
        if (!mark.thick)
            continue;
        // Letter by letter, so that a word the area wraps is underlined on both lines.
        QTextCursor at(m_edit->document());
        const int start = mark.cursor.selectionStart(), end = mark.cursor.selectionEnd();
        at.setPosition(start);
        QRect from = m_edit->cursorRect(at);
        int right = from.left();
        for (int p = start + 1; p <= end; ++p) {
            at.setPosition(p);
            const QRect to = m_edit->cursorRect(at);
            if (to.top() != from.top()) {
                drawWave(painter, from.left(), std::max(right, from.left() + 4), from.bottom() - 1);
                from = to;
            }
            right = to.left();
        }
        // The loop draws a piece only when the line changes, so the last one is drawn here, at
        // least one period wide.
        drawWave(painter, from.left(), std::max(right, from.left() + 4), from.bottom() - 1);
    }
}

} // namespace orvane::ocr
