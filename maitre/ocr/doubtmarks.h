#pragma once
// The words the recogniser doubts, underlined with a wavy line in a text area
// until the teacher edits them or accepts them all.

#include "maitre/ocr/ocrtypes.h"

#include <QList>
#include <QObject>
#include <QTextCursor>

class QPainter;
class QPlainTextEdit;

namespace orvane::ocr {

class DoubtMarks : public QObject {
    Q_OBJECT
public:
    explicit DoubtMarks(QPlainTextEdit* edit);
    // `doubts` are ranges of text inserted at `offset` of the text area;
    // `thick`: a page hard to read, its words underlined 2 px thick.
    void add(const QList<Doubt>& doubts, int offset, bool thick = false);
    void clear();
    // The underlined words, as they stand now.
    QStringList words() const;
    int count() const { return int(m_marks.size()); }
    // The thick underlines, drawn over the text area.
    void paintThick(QPainter& painter) const;

signals:
    void countChanged(int count);

private:
    void contentsChanged(int position, int removed, int added);
    void show();
    struct Mark {
        QTextCursor cursor;
        bool thick = false;
    };
    QPlainTextEdit* m_edit;
    QWidget* m_overlay;
    QList<Mark> m_marks;
};

} // namespace orvane::ocr
