/*
 * Keeps one selecting QTextCursor for each doubted word, so a mark follows its word as text is
 * edited elsewhere in the document. Each change to the list ends in show(), which redraws the
 * underlines and emits countChanged. The text must already be in the document when add() is
 * called, since a cursor can only be set on positions that exist.
 */
#include "maitre/ocr/doubtmarks.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace orvane::ocr {

DoubtMarks::DoubtMarks(QPlainTextEdit* edit) : QObject(edit), m_edit(edit) {
    connect(edit->document(), &QTextDocument::contentsChange, this, &DoubtMarks::contentsChanged);
}

void DoubtMarks::add(const QList<Doubt>& doubts, int offset) {
    for (const Doubt& doubt : doubts) {
        QTextCursor cursor(m_edit->document());
        cursor.setPosition(offset + doubt.start);
        cursor.setPosition(offset + doubt.start + doubt.length, QTextCursor::KeepAnchor);
        m_marks.append(cursor);
    }
    show();
}

void DoubtMarks::clear() {
    m_marks.clear();
    show();
}

QStringList DoubtMarks::words() const {
    QStringList out;
    for (const QTextCursor& mark : m_marks)
        out.append(mark.selectedText());
    return out;
}

// A change inside a word, or touching it, is the teacher's correction.
void DoubtMarks::contentsChanged(int position, int removed, int added) {
    if (m_marks.isEmpty())
        return;
    // Both bounds count as touching: replacing one character at 5 gives 5 to 6, which also drops a
    // mark starting at 6.
    const int end = position + std::max(removed, added);
    const auto before = m_marks.size();
    m_marks.removeIf([&](const QTextCursor& mark) {
        // Deleting a whole word leaves its cursor with an empty selection.
        return !mark.hasSelection() ||
               (position <= mark.selectionEnd() && end >= mark.selectionStart());
    });
    if (m_marks.size() != before)
        show();
}

void DoubtMarks::show() {
    QList<QTextEdit::ExtraSelection> selections;
    for (const QTextCursor& mark : m_marks) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = mark;
        selection.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        selection.format.setUnderlineColor(QColor(0xD0, 0x10, 0x10));
        selections.append(selection);
    }
    // Extra selections are drawn over the text without changing the document, so this does not set
    // off contentsChanged again.
    m_edit->setExtraSelections(selections);
    emit countChanged(int(m_marks.size()));
}

} // namespace orvane::ocr
