// Not a test: draws docs/photo.png, the import form after a page photographed
// with a phone has been read, its doubtful words underlined.
// Usage: QT_QPA_PLATFORM=offscreen capture_photo OUTPUT.png

#include "common/dialogs.h"
#include "maitre/import/unit3.h"
#include "maitre/ocr/photoimport.h"
#include "maitre/registry/unit2.h"
#include "tests/ocr/pagemaker.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: capture_photo OUTPUT.png\n", stderr);
        return 1;
    }
    QTemporaryDir dir;
    orvane::pages::PageStyle look;
    look.pageNumber = 12;
    const orvane::pages::MadePage page =
        orvane::pages::drawPage(orvane::pages::stories().at(0), look);
    const QString photo = dir.filePath("page.jpg");
    // The fixed variant seeds the noise, so tilt, light side and grain are the same on each run;
    // an odd variant tilts the page clockwise.
    putBytes(photo, orvane::pages::photoJpeg(page.image, 1));

    orvane::Dialogs::setTestMode(true);
    TForm2 registry;
    registry.showPupil("Martin_Lea_lea@cm1", QString());
    // Set after showPupil, so that this fixed path is what the label shows, not one from the
    // machine drawing the picture.
    registry.Label1->setText("/home/enseignant/Orvane/LYON_ECOLE_CM1/lecteurs/Martin_Lea_lea@cm1/");
    TForm3 form(&registry, registry.pupilContext());
    form.FormCreate();
    form.setWindowState(Qt::WindowNoState);
    form.resize(1366, 980);
    form.show();
    QEventLoop loop;
    // Connected before the click that starts the reading, so the signal already has its receiver
    // when it comes; the loop then keeps events running until it does.
    QObject::connect(form.Photo, &orvane::ocr::PhotoImport::finished, &loop, &QEventLoop::quit);
    orvane::Dialogs::queueAnswer(photo);
    form.ButtonPhotoClick();
    loop.exec();
    // Brings the start of the text into view; the pending events must run before the grab for the
    // picture to show it.
    form.Memo1->moveCursor(QTextCursor::Start);
    app.processEvents();
    return form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
