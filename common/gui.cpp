/*
 * Gathers start-up and desktop helpers: the web engine's environment, French texts, a window
 * background, opening documents and a start-up time mark. The order of calls matters for some: the
 * environment must be set before the web engine starts, and translators need an existing
 * application object that owns them. The time mark takes one of two paths, at once for an exposed
 * window or through an event filter at the first paint, and both end in the same delayed
 * announcement.
 */
#include "common/gui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QLinearGradient>
#include <QLocale>
#include <QPalette>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

namespace orvane {

void prepareWebEngineEnvironment() {
    // The effective user decides, so a program raised to root counts too. A value already set in
    // the environment is kept, whatever it is.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

namespace {

// The web view's context menu, in the words of a French browser.
class WebViewMenuFrench : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No catalogue is loaded into this translator, so the inherited answer would be true although
    // the table below has words.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        // A null string tells Qt that this translator has no text, and it goes on to the others;
        // words outside the web view's menu are thus left alone.
        if (qstrcmp(context, "RenderViewContextMenuQt") != 0)
            return QString();
        static const QHash<QByteArray, QString> words{
            {"Back", QStringLiteral("Précédent")},
            {"Forward", QStringLiteral("Suivant")},
            {"Reload", QStringLiteral("Actualiser")},
            {"Cut", QStringLiteral("Couper")},
            {"Copy", QStringLiteral("Copier")},
            {"Paste", QStringLiteral("Coller")},
            {"Paste and match style", QStringLiteral("Coller sans la mise en forme")},
            {"Undo", QStringLiteral("Annuler")},
            {"Redo", QStringLiteral("Rétablir")},
            {"Select all", QStringLiteral("Tout sélectionner")},
            {"Copy image", QStringLiteral("Copier l'image")},
            {"Copy image address", QStringLiteral("Copier l'adresse de l'image")},
            {"Copy link address", QStringLiteral("Copier l'adresse du lien")},
            {"Copy media address", QStringLiteral("Copier l'adresse du média")},
            {"Exit full screen", QStringLiteral("Quitter le plein écran")},
            {"Inspect", QStringLiteral("Inspecter")},
            {"Loop", QStringLiteral("Lire en boucle")},
            {"Open link in new tab", QStringLiteral("Ouvrir le lien dans un nouvel onglet")},
            {"Open link in new window", QStringLiteral("Ouvrir le lien dans une nouvelle fenêtre")},
            {"Save image", QStringLiteral("Enregistrer l'image")},
            {"Save link", QStringLiteral("Enregistrer le lien")},
            {"Save media", QStringLiteral("Enregistrer le média")},
            {"Save page", QStringLiteral("Enregistrer la page")},
            {"Show controls", QStringLiteral("Afficher les commandes")},
            {"View page source", QStringLiteral("Afficher le code source")},
        };
        // The English source must match a key exactly; an unknown entry gives a null string, and
        // Qt looks further.
        return words.value(QByteArray(source));
    }
};

} // namespace

bool installFrenchTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool found = false;
    // "qt_fr" gathers qtbase_fr and the other modules' catalogues.
    for (const char* name : {"qt", "qtwebengine"}) {
        auto* translator = new QTranslator(app);
        // The load tries the names for fr_FR first and then the shorter ones, which is how "qt"
        // reaches qt_fr.
        if (translator->load(QLocale(QLocale::French, QLocale::France), QLatin1String(name),
                             QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            // Only the "qt" catalogue counts for the result; a missing "qtwebengine" one does not
            // make it false.
            found = found || qstrcmp(name, "qt") == 0;
        } else {
            // The application would otherwise keep the unused translator until it ends.
            delete translator;
        }
    }
    // Installed last because Qt asks the newest translator first: these words win over a catalogue
    // that also has the menu.
    QCoreApplication::installTranslator(new WebViewMenuFrench(app));
    return found;
}

void applyVerticalGradient(QWidget* window, const QColor& top, const QColor& bottom) {
    // In object mode the coordinates run from 0 to 1 across the painted area, so the gradient
    // follows the window when it is resized.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window, QBrush(gradient));
    window->setPalette(palette);
    // Without this a child widget would not paint its Window brush; a top-level window does so
    // anyway.
    window->setAutoFillBackground(true);
}

bool openWithDefaultProgram(const QString& pathOrUrl) {
    // An existing file is tried first, since a name such as "a#b.html" read as an address would
    // lose "#b.html" to the fragment. A relative path is taken from the current folder.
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
            // Removed at the first paint, so that another paint before the program ends does not
            // announce a second time.
            watched->removeEventFilter(this);
            announceShownAndQuit();
        }
        // The event is passed on, so the widget still paints itself.
        return false;
    }
};

} // namespace

void quitAfterShownIfAsked(QWidget* shown) {
    if (!shown || qEnvironmentVariable("ORVANE_QUITTER_APRES_AFFICHAGE") != QLatin1String("1"))
        return;
    // The handle belongs to the top-level window, even when shown is a child, and is null until
    // the native window exists.
    const QWindow* window = shown->window()->windowHandle();
    if (shown->isVisible() && window && window->isExposed())
        announceShownAndQuit();
    else
        shown->installEventFilter(new QuitAtFirstPaint(shown));
}

} // namespace orvane
