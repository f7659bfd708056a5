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
    m_focusClick = event->reason() == Qt::MouseFocusReason;
    if (holdsMarker())
        selectAll();
}

void ConfirmEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (m_focusClick && holdsMarker())
        selectAll();
}

void ConfirmEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (m_focusClick && holdsMarker())
        selectAll();
    m_focusClick = false;
}

void ConfirmEdit::confirm() {
    if (text() == m_confirmed)
        return;
    m_confirmed = text();
    emit changed();
}

} // namespace orvane
