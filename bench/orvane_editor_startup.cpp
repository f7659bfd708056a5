// Start-up of the layout editor, for scripts/mesurer-demarrage.sh: started in
// a copy of a teacher's workspace ("ecole.txt", its class, "reserve/"), saves
// a text page for a pupil of the class as the import form does, opens the
// editor on it and, with ORVANE_QUITTER_APRES_AFFICHAGE=1, ends once the page
// has loaded in the editor's web view.
#include "common/dialogs.h"
#include "common/gui.h"
#include "common/records.h"
#include "common/textfile.h"
#include "common/workspace.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/import/importfiles.h"
#include "maitre/registry/unit2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QWebEngineView>

using namespace orvane;

namespace {

const QStringList kText = {QStringLiteral("Le petit loup joue dans la forêt avec ses amis."),
                           QStringLiteral("Il court, il saute et il chante une chanson."),
                           QStringLiteral("Le soir, il rentre chez lui et il dort."),
                           QStringLiteral("Demain, il partira encore à l'aventure !")};

// The first pupil of the class named in "ecole.txt", or a new one.
QString pupilFolderOfTheClass() {
    const ThreeLineRecord cls = readClassRecord(workspaceRoot() + QStringLiteral("/ecole.txt"));
    const QString pupils = pupilsFolder(cls.line1, cls.line2, cls.line3);
    QStringList names = pupilFolderNames(pupils);
    names.sort();
    const QString identity =
        names.isEmpty() ? QStringLiteral("MESURE_Editeur_mesure@exemple.fr") : names.first();
    return pupilFolder(pupils, identity);
}

// What step 2 of the import form writes: templates, logo, text, page and
// table of contents.
QString saveTextPage(const QString& folder) {
    const QString reserve = reserveFolder();
    QDir().mkpath(folder);
    QStringList cards = QDir(reserve + kCardsFolderName)
                            .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (cards.isEmpty())
        throw FileError(
            QStringLiteral("Aucune carte dans « %1 ».").arg(reserve + kCardsFolderName));
    const TitleNames names = titleNames(folder + QStringLiteral("Mesure du démarrage"));
    QFile::remove(names.logoPath);
    copyTemplateBytes(reserve + kCardsFolderName + QLatin1Char('/') + cards.first(),
                      names.logoPath);
    const QStringList kept = keptTextLines(kText);
    QStringList plain;
    for (const QString& line : kept)
        plain.append(plainAnsiText(line));
    writeLines(names.textPath, plain);
    copyMissingTemplates(folder, reserve);
    writeHtmlLines(names.pagePath, buildTextPage(readLines(folder + kHeadName), names.NomImage,
                                                 kept, readLines(folder + kFootName)));
    writeTableOfContents(folder, tocEntryLine(names.NomImage, names.NomFichier), names.NomFichier);
    return names.pagePath;
}

} // namespace

int main(int argc, char** argv) {
    prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane_Maitre"));
    Dialogs::setTestMode(true); // a start-up message must not wait for a click

    QString folder, page;
    try {
        folder = pupilFolderOfTheClass();
        page = saveTextPage(folder);
    } catch (const std::exception& e) {
        qWarning("orvane_editor_startup : %s", e.what());
        return 1;
    }

    TForm2 registry; // the shared state the editor reads, never shown
    registry.Label1->setText(folder);
    registry.Edit5->setText(page);
    TForm1 editor(registry.pupilContext());
    editor.show();
    editor.Label3->setText(page);
    QObject::connect(
        editor.WebBrowser1, &QWebEngineView::loadFinished, editor.WebBrowser1,
        [&editor] { quitAfterShownIfAsked(editor.WebBrowser1); }, Qt::SingleShotConnection);
    return app.exec();
}
