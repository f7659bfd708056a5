#pragma once
// Small helpers shared by the windows of both programs.

#include <QColor>
#include <QString>

class QWidget;

namespace orvane {

// Qt WebEngine refuses to start as root without this; call before QApplication.
void prepareWebEngineEnvironment();

// Qt's own texts in French (buttons of the standard dialogs, edit menus, the
// web view's context menu): Debian's qt6-translations-l10n catalogues from
// Qt's translations folder, and our own words for the web view's menu, for
// which Debian ships no French catalogue. Call once the application exists.
// False when Qt's French catalogue was not found.
bool installFrenchTranslations();

// Paints a vertical gradient (top to bottom) as the window's background.
void applyVerticalGradient(QWidget* window, const QColor& top, const QColor& bottom);

// Opens a document or an address with the program the desktop registers for it.
bool openWithDefaultProgram(const QString& pathOrUrl);

// Start-up measurement (scripts/mesurer-demarrage.sh): with the environment
// variable ORVANE_QUITTER_APRES_AFFICHAGE=1, once `shown` is on screen (now if
// it already is, else at its first paint) writes "ORVANE_AFFICHE <ms since
// the epoch>" on stderr and ends the program. Otherwise does nothing.
void quitAfterShownIfAsked(QWidget* shown);

} // namespace orvane
