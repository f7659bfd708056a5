#pragma once
// The three kinds of control whose events the layout editor relies on and
// Qt does not offer as such.

#include <QCheckBox>
#include <QSlider>
#include <QWebEngineView>

#include <memory>

class QPrinter;

namespace orvane {

// A check box whose click handler runs before the box toggles and sees the
// state from before the click. Setting the box from code runs no click
// handler; toggled/stateChanged stay the change events.
class ClickCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit ClickCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}

signals:
    void clickedBeforeToggle();

protected:
    // Called by a user click (mouse or space) only. The box ends in the state
    // opposite to the one before the click, even when the handler changed it
    // meanwhile: that state matches what the handler did to the page.
    void nextCheckState() override;
};

// A track bar from 0 to 100 holding a decimal value, as the web view sizes
// need: setting 71.145 keeps 71.145, not 71. changed() runs on every value
// change, from a drag or from code; pointerLeft() when the pointer leaves.
class TrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TrackBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    double exactValue() const { return m_value; }
    // Limited to 0..100; nothing happens when the value is unchanged.
    void setExactValue(double value);

signals:
    void changed();
    void pointerLeft();

protected:
    void leaveEvent(QEvent* event) override;

private:
    double m_value = 0;
    bool m_syncing = false;
};

// The page view: its context menu adds "Imprimer…", which prints the shown
// page through the print dialog (a printer, or a PDF file).
class PageView : public QWebEngineView {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    // The print dialog, then the page on the chosen printer or PDF file.
    void printPage();
    // The page on that printer (kept until printing has finished).
    void printOn(std::unique_ptr<QPrinter> printer);
    // The menu the right click shows (tests read its actions).
    QMenu* buildContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<QPrinter> m_printer; // kept until printing has finished
};

} // namespace orvane
