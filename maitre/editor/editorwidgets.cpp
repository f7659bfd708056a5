/*
 * Supplies the behaviour Qt's own check box, slider and web view lack: a click signal sent ahead
 * of the toggle, a slider value with decimals, and printing from the context menu. The slider
 * keeps its exact value beside Qt's whole-number one, and a flag stops the two from overwriting
 * each other. Printing runs on after the call returns, so the view owns the printer until the
 * finished signal releases it.
 */
#include "maitre/editor/editorwidgets.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

namespace orvane {

void ClickCheckBox::nextCheckState() {
    // Read before the signal, because a handler may set the box itself; the final state must still
    // be the opposite of this one.
    const bool before = isChecked();
    emit clickedBeforeToggle();
    setChecked(!before);
}

TrackBar::TrackBar(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    setRange(0, 100);
    // A drag moves the slider by whole steps; each step is a change.
    connect(this, &QSlider::valueChanged, this, [this](int v) {
        // During setExactValue the rounded position must not replace the decimal: 71.145 moves the
        // slider to 71 while m_value stays 71.145.
        if (m_syncing || v == m_value)
            return;
        m_value = v;
        emit changed();
    });
}

void TrackBar::setExactValue(double value) {
    value = std::clamp(value, 0.0, 100.0);
    if (value == m_value)
        return;
    m_value = value;
    m_syncing = true;
    setValue(qRound(value));
    m_syncing = false;
    emit changed();
}

void TrackBar::leaveEvent(QEvent* event) {
    QSlider::leaveEvent(event);
    emit pointerLeft();
}

PageView::PageView(QWidget* parent) : QWebEngineView(parent) {
    connect(this, &QWebEngineView::printFinished, this, [this](bool) { m_printer.reset(); });
}

PageView::~PageView() = default;

QMenu* PageView::buildContextMenu() {
    // The standard entries exist only while a right click is being answered.
    QMenu* menu = lastContextMenuRequest() ? createStandardContextMenu() : new QMenu(this);
    if (!menu->isEmpty())
        menu->addSeparator();
    QAction* print = menu->addAction(QStringLiteral("Imprimer…"));
    print->setObjectName(QStringLiteral("imprimer"));
    connect(print, &QAction::triggered, this, &PageView::printPage);
    return menu;
}

void PageView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = buildContextMenu();
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void PageView::printPage() {
    if (m_printer) // a print is still running
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Imprimer la page"));
    if (dialog.exec() == QDialog::Accepted)
        printOn(std::move(printer));
}

void PageView::printOn(std::unique_ptr<QPrinter> printer) {
    if (m_printer)
        return;
    m_printer = std::move(printer);
    print(m_printer.get()); // also writes the PDF file when the dialog chose one
}

} // namespace orvane
