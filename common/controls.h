#pragma once
// Building a form's controls: every control carries its name as its Qt
// objectName, which is how tests and the other windows find it. A form is
// built from one constant table of ControlRow, kept in a file of its own, so
// that no coordinate lives in the form's code.

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <span>

namespace orvane {

// Gives `w` its caption when its kind has one and `text` is not empty,
// through the kind's own setText.
template <typename W> void setCaption(W* w, const QString& text) {
    if constexpr (requires { w->setText(text); })
        if (!text.isEmpty())
            w->setText(text);
}

// A new control of kind W in `parent`, named `name`, with its caption.
template <typename W> W* makeControl(QWidget* parent, const char* name, const QString& text = {}) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    setCaption(w, text);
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

// ------------------------------------------------------------- form tables

// A caption's type; 0 pixels keeps the form's font.
struct FontSpec {
    int pixels = 0;
    bool bold = false;
    const char* family = nullptr;
};

// How a control follows the screen or its window:
//  - Fixed: not at all;
//  - Relative: by the layout editor's relative sizing (x by the horizontal
//    factor; y, width and height by the vertical one);
//  - against a base size of the window (placeAnchored): RightEdge keeps its
//    distance to the right edge, RightEdgeTall also grows with the height,
//    Stretch grows with the width;
//  - in a column of controls that the window gives a span (placeColumn):
//    Column keeps its distance to the column's left edge and its width,
//    ColumnWide its distances to both edges, ColumnShared scales its
//    distance to the left edge and its width with the column's width.
enum class Sizing {
    Fixed,
    Relative,
    RightEdge,
    RightEdgeTall,
    Stretch,
    Column,
    ColumnWide,
    ColumnShared
};

// A horizontal span of a form, both edges included.
struct Span {
    int left = 0;
    int right = -1;
    constexpr int width() const { return right - left + 1; }
};

// Whether a control is shown at start, shown later by the form, or never
// (a holder of data); the last take no place from the others.
enum class Visibility { Shown, Later, Never };

// One control of a form. `place` is in the form's design units; a place of
// size 0 x 0 gives the control the size its contents ask for at that point.
// A row without `create` places a control that another part of the form
// makes, found by its name.
struct ControlRow {
    const char* name;
    QWidget* (*create)(QWidget* form, const QString& caption);
    QRect place;
    const char* caption = nullptr; // UTF-8; null for none
    FontSpec font = {};
    Sizing sizing = Sizing::Fixed;
    Visibility visibility = Visibility::Shown;
};
using FormTable = std::span<const ControlRow>;

namespace detail {
template <typename M> struct MemberOf;
template <typename C, typename W> struct MemberOf<W * C::*> {
    using Form = C;
    using Widget = W;
};
} // namespace detail

// The `create` column: makes the control the form's member `Member` points
// to, of that member's class, with `args` before the parent.
template <auto Member, auto... args> QWidget* into(QWidget* form, const QString& caption) {
    using M = detail::MemberOf<decltype(Member)>;
    auto* w = new typename M::Widget(args..., form);
    setCaption(w, caption);
    static_cast<typename M::Form*>(form)->*Member = w;
    return w;
}

// A control the form keeps no member for.
template <typename W, auto... args> QWidget* plain(QWidget* form, const QString& caption) {
    auto* w = new W(args..., form);
    setCaption(w, caption);
    return w;
}

// Makes every row's control in `form`, in the table's order: name, caption,
// font, place and whether it is shown.
void buildControls(QWidget* form, FormTable table);

// Puts the anchored rows where the window's size puts them, from their
// place in a window of size `base`.
void placeAnchored(QWidget* form, FormTable table, QSize base);

// Where a column row at `place`, in the column's design span, goes when the
// column spans `now`.
QRect columnPlace(const QRect& place, Sizing sizing, Span design, Span now);

// Puts the column rows where the column's span `now` puts them.
void placeColumn(QWidget* form, FormTable table, Span design, Span now);

// The row's control in `form`, or null.
QWidget* rowControl(QWidget* form, const ControlRow& row);

// Puts the relative rows at their design place times the factors.
void placeRelative(QWidget* form, FormTable table, double horizontal, double vertical);

// Puts every row's control at its design place times `factor`, each edge
// rounded on its own so that controls apart in the design stay apart, with
// its design type (the form's where the row gives none) times `factor`,
// never under 10 px; a place of size 0 x 0 takes its contents' size then.
void placeScaled(QWidget* form, FormTable table, double factor);

// Makes each caption of the table's labels, buttons and check boxes fit its
// control with the font in use: the control grows where that covers no
// other control shown now or later and stays in the form; otherwise its
// font is scaled by `factor` (relative rows only), then made smaller, down
// to 10 px, until the caption fits.
void fitCaptions(QWidget* form, FormTable table, double factor = 1.0);

// The room a control gives its caption, and the size its caption needs.
QRect captionRoom(const QWidget* w);
QSize captionNeed(const QWidget* w);
// The caption of a label, button or check box; empty for other kinds.
QString captionOf(const QWidget* w);

} // namespace orvane
