/*
 * Gives one web view its text zoom and reading ruler, and keeps these and the read-aloud choices
 * in the reader's settings. Buttons, shortcuts and Ctrl with the wheel all lead to setZoom(),
 * which rounds, applies and stores the value; applyZoom() runs again around each page load. The
 * ruler has two routes: a script installed for the pages to come and a direct call to the page
 * already shown. Stored values are read once at construction, or when a slider or box is handed
 * over, and pass through limits before use.
 */
#include "lecteur/comfort/comfort.h"

#include "lecteur/lecteur.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWheelEvent>

// The script is a resource of the static library: it must be registered by hand.
static void initComfortResources() {
    // This macro declares a function in the scope where it stands, so it has to be used outside
    // any namespace.
    Q_INIT_RESOURCE(comfort);
}

namespace orvane::reader {

namespace {

const QString kZoomKey = QStringLiteral("confort/zoom");
const QString kRulerKey = QStringLiteral("confort/regle");
const QString kSpeedKey = QStringLiteral("confort/vitesse");
const QString kSyllableKey = QStringLiteral("confort/syllabe_par_syllabe");
const QString kRulerScriptName = QStringLiteral("orvane-regle");

// One notch of a mouse wheel; touchpads send smaller steps that add up.
constexpr int kWheelNotch = 120;

QString rulerScriptBody() {
    // Read at the first call and kept for the whole run, even if empty because the resource could
    // not be opened. The resource must therefore be registered before anyone asks for the script.
    static const QString body = [] {
        QFile file(QStringLiteral(":/lecteur/comfort/ruler.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return body;
}

} // namespace

// With steps of 10, 104 goes up to (10 + 1) * 10 = 110 and down to (113 / 10 - 1) * 10 = 100. From
// 110, already on a step, down gives (119 / 10 - 1) * 10 = 100. Direction 0 only applies the
// limits and does not round.
int zoomStep(int percent, int direction) {
    const int p = qBound(kZoomMin, percent, kZoomMax);
    // A value between two steps goes to the next step in the direction asked.
    const int next = direction > 0 ? (p / kZoomStep + 1) * kZoomStep
                                   : ((p + kZoomStep - 1) / kZoomStep - 1) * kZoomStep;
    return direction == 0 ? p : qBound(kZoomMin, next, kZoomMax);
}

// Written at once: the reader may be closed by switching the laptop off.
static void keepSetting(const QString& key, const QVariant& value) {
    QSettings settings = readerSettings();
    settings.setValue(key, value);
    settings.sync();
}

int zoomFromSetting(const QString& stored) {
    bool ok = false;
    const int value = stored.trimmed().toInt(&ok);
    if (!ok)
        return kZoomDefault;
    // Limits first, so that adding half a step cannot overflow. Both limits are multiples of the
    // step, so rounding stays within them: 104 gives 100, 105 gives 110, 298 gives 300.
    const int kept = qBound(kZoomMin, value, kZoomMax);
    return (kept + kZoomStep / 2) / kZoomStep * kZoomStep;
}

int readZoomSetting() {
    // A key not yet written reads as an empty string, which is no number and so gives the default.
    return zoomFromSetting(readerSettings().value(kZoomKey).toString());
}

void writeZoomSetting(int percent) {
    keepSetting(kZoomKey, percent);
}

bool readRulerSetting() {
    return readerSettings().value(kRulerKey, false).toBool();
}

void writeRulerSetting(bool on) {
    keepSetting(kRulerKey, on);
}

// The limits apply to the stored number only; the fallback is returned as it is.
int speedFromSetting(const QString& stored, int minimum, int maximum, int fallback) {
    bool ok = false;
    const int value = stored.trimmed().toInt(&ok);
    return ok ? qBound(minimum, value, maximum) : fallback;
}

int readSpeedSetting(int minimum, int maximum, int fallback) {
    return speedFromSetting(readerSettings().value(kSpeedKey).toString(), minimum, maximum,
                            fallback);
}

void writeSpeedSetting(int value) {
    keepSetting(kSpeedKey, value);
}

bool readSyllableBySyllableSetting() {
    return readerSettings().value(kSyllableKey, false).toBool();
}

void writeSyllableBySyllableSetting(bool on) {
    keepSetting(kSyllableKey, on);
}

QString zoomText(int percent) {
    // The no-break space keeps the number and the percent sign on one line.
    return QStringLiteral("%1\u00a0%").arg(percent);
}

QString rulerScriptSource(bool on) {
    // The variable is set ahead of the body, so the body can read the starting state when it runs.
    return QStringLiteral("var ORVANE_REGLE_ACTIVE = %1;\n").arg(on ? "true" : "false") +
           rulerScriptBody();
}

ReadingComfort::ReadingComfort(QWebEngineView* view, QWidget* window)
    : QObject(window), m_view(view) {
    // Has to come before installRulerScript(), whose first reading of the script is kept for good.
    initComfortResources();
    auto button = [window](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, window);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        // A click leaves the keyboard on the page, where ↑ and ↓ move the ruler.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    zoomPlus = button("BoutonZoomPlus", QStringLiteral("A+"),
                      QStringLiteral("Agrandir le texte (Ctrl +)"));
    zoomMinus =
        button("BoutonZoomMoins", QStringLiteral("A\u2212"),
               QStringLiteral("Rapetisser le texte (Ctrl \u2212, Ctrl 0 : taille normale)"));
    rulerButton = button("BoutonRegle", QStringLiteral("Règle"),
                         QStringLiteral("Règle de lecture : la ligne sous la souris reste claire ; "
                                        "\u2191 et \u2193 changent de ligne"));
    rulerButton->setCheckable(true);
    LabelZoom = new QLabel(window);
    LabelZoom->setObjectName(QStringLiteral("LabelZoom"));
    LabelZoom->setAlignment(Qt::AlignCenter);
    LabelZoom->setToolTip(QStringLiteral("Taille du texte"));
    QFont bold = zoomPlus->font();
    bold.setBold(true);
    zoomPlus->setFont(bold);
    zoomMinus->setFont(bold);

    connect(zoomPlus, &QPushButton::clicked, this, &ReadingComfort::zoomIn);
    connect(zoomMinus, &QPushButton::clicked, this, &ReadingComfort::zoomOut);
    connect(rulerButton, &QPushButton::toggled, this, &ReadingComfort::setRuler);

    // Ctrl with = is there because on many keyboards plus shares that key and needs Shift.
    const QList<QPair<QKeySequence, void (ReadingComfort::*)()>> keys = {
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), &ReadingComfort::zoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), &ReadingComfort::zoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), &ReadingComfort::zoomOut},
        {QKeySequence(Qt::CTRL | Qt::Key_0), &ReadingComfort::resetZoom}};
    for (const auto& [sequence, action] : keys) {
        auto* shortcut = new QShortcut(sequence, window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    }

    // The engine resets the zoom of a page it loads.
    connect(m_view, &QWebEngineView::loadStarted, this, &ReadingComfort::applyZoom);
    connect(m_view, &QWebEngineView::loadFinished, this, &ReadingComfort::applyZoom);
    // The filter on the view catches children added later; watchViewChildren() covers those that
    // exist already.
    m_view->installEventFilter(this);
    watchViewChildren();

    // Set directly rather than through setZoom(), so that starting the reader writes nothing.
    m_zoom = readZoomSetting();
    m_ruler = readRulerSetting();
    // toggled is already connected, so a ruler kept on runs setRuler() here. It finds m_ruler
    // equal and returns, without writing the setting or moving the focus; m_ruler must be read
    // first for that.
    rulerButton->setChecked(m_ruler);
    applyZoom();
    installRulerScript();
}

