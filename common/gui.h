#pragma once
// Small helpers shared by the windows of both programs.

#include <QColor>
#include <QString>

class QWidget;

namespace orvane {

// Qt WebEngine refuses to start as root without this; call before QApplication.
void prepareWebEngineEnvironment();

// Paints a vertical gradient (top to bottom) as the window's background.
void applyVerticalGradient(QWidget* window, const QColor& top, const QColor& bottom);

// Opens a document or an address with the program the desktop registers for it.
bool openWithDefaultProgram(const QString& pathOrUrl);

} // namespace orvane
