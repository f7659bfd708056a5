/*
 * Starts the reader: sets up the web engine and the application, shows the window maximised and
 * runs the event loop until it ends.
 */
#include "common/gui.h"
#include "lecteur/unit2.h"

#include <QApplication>
#include <QWebEngineView>

int main(int argc, char* argv[]) {
    orvane::prepareWebEngineEnvironment();
    // Qt takes this attribute only before the QApplication exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    orvane::installFrenchTranslations();
    // A QSettings built without names takes these two.
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane_Lecteur"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane-lecteur"));
    orvane::reader::TForm2 form;
    form.showMaximized();
    // Start-up measurement stops once the first page (the table of contents) is shown.
    QObject::connect(
        form.WebBrowser1, &QWebEngineView::loadFinished, form.WebBrowser1,
        [&form] { orvane::quitAfterShownIfAsked(form.WebBrowser1); }, Qt::SingleShotConnection);
    return app.exec();
}
