/*
 * Builds the child widgets of a form from a table of rows, then sets their geometry again when the
 * form's size, its scale or a column in it changes. buildControls gives each widget its row's
 * name, and the later passes find it by that name, skipping a row that has no widget. Where a row
 * has a size, the placing passes start from its design place and not from the present geometry, so
 * that repeated calls do not add up. fitCaptions works on the fonts and geometry it finds, so it
 * belongs after them: placing again undoes the growth it gave.
 */
#include "common/controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr int kSmallestPixels = 10;

void applyFont(QWidget* w, const FontSpec& font) {
    if (font.pixels > 0) {
        setFontPixels(w, font.pixels, font.bold,
                      font.family ? QString::fromUtf8(font.family) : QString());
    } else if (font.bold) {
        // Without a size in the row, only the weight changes: the copy keeps the family and size
        // the widget already has.
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    }
}

// A font set in points has a pixelSize() of -1; QFontInfo then gives the pixels really used.
int fontPixels(const QWidget* w) {
    return w->font().pixelSize() > 0 ? w->font().pixelSize() : QFontInfo(w->font()).pixelSize();
}

void setPixels(QWidget* w, int pixels) {
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

// The widget's own initStyleOption is protected, so the option is filled by hand; the features
// count because a style may keep room for a default button's frame.
QStyleOptionButton buttonOption(const QAbstractButton* b) {
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    if (const auto* push = qobject_cast<const QPushButton*>(b)) {
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    }
    return option;
}

bool fits(const QWidget* w) {
    const QSize need = captionNeed(w);
    const QRect room = captionRoom(w);
    return need.width() <= room.width() && need.height() <= room.height();
}

// Compared by class name, which needs no web engine header here.
bool isPageView(const QWidget* w) {
    return w->inherits("QWebEngineView");
}

// The place `w` takes when it grows to its caption's need, covering none of
// `others` and staying inside the form; null if none.
QRect grownPlace(const QWidget* w, const QList<const QWidget*>& others) {
    // Growth is the shortfall alone, so the margins around the caption stay. With a need of 120x20
    // in a room of 100x20, dw is 20 and dh 0: the widget first grows to the right, then 10 to each
    // side, then to the left with its right edge fixed.
    const QSize need = captionNeed(w), room = captionRoom(w).size();
    const QRect now = w->geometry();
    const int dw = qMax(0, need.width() - room.width());
    const int dh = qMax(0, need.height() - room.height());
    const QWidget* form = w->parentWidget();
    for (int dy : {0, dh / 2, dh})
        for (int dx : {0, dw / 2, dw}) {
            const QRect place(now.x() - dx, now.y() - dy, now.width() + dw, now.height() + dh);
            if (!form->rect().contains(place))
                continue;
            // The list holds w itself, which would otherwise block every place.
            if (std::none_of(others.begin(), others.end(), [&](const QWidget* other) {
                    return other != w && other->geometry().intersects(place);
                }))
                return place;
        }
    return {};
}

// The controls of `form` that take a place now or later; a page view takes
// the size its user gives it, over the controls if so chosen.
QList<const QWidget*> placesTaken(QWidget* form, FormTable table) {
    QList<const QWidget*> taken;
    for (const QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden() && !isPageView(w))
            taken << w;
    // Controls shown later keep their place free, while those never shown leave it to others. The
    // isHidden test keeps out those the first loop took.
    for (const ControlRow& row : table)
        if (const QWidget* w = rowControl(form, row);
            w && w->isHidden() && row.visibility == Visibility::Later && !isPageView(w))
            taken << w;
    return taken;
}

void fitOne(QWidget* w, const FontSpec& design, double factor,
            const QList<const QWidget*>& others) {
    if (captionOf(w).isEmpty() || fits(w))
        return;
    // Growing is tried again at each font size, before the next step down. With a design of 16
    // pixels and a factor of 0.75, the font goes from 16 straight to 12, then 11, then 10; a
    // caption still too large there stays so. Each step is strictly smaller, which ends the loop.
    const int designPixels = design.pixels > 0 ? design.pixels : fontPixels(w);
    int pixels = fontPixels(w);
    for (;;) {
        if (fits(w))
            return;
        if (const QRect place = grownPlace(w, others); place.isValid()) {
            w->setGeometry(place);
            return;
        }
        const int scaled = qMax(kSmallestPixels, int(std::lround(designPixels * factor)));
        const int next = scaled < pixels ? scaled : pixels - 1;
        if (next < kSmallestPixels)
            return;
        pixels = next;
        setPixels(w, pixels);
    }
}

} // namespace

