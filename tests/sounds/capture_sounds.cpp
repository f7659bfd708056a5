// Pictures of « Sons en couleurs » for the documentation: the panel, the
// page marked with [o], [ɑ̃], [wa], its silent letters and liaisons in the
// layout editor, the same page in the pupil's reader reading aloud, and in a
// browser engine at a tablet's size (1024 x 768). Run under a 1920 x 1080 X
// server; see capture_sounds.sh.
//
//   capture_sounds panneau|editeur|lecteur|tablette OUT.png
#include "common/dialogs.h"
#include "common/gui.h"
#include "common/textfile.h"
#include "lecteur/lecteur.h"
#include "lecteur/speech/readaloud.h"
#include "lecteur/unit2.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/soundpanel.h"
#include "maitre/marking/soundmarking.h"
#include "maitre/registry/unit2.h"
#include "tests/support/localwebspace.h"
#include "tests/support/readercapture.h"
#include "tests/support/webscript.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

using namespace orvane;

namespace {

const QStringList kText = {QStringLiteral("Les enfants jouent au bord de l'eau avec leurs amis."),
                           QStringLiteral("Le roi a vu trois oiseaux sur le grand bateau blanc."),
                           QStringLiteral("Ils mangent des gâteaux chauds en attendant le soir."),
                           QStringLiteral("Maman prend son manteau : il fait froid dehors !")};

// [o], [ɑ̃] and [wa], the silent letters in grey, the liaisons.
soundcolours::Choice choice() {
    soundcolours::Choice c;
    for (const char* api : {"o", "ɑ̃", "wa"})
        c.sounds.emplace_back(api, "");
    c.silentLetters = c.liaisons = true;
    soundcolours::completeColours(c);
    return c;
}

// A pupil folder as the teacher's program makes it, the page saved in it.
QString writePupilFolder(const QString& folder) {
    QDir().mkpath(folder);
    const QString reserve = webpage::reserveFolder();
    webpage::writeStyleSheet(folder, QString());
    QStringList css = readLines(folder + QStringLiteral("style.css"));
    css[20] = QStringLiteral(" font-size: 160%; ");
    css[23] = QStringLiteral(" line-height: 48px; ");
    writeLines(folder + QStringLiteral("style.css"), css);
    QFile::copy(reserve + QStringLiteral("fond.jpg"), folder + QStringLiteral("fond.jpg"));
    QFile::copy(reserve + QStringLiteral("Cartes/bateau.jpg"),
                folder + QStringLiteral("Le bateau.jpg"));
    const QString page = folder + QStringLiteral("Le bateau.html");
    writePageLines(page, webpage::textPage(QStringLiteral("Le bateau.jpg"), kText));
    return page;
}

QCheckBox* soundBox(QWidget* panel, const QString& api) {
    for (QCheckBox* b : panel->findChildren<QCheckBox*>())
        if (b->text().startsWith(QLatin1Char('[') + api + QStringLiteral("] ")))
            return b;
    return nullptr;
}

int shootPanel(QApplication& app, const QString& output) {
    SoundPanel panel(choice());
    panel.show();
    QTimer::singleShot(1000, &app, [&] { app.exit(panel.grab().save(output) ? 0 : 1); });
    return app.exec();
}

// The editor on the page, the panel ticked and applied as a teacher does.
int shootEditor(QApplication& app, const QString& output, const QString& root) {
    const QString page =
        writePupilFolder(root + QStringLiteral("/LYON_ECOLE_CM1/lecteurs/Martin_Lea_MAIL/"));
    TForm2 registry;
    registry.Label1->setText(QFileInfo(page).path() + QLatin1Char('/'));
    registry.Edit5->setText(page);
    TForm1 editor(registry.pupilContext());
    editor.show();
    QTimer::singleShot(0, &editor, [&] {
        auto* panel = editor.findChild<SoundPanel*>();
        for (const char* api : {"o", "ɑ̃", "wa"})
            soundBox(panel, QString::fromUtf8(api))->click();
        for (const char* option : {"CheckBoxSonsMuettes", "CheckBoxLiaisons"})
            panel->findChild<QCheckBox*>(QLatin1String(option))->click();
        panel->findChild<QPushButton*>(QStringLiteral("ButtonAppliquer"))->click();
    });
    editor.ButtonSons->click();
    QObject::connect(editor.WebBrowser1, &QWebEngineView::loadFinished, &app, [&] {
        QTimer::singleShot(2500, &app, [&] {
            const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
            app.exit(shot.save(output) ? 0 : 1);
        });
    });
    return app.exec();
}

// The published page on the local web space, marked as the editor marks it;
// its address.
QString publishPage(LocalWebSpace& space) {
    const QString pupilPath = QStringLiteral("/Quenela_LYON_ECOLE_CM1/Martin_Lea_MAIL/");
    const QString page = writePupilFolder(space.root() + pupilPath);
    QStringList css = readLines(space.root() + pupilPath + QStringLiteral("style.css"));
    css[47] = kSoundColoursMarker;
    writeLines(space.root() + pupilPath + QStringLiteral("style.css"), css);
    QFile marked(page);
    const QByteArray bytes = markSoundPageBytes(choice(), pageBytes(readPageLines(page)));
    if (!marked.open(QIODevice::WriteOnly) || marked.write(bytes) != bytes.size())
        return QString();
    return space.publicBaseUrl() + pupilPath + QStringLiteral("Le%20bateau.html");
}

// The reader on the published page, reading it aloud, a word lit.
int shootReader(QApplication& app, const QString& output, const QString& url) {
    orvane::reader::TForm2 form;
    form.showMaximized();
    captureWhenLit(app, form, 14, output);
    form.Edit7->setText(url);
    form.Button4->click();
    return app.exec();
}

// The published page in a browser engine at a tablet's size.
int shootTablet(QApplication& app, const QString& output, const QString& url) {
    QWebEngineView view;
    view.resize(1024, 768);
    view.show();
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&] {
        QTimer::singleShot(1500, &app, [&] {
            const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
                0, view.x(), view.y(), view.width(), view.height());
            app.exit(shot.save(output) ? 0 : 1);
        });
    });
    view.load(QUrl(url));
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: capture_sounds panneau|editeur|lecteur|tablette sortie.png");
        return 2;
    }
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QDir::setCurrent(dir.path());
    Dialogs::setTestMode(true); // no message box in the pictures
    QTimer::singleShot(90000, &app, [&] { app.exit(3); });
    if (what == QLatin1String("panneau"))
        return shootPanel(app, output);
    if (what == QLatin1String("editeur"))
        return shootEditor(app, output, dir.path());
    LocalWebSpace space;
    if (!space.start())
        return 1;
    orvane::reader::writeBaseUrlSetting(space.publicBaseUrl());
    const QString url = publishPage(space);
    if (url.isEmpty())
        return 1;
    if (what == QLatin1String("tablette"))
        return shootTablet(app, output, url);
    return shootReader(app, output, url);
}
