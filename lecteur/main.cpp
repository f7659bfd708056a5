#include "gui.h"
#include "unit2.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    orvane::prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane_Lecteur"));
    lecteur::TForm2 form;
    form.showMaximized();
    return app.exec();
}
