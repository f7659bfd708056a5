#include "gui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPalette>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

namespace orvane {

void prepareWebEngineEnvironment() {
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void applyVerticalGradient(QWidget* window, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window, QBrush(gradient));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

bool openWithDefaultProgram(const QString& pathOrUrl) {
    const QUrl url = QFileInfo::exists(pathOrUrl)
                         ? QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath())
                         : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

namespace {

void announceShownAndQuit() {
    // A paint event comes before its frame is flushed: leave one loop turn.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        std::fprintf(stderr, "ORVANE_AFFICHE %lld\n",
                     static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stderr);
        QCoreApplication::quit();
    });
}

class QuitAtFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            announceShownAndQuit();
        }
        return false;
    }
};

} // namespace

void quitAfterShownIfAsked(QWidget* shown) {
    if (!shown || qEnvironmentVariable("ORVANE_QUITTER_APRES_AFFICHAGE") != QLatin1String("1"))
        return;
    const QWindow* window = shown->window()->windowHandle();
    if (shown->isVisible() && window && window->isExposed())
        announceShownAndQuit();
    else
        shown->installEventFilter(new QuitAtFirstPaint(shown));
}

} // namespace orvane
