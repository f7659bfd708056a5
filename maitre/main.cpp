#include "common/gui.h"
#include "maitre/editor/programend.h"
#include "maitre/handout/handoutdialog.h"
#include "maitre/protection/classsettings.h"
#include "maitre/publication/pendingswaps.h"
#include "maitre/registry/unit2.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    orvane::prepareWebEngineEnvironment();
    QApplication app(argc, argv);
    orvane::installFrenchTranslations();
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane_Maitre"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane-maitre"));
    // "Sauvegarder ces réglages" in the layout editor brings a new registry form.
    orvane::setRegistryOpener([](QWidget* owner) { return new TForm2(owner); });
    orvane::installHandout();   // « Donner ce texte à… » in the editor
    orvane::installClassCode(); // the class code in publishing and its settings

    TForm2 form;
    form.show();
    // A page a killed run left offline on the web space: put right meanwhile.
    orvane::repairPendingSwapsLater(&form);
    orvane::quitAfterShownIfAsked(&form);
    return app.exec();
}
