#pragma once
// One-line edit with the two change events the forms rely on:
//  - changed(): the user confirmed a different text (Enter or leaving the
//    field), or code called setText with a different text. Never for the
//    same text.
//  - textChanged(): every change, from the user or from code (QLineEdit's).

#include <QLineEdit>

namespace orvane {

class ConfirmEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ConfirmEdit(QWidget* parent = nullptr);
    // Hides QLineEdit::setText so that a code change is confirmed at once.
    void setText(const QString& text);

signals:
    void changed();

private:
    void confirm();
    QString m_confirmed;
};

} // namespace orvane
