// The import form's reading of photos and scans, with its real widgets
// offscreen and the real recogniser: the buttons beside step 1, the progress
// window and its « Annuler », the French errors, the underlined words.

#include "common/dialogs.h"
#include "maitre/import/unit3.h"
#include "maitre/ocr/pagereader.h"
#include "maitre/ocr/photoimport.h"
#include "maitre/registry/unit2.h"
#include "tests/ocr/pagemaker.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace orvane;

namespace {

// Ends with a space and no newline, so text read at the caret behind it must bring its own line
// break. Tests that expect an untouched text area compare against exactly this string.
const QString kAlready = QStringLiteral("Texte déjà là. ");

// Takes the marks from the edit's extra selections and keeps those drawn with a wavy line, so
// other highlights do not count. The words come in the order of the selections, and the
// comparisons below depend on that order.
QStringList underlined(QPlainTextEdit* edit) {
    QStringList out;
    for (const QTextEdit::ExtraSelection& s : edit->extraSelections())
        if (s.format.underlineStyle() == QTextCharFormat::WaveUnderline)
            out.append(s.cursor.selectedText());
    return out;
}

const QString kMsgHardToRead =
    QStringLiteral("La photo est difficile à lire : vérifiez le texte, ou reprenez la photo bien "
                   "en face, sans ombre.");

// The red of the underlines in the text area, once `doubts` are marked.
int redPixels(QPlainTextEdit* edit, ocr::DoubtMarks* marks, const QList<ocr::Doubt>& doubts,
              bool thick) {
    // Without this the marks of an earlier call would still be drawn and counted with the new
    // ones.
    marks->clear();
    marks->add(doubts, 0, thick);
    const QImage shot = edit->viewport()->grab().toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The comparison adds 1 or 0. White fails on green and blue, black fails on red, so
            // neither the background nor plain text is counted.
            count += c.red() > 150 && c.green() < 120 && c.blue() < 120;
        }
    return count;
}

// A dim, blurred, shadowed photo that the recogniser reads badly.
QByteArray hardPhoto() {
    // A scale of 0.4 leaves 120 dpi of the page's 300, and the six blur passes then smear the
    // small letters. The fixed grain of 3 keeps the noise the same from run to run.
    pages::PhotoLook look;
    look.blur = 6;
    look.shadow = 0.7;
    look.scale = 0.4;
    look.quality = 40;
    return pages::phonePhoto({pages::drawPage(pages::stories().at(1), {}).image}, look, 3);
}

} // namespace

