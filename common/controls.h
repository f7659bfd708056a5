#pragma once
// Building a form's controls: every control carries its name as its Qt
// objectName, which is how tests and the other windows find it.

#include <QFont>
#include <QString>
#include <QWidget>

namespace orvane {

// A new control of kind W in `parent`, named `name`, with its caption when
// the kind has one and `text` is not empty.
template <typename W> W* makeControl(QWidget* parent, const char* name, const QString& text = {}) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (requires { w->setText(text); })
        if (!text.isEmpty())
            w->setText(text);
    return w;
}

// Font size in device-independent pixels; `family` first when given.
inline void setFontPixels(QWidget* w, int pixels, bool bold, const QString& family = {}) {
    QFont f = w->font();
    if (!family.isEmpty())
        f.setFamilies({family, f.family()});
    f.setPixelSize(pixels);
    f.setBold(bold);
    w->setFont(f);
}

} // namespace orvane
