// Draws docs/classe.png: the class at a glance, four pupils, one text of one
// of them changed since the last publication (« à publier »). Not a test;
// see capture_classe.sh.
#include "common/dialogs.h"
#include "common/textfile.h"
#include "maitre/classview/formclasse.h"
#include "maitre/publication/publishrecord.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace orvane;

namespace {

const QStringList kPupils{"MARTIN_Lea_lea@x.fr", "DUPONT_Paul_paul@x.fr", "BERNARD_Zoe_zoe@x.fr",
                          "PETIT_Jules_jules@x.fr"};
const QStringList kTitles{"Le loup", "La pluie", "Le renard"};

// Fixed dates, so that the picture does not change from run to run.
const QDateTime kWritten(QDate(2026, 11, 12), QTime(16, 40));
const QDateTime kPublished(QDate(2026, 11, 14), QTime(18, 5));
const QDateTime kChanged(QDate(2026, 11, 20), QTime(8, 30));

void writeText(const QString& path, const QString& text, const QDateTime& when) {
    writeLines(path, {"<p>" + text + "</p>"});
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(when, QFileDevice::FileModificationTime);
}

// A published pupil: every text, the style sheet and the table of contents
// recorded as sent.
void addPupil(const QString& folder, int texts) {
    QDir().mkpath(folder);
    QStringList toc{"<link href=\"style.css\" rel=\"stylesheet\">"};
    QStringList files{"style.css", "_Tablematieres.html"};
    for (int i = 0; i < texts; ++i) {
        writeText(folder + kTitles[i] + ".html", kTitles[i], kWritten.addSecs(3600 * i));
        toc << "<a href=\"" + kTitles[i] + ".html\">" + kTitles[i] + "</a><br>";
        files << kTitles[i] + ".html";
    }
    writeLines(folder + "style.css", {"body { }"});
    writeLines(folder + "_Tablematieres.html", toc);
    writePublicationRecord(folder, files, kPublished.toUTC());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    Dialogs::setTestMode(true);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString classFolder = dir.path() + "/LYON_JAURES_CE1/";
    const ClassContext c{"LYON", "JAURES", "CE1", classFolder, classFolder + "lecteurs/", kPupils};
    for (int i = 0; i < kPupils.size(); ++i)
        addPupil(c.pupilsFolder + kPupils[i] + "/", 2 + i % 2);
    // Changed after the publication: the one text « à publier ».
    writeText(c.pupilsFolder + kPupils[1] + "/La pluie.html", "La pluie, corrigée", kChanged);

    TFormClasse view(c);
    view.move(40, 40);
    view.show();
    view.TreeClasse->expandAll();
    QTimer::singleShot(1000, &app, [&] {
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(view.winId());
        app.exit(shot.save(out) ? 0 : 1);
    });
    return app.exec();
}
