#pragma once
// An offscreen screen of 1920 x 1080, as the windows are laid out for one.
// Call before the application object exists.

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

inline bool useFullHdOffscreenScreen(const QString& folder) {
    const QString screens = folder + QStringLiteral("/ecran.json");
    QFile f(screens);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(R"({"screens": [{"name": "ecran", "x": 0, "y": 0, "width": 1920,
               "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toUtf8());
    return true;
}

// The start of a program that shows the windows with web views offscreen:
// its settings in config (XDG_CONFIG_HOME), the Full HD screen, the contexts
// the web views share. Call before the application object exists.
inline bool prepareWebWindows(const QTemporaryDir& config) {
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    if (!useFullHdOffscreenScreen(config.path()))
        return false;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}