QString captionOf(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    return {};
}

QRect captionRoom(const QWidget* w) {
    if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
        const QStyleOptionButton option = buttonOption(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        const QStyleOptionButton option = buttonOption(button);
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    return w->contentsRect();
}

QSize captionNeed(const QWidget* w) {
    const QString text = captionOf(w);
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics = w->fontMetrics();
    // A wrapped label never lacks width, since its need is capped at its room: it can only grow in
    // height. heightForWidth counts the frame, which captionRoom leaves out, hence the
    // subtraction.
    if (const auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap()) {
        const int frame = w->height() - w->contentsRect().height();
        return {qMin(metrics.horizontalAdvance(text), w->contentsRect().width()),
                label->heightForWidth(w->width()) - frame};
    }
    // In a button "&" marks the shortcut and takes no width; in a label it is measured as text.
    return metrics.size(qobject_cast<const QLabel*>(w) ? 0 : int(Qt::TextShowMnemonic), text);
}

void buildControls(QWidget* form, FormTable table) {
    for (const ControlRow& row : table) {
        if (!row.create)
            continue;
        QWidget* w = row.create(form, QString::fromUtf8(row.caption));
        w->setObjectName(QString::fromLatin1(row.name));
        // The font comes before the place, because adjustSize measures the caption with it.
        applyFont(w, row.font);
        if (row.place.size().isNull()) {
            w->adjustSize();
            w->move(row.place.topLeft());
        } else {
            w->setGeometry(row.place);
        }
        if (row.visibility != Visibility::Shown)
            w->hide();
    }
}

QWidget* rowControl(QWidget* form, const ControlRow& row) {
    // Direct children only, so that a control of the same name deeper in the form is not taken.
    return form->findChild<QWidget*>(QString::fromLatin1(row.name), Qt::FindDirectChildrenOnly);
}

// Only x follows `horizontal`; y and both sizes follow `vertical`. With 1.5 and 1.2, a place at
// (100, 50) of 200x30 goes to (150, 60) with 240x36.
void placeRelative(QWidget* form, FormTable table, double horizontal, double vertical) {
    for (const ControlRow& row : table) {
        QWidget* w = row.sizing == Sizing::Relative ? rowControl(form, row) : nullptr;
        if (!w)
            continue;
        const QRect g = row.place.size().isNull() ? w->geometry() : row.place;
        w->setGeometry(int(std::lround(g.x() * horizontal)), int(std::lround(g.y() * vertical)),
                       int(std::lround(g.width() * vertical)),
                       int(std::lround(g.height() * vertical)));
    }
}

void placeScaled(QWidget* form, FormTable table, double factor) {
    // Rows without a font size take the form's own as their design size, so the form's font must
    // not be scaled beforehand.
    const int formPixels = fontPixels(form);
    const auto scaled = [factor](int v) { return int(std::lround(v * factor)); };
    for (const ControlRow& row : table) {
        QWidget* w = row.visibility == Visibility::Never ? nullptr : rowControl(form, row);
        if (!w)
            continue;
        const int design = row.font.pixels > 0 ? row.font.pixels : formPixels;
        setPixels(w, qMax(kSmallestPixels, scaled(design)));
        const QRect p = row.place;
        if (p.size().isNull()) {
            w->adjustSize();
            w->move(scaled(p.x()), scaled(p.y()));
        } else {
            // The edges are scaled, not the width, so that neighbours still touch. At 1.25, x 10
            // and width 10 give 13 to 24, and a neighbour at 20 starts at 25; a width scaled
            // alone, 13, would overlap it. The -1 is there because QRect's right and bottom are
            // inclusive.
            w->setGeometry(
                QRect(QPoint(scaled(p.x()), scaled(p.y())),
                      QPoint(scaled(p.x() + p.width()) - 1, scaled(p.y() + p.height()) - 1)));
        }
    }
}

namespace {

// Where `place`, in a window of size `base`, goes in a window of size `now`.
QRect anchoredPlace(const QRect& place, Sizing sizing, QSize base, QSize now) {
    // From a base of 800x600 to 1000x700, a RightEdgeTall place at (600, 50) of 180x500 goes to
    // (800, 50) with 180x600. Both differences are negative in a smaller window.
    const int dx = now.width() - base.width(), dy = now.height() - base.height();
    switch (sizing) {
    case Sizing::RightEdge:
        return place.translated(dx, 0);
    case Sizing::RightEdgeTall:
        return place.translated(dx, 0).adjusted(0, 0, 0, dy);
    case Sizing::Stretch:
        return place.adjusted(0, 0, dx, 0);
    default:
        break;
    }
    return place;
}

bool inColumn(Sizing sizing) {
    return sizing == Sizing::Column || sizing == Sizing::ColumnWide ||
           sizing == Sizing::ColumnShared;
}

} // namespace

void placeAnchored(QWidget* form, FormTable table, QSize base) {
    for (const ControlRow& row : table)
        if (row.sizing == Sizing::RightEdge || row.sizing == Sizing::RightEdgeTall ||
            row.sizing == Sizing::Stretch)
            if (QWidget* w = rowControl(form, row))
                w->setGeometry(anchoredPlace(row.place, row.sizing, base, form->size()));
}

// Only the horizontal place changes. ColumnWide keeps its distance to both edges of the span,
// ColumnShared its share of the width, and the others only move with the left edge.
QRect columnPlace(const QRect& place, Sizing sizing, Span design, Span now) {
    const int offset = place.left() - design.left;
    switch (sizing) {
    case Sizing::ColumnWide:
        return QRect(QPoint(now.left + offset, place.top()),
                     QPoint(now.right - (design.right - place.right()), place.bottom()));
    case Sizing::ColumnShared: {
        // In a span twice as wide, offset 10 and width 80 give 20 to 179 from its left, and a
        // neighbour at offset 90 starts at 180. The design width divides, so it must not be zero.
        const double factor = double(now.width()) / design.width();
        const int left = now.left + int(std::lround(offset * factor));
        const int right = now.left + int(std::lround((offset + place.width()) * factor)) - 1;
        return QRect(QPoint(left, place.top()), QPoint(right, place.bottom()));
    }
    default:
        return place.translated(now.left - design.left, 0);
    }
}

void placeColumn(QWidget* form, FormTable table, Span design, Span now) {
    for (const ControlRow& row : table)
        if (inColumn(row.sizing))
            if (QWidget* w = rowControl(form, row))
                w->setGeometry(columnPlace(row.place, row.sizing, design, now));
}

void fitCaptions(QWidget* form, FormTable table, double factor) {
    // The list holds widgets, not rectangles: a row fitted earlier counts at its new size for the
    // rows after it, so table order decides who gets the free room.
    const QList<const QWidget*> taken = placesTaken(form, table);
    for (const ControlRow& row : table)
        if (QWidget* w = rowControl(form, row))
            fitOne(w, row.font, row.sizing == Sizing::Relative ? factor : 1.0, taken);
}

} // namespace orvane
