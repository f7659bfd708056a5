// Picture of the reader with the reading ruler on a page with syllables in
// colour, for the documentation. Offscreen, against the local web space:
//   capture_ruler docs/regle.png
#include "common/dialogs.h"
#include "common/textfile.h"
#include "lecteur/comfort/comfort.h"
#include "lecteur/lecteur.h"
#include "lecteur/unit2.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/marking/marking.h"
#include "tests/support/fullhdscreen.h"
#include "tests/support/localwebspace.h"
#include "tests/support/webscript.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

// Writes one text page with its syllables in colour into a local web space, opens it in the
// reader, puts the ruler on the third line and saves a grab of the window. The page is assembled
// from the teacher's templates, then loaded through the form's own address field and button. Zoom
// and ruler are set only after the load, and the line is measured after both, because its position
// depends on the zoom. The exit code is 2 for a wrong call, 1 for a failure and 0 once the picture
// is saved.
int main(int argc, char* argv[]) {
    QTemporaryDir config;
    if (argc < 2 || !prepareWebWindows(config)) {
        qWarning("usage: capture_ruler sortie.png");
        return 2;
    }
    QApplication app(argc, argv);
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    orvane::Dialogs::setTestMode(true);

    LocalWebSpace space;
    if (!space.start())
        return 1;
    const QString reserve = ORVANE_SOURCE_DIR "/resources/reserve/";
    const QString folder = space.root() + "/Quenela_LYON_LES_PRES_CM1/Martin_Lea_MAIL/";
    QDir().mkpath(folder);
    QFile::copy(reserve + "style.css", folder + "style.css");
    QFile::copy(reserve + "fond.jpg", folder + "fond.jpg");
    // The target name has to match the picture name handed to buildTextPage below.
    QFile::copy(reserve + "Cartes/renard.jpg", folder + "Le loup.jpg");
    const QStringList text = {
        QStringLiteral("Le petit loup joue dans la forêt avec ses amis, le renard et le "
                       "hérisson."),
        QStringLiteral("Ils courent entre les arbres et sautent par-dessus les ruisseaux."),
        QStringLiteral("Le soir, quand la lune se lève, le petit loup rentre chez lui."),
        QStringLiteral("Sa maman l'attend devant la grotte avec une soupe bien chaude."),
        QStringLiteral("Demain, il partira encore à l'aventure dans la grande forêt.")};
    const QStringList page = orvane::buildTextPage(
        orvane::readLines(reserve + "entete.html"), QStringLiteral("Le loup.jpg"),
        orvane::keptTextLines(text), orvane::readLines(reserve + "FinFichier.html"));
    // The plain page stays in memory; the marking is applied to its lines and only the coloured
    // result reaches the disk.
    orvane::writePageLines(folder + "Le loup.html",
                           orvane::buildPage(orvane::Marking::SyllableColours, page));

    QTemporaryDir data;
    QDir::setCurrent(data.path());
    orvane::reader::writeBaseUrlSetting(space.publicBaseUrl());
    orvane::reader::TForm2 form;
    // The window at its base size, as the other pictures of the documentation.
    form.setWindowState(Qt::WindowNoState);
    form.resize(1320, 772);
    form.show();
    form.Edit5->setText(QStringLiteral("LYON"));
    form.Edit6->setText(QStringLiteral("LES_PRES"));
    form.Edit3->setText(QStringLiteral("CM1"));
    // The space of the file name "Le loup.html" is typed here in its encoded form, %20.
    form.Edit7->setText(space.publicBaseUrl() +
                        "/Quenela_LYON_LES_PRES_CM1/Martin_Lea_MAIL/Le%20loup.html");
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return form.WebBrowser1->title() == QLatin1String("Lecture"); },
                         60000))
        return 1;
    form.comfort->setZoom(110);
    form.comfort->setRuler(true);
    QTest::qWait(1500);
    // The pointer on the third line of the text.
    const QVariantList at =
        runScript(form.WebBrowser1->page(),
                  "(function(){var r=document.createRange(),t=document.querySelector('td.texte');"
                  "var w=document.createTreeWalker(t,NodeFilter.SHOW_TEXT),tops=[];"
                  "for(var n=w.nextNode();n;n=w.nextNode()){if(!/\\S/.test(n.data))continue;"
                  "r.selectNodeContents(n);var b=r.getClientRects();for(var i=0;i<b.length;i++)"
                  "if(tops.indexOf(Math.round(b[i].top))<0)tops.push(Math.round(b[i].top));}"
                  "tops.sort(function(a,b){return a-b;});return [240, tops[2]+15];})()")
            .toList();
    // The script measured in page units while the mouse moves in view pixels, so both coordinates
    // are multiplied by the zoom: at 110 %, x = 240 becomes pixel 264.
    const double zoom = form.WebBrowser1->zoomFactor();
    QWidget* surface = form.WebBrowser1->focusProxy();
    // A first move to a corner makes sure that the second one is a real change of position and is
    // sent to the page.
    QTest::mouseMove(surface, QPoint(2, 2));
    QTest::mouseMove(surface, QPoint(qRound(at.value(0).toDouble() * zoom),
                                     qRound(at.value(1).toDouble() * zoom)));
    // The page handles the mouse on its own time; the grab has to wait until the band is drawn.
    QTest::qWait(1500);
    const bool saved = form.grab().save(output);
    qInfo("%s: %s", qPrintable(output), saved ? "written" : "NOT written");
    return saved ? 0 : 1;
}
