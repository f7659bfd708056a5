#pragma once
// Reading comfort of the reader: text zoom and the reading ruler, on every
// page the web view shows, and the read-aloud speed, remembered in the reader's settings file
// (never in the record files, whose format is fixed).

#include <QObject>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QWebEngineView;
class QWidget;

namespace orvane::reader {

// --- zoom, in percent -----------------------------------------------------

constexpr int kZoomMin = 50;
constexpr int kZoomMax = 300;
constexpr int kZoomStep = 10;
constexpr int kZoomDefault = 100;

// The next zoom one step up (+1) or down (-1), kept within the limits and
// on the steps.
int zoomStep(int percent, int direction);
// A stored value as a zoom on the steps; anything unusable gives 100.
int zoomFromSetting(const QString& stored);

int readZoomSetting();
void writeZoomSetting(int percent);
bool readRulerSetting();
void writeRulerSetting(bool on);

// --- read-aloud speed, as the speed slider's value (90: speed 0.9) -------

// A stored value as a speed within [minimum, maximum]; anything unusable
// gives `fallback`.
int speedFromSetting(const QString& stored, int minimum, int maximum, int fallback);
int readSpeedSetting(int minimum, int maximum, int fallback);
void writeSpeedSetting(int value);

// « Syllabe par syllabe », off until the pupil turns it on.
bool readSyllableBySyllableSetting();
void writeSyllableBySyllableSetting(bool on);

// The zoom as the pupil reads it beside the buttons: "150 %".
QString zoomText(int percent);

// The ruler script as the view runs it, starting on or off.
QString rulerScriptSource(bool on);

// Ties the comfort buttons, the keyboard and the wheel to one web view.
class ReadingComfort : public QObject {
    Q_OBJECT
public:
    // The buttons are created as children of window; layout is the window's.
    ReadingComfort(QWebEngineView* view, QWidget* window);

    QPushButton* zoomPlus = nullptr;    // « A+ »
    QPushButton* zoomMinus = nullptr;   // « A− »
    QPushButton* rulerButton = nullptr; // « Règle », checkable
    QLabel* LabelZoom = nullptr;        // the zoom shown beside « A+ » and « A− », "150 %"

    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    void zoomIn() { setZoom(zoomStep(m_zoom, +1)); }
    void zoomOut() { setZoom(zoomStep(m_zoom, -1)); }
    void resetZoom() { setZoom(kZoomDefault); }

    bool rulerOn() const { return m_ruler; }
    void setRuler(bool on);

    // The read-aloud speed starts as last kept, and is kept at each change
    // (once a drag of the slider ends).
    void keepSpeed(QSlider* speed);
    // « Syllabe par syllabe » starts as last kept, and is kept at each change.
    void keepSyllableBySyllable(QCheckBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyZoom();
    void installRulerScript();
    void watchViewChildren();

    QWebEngineView* m_view;
    int m_wheelRest = 0;
    int m_zoom = kZoomDefault;
    bool m_ruler = false;
};

} // namespace orvane::reader