void ReadingComfort::setZoom(int percent) {
    // The same limits and rounding as for a stored value, so m_zoom is always on a step: 104 asked
    // for gives 100.
    const int kept = zoomFromSetting(QString::number(percent));
    zoomPlus->setEnabled(kept < kZoomMax);
    zoomMinus->setEnabled(kept > kZoomMin);
    // At an unchanged zoom nothing is applied or written.
    if (kept == m_zoom)
        return;
    m_zoom = kept;
    applyZoom();
    writeZoomSetting(m_zoom);
}

void ReadingComfort::applyZoom() {
    LabelZoom->setText(zoomText(m_zoom));
    zoomPlus->setEnabled(m_zoom < kZoomMax);
    zoomMinus->setEnabled(m_zoom > kZoomMin);
    m_view->setZoomFactor(m_zoom / 100.0);
}

// Reached from the button and from code. From code, setChecked() emits toggled and the inner call
// does all the work; back in the outer call, on equals m_ruler and it returns, so the setting is
// written once.
void ReadingComfort::setRuler(bool on) {
    if (rulerButton->isChecked() != on)
        rulerButton->setChecked(on); // runs this again through toggled
    if (on == m_ruler)
        return;
    m_ruler = on;
    writeRulerSetting(on);
    // Replaces the script for the next pages, which would otherwise start with the former state;
    // the call below reaches only the page now shown.
    installRulerScript();
    // The test on window.orvaneRegle makes this harmless on a page where the script has not run.
    // The world must be the one the script is installed in, or the object would not be visible.
    m_view->page()->runJavaScript(
        QStringLiteral("window.orvaneRegle && window.orvaneRegle.activer(%1);")
            .arg(on ? "true" : "false"),
        QWebEngineScript::ApplicationWorld);
    m_view->setFocus();
}

