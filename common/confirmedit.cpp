#include "common/confirmedit.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace orvane {

ConfirmEdit::ConfirmEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::editingFinished, this, &ConfirmEdit::confirm);
}

void ConfirmEdit::setText(const QString& text) {
    QLineEdit::setText(text);
    confirm();
}

void ConfirmEdit::setMarker(const QString& marker) {
    m_marker = marker;
}

void ConfirmEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (holdsMarker())
        selectAll();
}

// A click puts the cursor where the mouse is; in a marker, which stands for
// nothing, it selects the whole text instead, focused or not.
void ConfirmEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (holdsMarker())
        selectAll();
}

void ConfirmEdit::confirm() {
    if (text() == m_confirmed)
        return;
    // Stored before the signal, so that a slot which sets the same text again does not cause a
    // second one.
    m_confirmed = text();
    emit changed();
}

} // namespace orvane