// The page and the photo files are made once and shared, while each test or data row gets a new
// registry and form. A test queues the file dialog's answer first, clicks a button, waits for the
// reader's finished signal, then looks at the text, the underlines and the messages shown.
class TestOcrForm : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The registry is owned here and handed to the form when it is built. cleanup() frees it after
    // each test, and init() sets `form` anew before the next one uses it.
    std::unique_ptr<TForm2> registry;
    TForm3* form = nullptr;
    pages::MadePage page;

    QString path(const QString& name) const { return dir.filePath(name); }

    QPushButton* button(const char* name) {
        // Looks the button up by object name, so the strings passed must match the names set in
        // the form; an unknown name gives null.
        return form->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // Clicks `name` and waits for the reading to end.
    void readWith(const char* name) {
        // The spy has to exist before the click, because a reading may end while the click is
        // still being handled. wait() only sees signals that come after it starts, hence the count
        // is checked first.
        QSignalSpy over(form->Photo, &ocr::PhotoImport::finished);
        QTest::mouseClick(button(name), Qt::LeftButton);
        QVERIFY(over.count() == 1 || over.wait(120000));
    }

    // Clicks `name`; the texts the progress window shows until the reading ends.
    QStringList progressLabels(const char* name) {
        QSignalSpy over(form->Photo, &ocr::PhotoImport::finished);
        QTest::mouseClick(button(name), Qt::LeftButton);
        QStringList labels;
        // The window is looked up afresh on each round, since it may not be there yet or may be
        // gone already. Each text is kept once, in the order seen; one that comes and goes between
        // two rounds is missed.
        while (over.isEmpty()) {
            if (auto* progress = form->findChild<QProgressDialog*>())
                if (!labels.contains(progress->labelText()))
                    labels.append(progress->labelText());
            QTest::qWait(5); // the form answers while the pages are read
        }
        return labels;
    }

private slots:
    void initTestCase() {
        pages::PageStyle look;
        look.family = QStringLiteral("Andika");
        look.pageNumber = 4;
        page = pages::drawPage(pages::stories().at(2), look);
        // The names are chosen so that plain alphabetical order would put photo10 before photo2.
        // The variants 5 and 6 give the same page two different angles, lights and grains.
        QVERIFY(putBytes(path("photo2.jpg"), pages::photoJpeg(page.image, 5)));
        QVERIFY(putBytes(path("photo10.jpg"), pages::photoJpeg(page.image, 6)));
        // Plain text under a .jpg name, so the extension alone cannot make it pass for a picture.
        QVERIFY(putBytes(path("notes.jpg"), "pas une image"));
    }
    void init() {
        Dialogs::setTestMode(true);
        registry = std::make_unique<TForm2>();
        form = new TForm3(registry.get(), registry->pupilContext());
        form->show();
        // setPlainText also empties the undo history, so a later undo can only take back what the
        // reading inserted.
        form->Memo1->setPlainText(kAlready);
        form->Memo1->moveCursor(QTextCursor::End);
    }
    void cleanup() { registry.reset(); }

    // The text goes in at the caret, the doubtful words of the recogniser are
    // underlined, step 2 shows; the progress window names the pages.
    void photoIntoTheTextArea() {
        QVERIFY(button("ButtonPhoto")->isVisible());
        QVERIFY(button("ButtonCollerImage")->isVisible());
        QVERIFY(!button("ButtonAccepter")->isVisible());
        // The paths are queued one a line with page 10 first, yet the text is expected with page 2
        // first: the form has to put them in number order.
        Dialogs::queueAnswer(path("photo10.jpg") + '\n' + path("photo2.jpg"));
        const QStringList labels = progressLabels("ButtonPhoto");
        QVERIFY2(labels.contains(QStringLiteral("Lecture de la page 2 sur 2…")),
                 qPrintable(labels.join('|')));
        QCOMPARE(Dialogs::shownMessages(), QStringList{});

        // The same files read directly by the recogniser give the expected text, so this checks
        // what the form does with a reading, not how accurate the reading is.
        const ocr::ReadText expected = ocr::readFiles({path("photo2.jpg"), path("photo10.jpg")});
        QCOMPARE(form->Memo1->toPlainText(), kAlready + '\n' + expected.text);
        QStringList doubts;
        // A doubt is a start and a length within the text read, not within the text area, where
        // kAlready comes first.
        for (const ocr::Doubt& d : expected.doubts)
            doubts.append(expected.text.mid(d.start, d.length));
        QCOMPARE(underlined(form->Memo1), doubts);
        // Holds whether or not the recogniser doubted a word: without doubts there is nothing to
        // accept and the button stays hidden.
        QCOMPARE(button("ButtonAccepter")->isVisible(), !doubts.isEmpty());
        QVERIFY(button("Button1")->isVisible());
        form->Memo1->undo(); // one Ctrl+Z takes the whole page away
        QCOMPARE(form->Memo1->toPlainText(), kAlready);
    }

    // The text read is a paragraph of its own wherever the caret stands.
    void insertedAsAParagraph_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty area") << "" << 0 << 0 << "Lu.\nDeux.";
        // The caret at 16 is the end of the text: a break is added before the insertion, none
        // after it.
        QTest::newRow("after a text")
            << "Fin de l'import." << 16 << 0 << "Fin de l'import.\nLu.\nDeux.";
        // The caret at 6 stands after the space, so both halves are split off and "Avant " keeps
        // its space.
        QTest::newRow("inside a paragraph")
            << "Avant après." << 6 << 0 << "Avant \nLu.\nDeux.\naprès.";
        // Position 4 is just after the newline, so no break goes in front, which would leave a
        // blank line; one is added behind.
        QTest::newRow("at a paragraph's start")
            << "Un.\nDeux." << 4 << 0 << "Un.\nLu.\nDeux.\nDeux.";
        // The selection covers "mot", which the insertion replaces; the full stop left over
        // becomes a paragraph of its own.
        QTest::newRow("over a selection") << "Un mot." << 3 << 3 << "Un \nLu.\nDeux.\n.";
    }
    void insertedAsAParagraph() {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(int, selected);
        QFETCH(QString, after);
        QPlainTextEdit edit;
        edit.setPlainText(before);
        QTextCursor cursor(edit.document());
        cursor.setPosition(caret);
        // Moving with the anchor kept selects from `caret` on; with `selected` at 0 nothing is
        // selected.
        cursor.setPosition(caret + selected, QTextCursor::KeepAnchor);
        const int offset = ocr::insertAsParagraph(cursor, QStringLiteral("Lu.\nDeux."));
        QCOMPARE(edit.toPlainText(), after);
        // The returned offset is where the text itself begins, past any break added before it: 7
        // for "Avant après." with the caret at 6. The 9 is the length of the inserted text.
        QCOMPARE(after.mid(offset, 9), QStringLiteral("Lu.\nDeux."));
        // A single undo must restore the added breaks and the replaced selection too, so the
        // insertion has to be one edit step.
        edit.undo();
        QCOMPARE(edit.toPlainText(), before);
    }

    // A page hard to read is told, its doubtful words underlined twice as thick.
    void hardPageIsToldAndUnderlinedThick() {
        form->Memo1->setPlainText(QStringLiteral("Le chat grimpa sur le toit."));
        const int thin = redPixels(form->Memo1, form->Photo->marks(), {{3, 4}}, false);
        const int thick = redPixels(form->Memo1, form->Photo->marks(), {{3, 4}}, true);
        // Asks for 1.6 times the red rather than a full double, in whole numbers: 50 thin pixels
        // need at least 80 thick. The check on `thin` keeps two empty drawings from passing.
        QVERIFY2(thin > 0 && thick >= thin * 16 / 10,
                 qPrintable(QStringLiteral("%1 %2").arg(thin).arg(thick)));
        QCOMPARE(underlined(form->Memo1), QStringList{"chat"});

        QVERIFY(putBytes(path("floue.jpg"), hardPhoto()));
        Dialogs::queueAnswer(path("floue.jpg"));
        readWith("ButtonPhoto");
        QCOMPARE(Dialogs::shownMessages(), QStringList{kMsgHardToRead});
    }

    // Editing a word takes its underline away, the others stay; « Accepter
    // les mots soulignés » takes them all away and hides itself.
    void underlinesUntilEditedOrAccepted() {
        form->Memo1->setPlainText(QStringLiteral("Le chat grimpa sur le toit."));
        // The pairs are start and length: "chat" is at 3, "grimpa" at 8 and "toit" at 22.
        form->Photo->marks()->add({{3, 4}, {8, 6}, {22, 4}}, 0);
        QCOMPARE(underlined(form->Memo1), (QStringList{"chat", "grimpa", "toit"}));
        QVERIFY(button("ButtonAccepter")->isVisible());
        QTextCursor cursor(form->Memo1->document());
        // Position 10 lies inside "grimpa", between "gr" and "impa", so that word counts as
        // edited.
        cursor.setPosition(10);
        cursor.insertText(QStringLiteral("i"));
        // Shifts the whole text by five characters; the marks left must move along, "chat" from 3
        // to 8.
        cursor.setPosition(0);
        cursor.insertText(QStringLiteral("Oui. "));
        QCOMPARE(underlined(form->Memo1), (QStringList{"chat", "toit"}));
        QTest::mouseClick(button("ButtonAccepter"), Qt::LeftButton);
        QCOMPARE(underlined(form->Memo1), QStringList{});
        QVERIFY(!button("ButtonAccepter")->isVisible());
    }

    // « Annuler » stops the reading: the text area stays as it was.
    void cancelLeavesTheTextArea() {
        Dialogs::queueAnswer(path("photo2.jpg") + '\n' + path("photo10.jpg"));
        QSignalSpy over(form->Photo, &ocr::PhotoImport::finished);
        QTest::mouseClick(button("ButtonPhoto"), Qt::LeftButton);
        QProgressDialog* progress = nullptr;
        // Waits until the first page is announced, so that the cancel falls within a reading. The
        // window is looked up again on each try, and a null one stops the test before its label is
        // read.
        QTRY_VERIFY((progress = form->findChild<QProgressDialog*>()) &&
                    progress->labelText() == QStringLiteral("Lecture de la page 1 sur 2…"));
        QPushButton* cancel = nullptr;
        // The dialog gives no access to its cancel button, so it is found by its French label.
        for (QPushButton* b : progress->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Annuler"))
                cancel = b;
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        // A cancelled reading must still send finished, and only after the click has returned, as
        // wait() does not count earlier signals.
        QVERIFY(over.wait(120000));
        QCOMPARE(form->Memo1->toPlainText(), kAlready);
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        QVERIFY(!form->Photo->isReading());
    }

    void errorsLeaveTheTextArea_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        // The message must give the file's name without its folder.
        QTest::newRow("not a picture")
            << path("notes.jpg")
            << QStringLiteral("Le fichier « notes.jpg » ne peut pas être lu : ce n'est pas une "
                              "image (JPEG, PNG, TIFF) ni un document PDF lisible.");
        QTest::newRow("empty clipboard")
            << QString()
            << QStringLiteral("Le presse-papiers ne contient pas d'image : copiez d'abord une "
                              "photo ou une capture d'écran de la page.");
    }
    void errorsLeaveTheTextArea() {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        // Takes away whatever the desktop or another test left on the clipboard, which the paste
        // button would otherwise read.
        QApplication::clipboard()->clear();
        if (answer.isEmpty()) {
            readWith("ButtonCollerImage");
        } else {
            Dialogs::queueAnswer(answer);
            readWith("ButtonPhoto");
        }
        QCOMPARE(Dialogs::shownMessages(), QStringList{message});
        QCOMPARE(form->Memo1->toPlainText(), kAlready);
    }

    // A photo copied as a file's bytes keeps its EXIF orientation; the
    // progress window tells when the page was found and flattened.
    void pastedPhotoFoundAndUpright() {
        pages::PhotoLook look;
        look.exifOrientation = 6;
        auto* data = new QMimeData;
        // The raw JPEG bytes go on the clipboard, not a decoded image, because the orientation tag
        // lives only in the file's bytes. The clipboard takes ownership of `data`.
        data->setData(QStringLiteral("image/jpeg"), pages::phonePhoto({page.image}, look));
        QApplication::clipboard()->setMimeData(data);
        const QStringList labels = progressLabels("ButtonCollerImage");
        QVERIFY2(labels.contains(QStringLiteral("Page trouvée et redressée")),
                 qPrintable(labels.join('|')));
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        // Only the beginning is compared: the title in its place shows the page was read upright,
        // while a slip further down does not fail the test.
        QVERIFY2(form->Memo1->toPlainText().startsWith(kAlready + "\nLe voyage des hirondelles\n"),
                 qPrintable(form->Memo1->toPlainText()));
    }

    // A picture on the clipboard (a screenshot of a digital book) is read.
    void pictureFromTheClipboard() {
        // Brings the A4 page from 300 dpi down to about 170, and hands it over as a decoded image
        // without file bytes or tags.
        QApplication::clipboard()->setImage(
            page.image.scaledToWidth(1400, Qt::SmoothTransformation));
        readWith("ButtonCollerImage");
        QCOMPARE(Dialogs::shownMessages(), QStringList{});
        QVERIFY2(form->Memo1->toPlainText().startsWith(kAlready + "\nLe voyage des hirondelles\n"),
                 qPrintable(form->Memo1->toPlainText()));
    }
};

// Creates the application object before the test object, which the widgets and the page fonts
// need. The moc include below is required because a Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestOcrForm)
#include "tst_ocr_form.moc"
