#pragma once
// One-line edit with the two change events the forms rely on:
//  - changed(): the user confirmed a different text (Enter or leaving the
//    field), or code called setText with a different text. Never for the
//    same text.
//  - textChanged(): every change, from the user or from code (QLineEdit's).
// A field may have a marker, the text that stands for an empty field
// ("Ville", "@"): while it holds it, a click into it and getting the focus
// (Tab, the program) select it all, so that typing replaces it.

#include <QLineEdit>

namespace orvane {

class ConfirmEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ConfirmEdit(QWidget* parent = nullptr);
    // Hides QLineEdit::setText so that a code change is confirmed at once.
    void setText(const QString& text);

    void setMarker(const QString& marker);
    QString marker() const { return m_marker; }
    bool holdsMarker() const { return !m_marker.isEmpty() && text() == m_marker; }

signals:
    void changed();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void confirm();
    QString m_confirmed;
    QString m_marker;
};

} // namespace orvane
