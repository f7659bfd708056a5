/*
 * Signals a text once when it is confirmed, by comparing it with the last confirmed one.
 */
#include "common/confirmedit.h"

namespace orvane {

ConfirmEdit::ConfirmEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::editingFinished, this, &ConfirmEdit::confirm);
}

void ConfirmEdit::setText(const QString& text) {
    QLineEdit::setText(text);
    confirm();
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