void ReadingComfort::keepSyllableBySyllable(QCheckBox* box) {
    // Set before connecting, so that restoring the value does not write it back.
    box->setChecked(readSyllableBySyllableSetting());
    connect(box, &QCheckBox::toggled, this, [](bool on) { writeSyllableBySyllableSetting(on); });
}

void ReadingComfort::keepSpeed(QSlider* speed) {
    // The slider's range must be set before this call, since it limits the stored value; the
    // slider's present value serves when nothing usable is stored.
    speed->setValue(readSpeedSetting(speed->minimum(), speed->maximum(), speed->value()));
    // During a drag valueChanged fires at each move and nothing is written; sliderReleased comes
    // once the slider is no longer down and writes the final value. Keyboard changes are written
    // at once.
    auto keep = [speed] {
        if (!speed->isSliderDown())
            writeSpeedSetting(speed->value());
    };
    connect(speed, &QSlider::valueChanged, this, keep);
    connect(speed, &QSlider::sliderReleased, this, keep);
}

void ReadingComfort::installRulerScript() {
    QWebEngineScriptCollection& scripts = m_view->page()->scripts();
    // The collection accepts several scripts of one name, so without this the old and new states
    // would both run on a page.
    for (const QWebEngineScript& old : scripts.find(kRulerScriptName))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(kRulerScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    // Its own world: the page's scripts can neither see nor change the ruler.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(rulerScriptSource(m_ruler));
    scripts.insert(script);
}

void ReadingComfort::watchViewChildren() {
    for (QObject* child : m_view->children())
        if (child->isWidgetType())
            child->installEventFilter(this);
}

bool ReadingComfort::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::ChildAdded) {
        // The surface that receives the mouse is made with the first page.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
    } else if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Small steps add up across events: three of 40 make one zoom step, while 300 at once
            // makes two and leaves 60. Turning back first uses up the rest.
            m_wheelRest += wheel->angleDelta().y();
            while (m_wheelRest >= kWheelNotch) {
                m_wheelRest -= kWheelNotch;
                zoomIn();
            }
            while (m_wheelRest <= -kWheelNotch) {
                m_wheelRest += kWheelNotch;
                zoomOut();
            }
            // Swallowed even when no full notch is reached, so that the view does not act on the
            // same wheel movement as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane::reader
