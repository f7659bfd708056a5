#pragma once
// The words the recogniser doubts, underlined with a wavy line in a text area
// until the teacher edits them or accepts them all.

#include "maitre/ocr/ocrtypes.h"

#include <QList>
#include <QObject>
#include <QTextCursor>

class QPlainTextEdit;

namespace orvane::ocr {

class DoubtMarks : public QObject {
    Q_OBJECT
public:
    explicit DoubtMarks(QPlainTextEdit* edit);
    // `doubts` are ranges of text inserted at `offset` of the text area.
    void add(const QList<Doubt>& doubts, int offset);
    void clear();
    // The underlined words, as they stand now.
    QStringList words() const;
    int count() const { return int(m_marks.size()); }

signals:
    void countChanged(int count);

private:
    void contentsChanged(int position, int removed, int added);
    void show();
    QPlainTextEdit* m_edit;
    QList<QTextCursor> m_marks;
};

} // namespace orvane::ocr
