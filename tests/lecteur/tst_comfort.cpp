// Text zoom and reading ruler of the reader, offscreen on a 1920 x 1080
// screen, on real text pages (the teacher's templates, plain and with
// syllables in colour) served by a real HTTP server.
#include "common/dialogs.h"
#include "common/textfile.h"
#include "lecteur/comfort/comfort.h"
#include "lecteur/lecteur.h"
#include "lecteur/speech/readaloud.h"
#include "lecteur/unit2.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/marking/marking.h"
#include "tests/support/fullhdscreen.h"
#include "tests/support/localwebspace.h"
#include "tests/support/webscript.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

using orvane::reader::TForm2;

// Stops the test when a helper's check failed.
#define CHECKED(call)                                                                              \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

namespace {

// Upper limit in milliseconds for the waits on a page. The waits poll and end as soon as their
// condition holds, so a large value costs time only on a failure.
constexpr int kLoad = 90000;

// Points to the directory owned by main, which outlives the test object. The settings files are
// redirected there, and the tests read them back from it.
QTemporaryDir* g_config = nullptr;

// The paragraphs are long enough to wrap, since the ruler test needs at least six text lines on
// the page. The accents, apostrophes and punctuation also go through the syllable marking.
const QStringList kText = {
    QStringLiteral("Le petit loup joue dans la forêt avec ses amis, le renard et le hérisson. "
                   "Ils courent entre les arbres, sautent par-dessus les ruisseaux et chantent."),
    QStringLiteral("Le soir, quand la lune se lève, le petit loup rentre chez lui. Sa maman "
                   "l'attend devant la grotte avec une grande soupe de légumes bien chaude."),
    QStringLiteral("Demain, il partira encore à l'aventure ! Où ira-t-il ? Personne ne le sait, "
                   "pas même le vieux hibou qui veille sur la forêt depuis cent ans."),
    QStringLiteral("Il marche longtemps sur le chemin, regarde les nuages et compte les "
                   "oiseaux qui passent au-dessus de sa tête en criant très fort.")};

// Runs a script in the page (main world unless told) and waits for its value.
QVariant run(QWebEngineView* view, const QString& script,
             quint32 world = QWebEngineScript::MainWorld) {
    return runScript(view->page(), script, world);
}

// The ruler's state as the ruler itself reports it. Its object lives in the application world,
// which scripts of the page cannot see. Until it is there the script returns null and the map is
// empty, so "visible" and "actif" read as false and a polling caller simply tries again.
QVariantMap ruler(QWebEngineView* view) {
    return run(view, "window.orvaneRegle ? window.orvaneRegle.etat() : null",
               QWebEngineScript::ApplicationWorld)
        .toMap();
}

// The text lines of the page as the test sees them, character by character:
// characters whose boxes start at the same height are one line.
const char* kExpectedLines = R"(
(function(){
  var td = document.querySelector('td.texte') || document.body;
  var w = document.createTreeWalker(td, NodeFilter.SHOW_TEXT), r = document.createRange();
  var boxes = [];
  for (var n = w.nextNode(); n; n = w.nextNode())
    for (var i = 0; i < n.length; i++) {
      if (/\s/.test(n.data[i])) continue;
      r.setStart(n, i); r.setEnd(n, i + 1);
      var b = r.getBoundingClientRect();
      if (b.height > 3 && b.width > 0) boxes.push([b.top, b.bottom, b.left + b.width / 2]);
    }
  boxes.sort(function(a, b) { return a[0] - b[0]; });
  var lines = [];
  boxes.forEach(function(b) {
    var l = lines[lines.length - 1];
    if (l && Math.abs(b[0] - l.top) < 2) { l.bottom = Math.max(l.bottom, b[1]); l.n++; }
    else lines.push({top: b[0], bottom: b[1], x: b[2], n: 1});
  });
  return lines.map(function(l) { return [l.top, l.bottom, l.x]; });
})())";

// One text line in page units, relative to the visible part of the page. x is the middle of one of
// its characters, so a pointer put there is over text and not in a margin.
struct Line {
    double top = 0, bottom = 0, x = 0;
};

// Measures the lines without the ruler's help, from top to bottom, so that the two can be
// compared. Tops less than 2 units apart count as one line: 100, 100.5 and 130 give two lines,
// starting at 100 and 130. The result is out of date after any scroll or zoom and has to be taken
// again.
QList<Line> expectedLines(QWebEngineView* view) {
    QList<Line> lines;
    for (const QVariant& v : run(view, kExpectedLines).toList()) {
        const QVariantList l = v.toList();
        lines.append({l.value(0).toDouble(), l.value(1).toDouble(), l.value(2).toDouble()});
    }
    return lines;
}

void writeFile(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).path());
    orvane::writeLines(path, lines);
}

} // namespace

// Drives the real form against pages served locally and compares what the reader reports with what
// the page shows. The web space and its pages are made once, while each test, and each data row,
// gets an empty current directory and comfort settings without stored values. A restart of the
// program is played by destroying one form and building another. The static helpers open a page,
// wait for its layout, move the mouse and check the band.
class TestConfort : public QObject {
    Q_OBJECT

    LocalWebSpace m_space;
    // Held by pointer so that init can make a new directory for each test and cleanup can delete
    // it at a chosen moment.
    std::unique_ptr<QTemporaryDir> m_data;
    // Where cleanup returns to before it deletes the test's directory.
    QString m_oldCurrent;

    QString url(const QString& page) const { return m_space.publicBaseUrl() + "/" + page; }
    // Names of the files found in the test's current directory. The comfort tests expect none,
    // which shows that their settings are kept elsewhere.
    QStringList dataFiles() const { return QDir(m_data->path()).entryList(QDir::Files); }

    // Goes through the address field and its button, as a user would. The title is awaited first,
    // to be sure that the new page has replaced the old one; then the document and its fonts,
    // because a font that arrives late moves the text lines that the tests measure.
    static void open(TForm2& form, const QString& address, const QString& title) {
        form.Edit7->setText(address);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form.WebBrowser1->title(), title, kLoad);
        // Fonts and layout settled, zoom applied.
        QTRY_VERIFY_WITH_TIMEOUT(run(form.WebBrowser1, "document.readyState === 'complete' && "
                                                       "document.fonts.status === 'loaded'")
                                     .toBool(),
                                 kLoad);
    }

    // The zoom as the page itself sees it, which may lag behind the view's zoomFactor. The ratio
    // is rounded to two decimals so that it can be compared with values such as 1.2.
    static double pageZoom(TForm2& form) {
        return run(form.WebBrowser1, "Math.round(window.devicePixelRatio * 100) / 100").toDouble();
    }

    // Until the page has painted two frames since the call: the scroll or zoom
    // just asked for is laid out and the ruler has heard of it.
    static void settle(TForm2& form) {
        // The counter is reset first, or the 2 left by an earlier call would end the wait at once.
        // A frame callback runs before its frame is painted, so only the second one proves that a
        // frame has been completed.
        run(form.WebBrowser1,
            "window.orvaneFrames = 0; requestAnimationFrame(function () {"
            "requestAnimationFrame(function () { window.orvaneFrames = 2; });});");
        QTRY_COMPARE_WITH_TIMEOUT(run(form.WebBrowser1, "window.orvaneFrames").toInt(), 2, kLoad);
    }

    // Moves the real mouse over the page, at a point in page units.
    static void pointAt(TForm2& form, double x, double y) {
        // The view hands its input to an inner widget, its focus proxy; mouse events have to be
        // sent to that one to reach the page.
        QWidget* surface = form.WebBrowser1->focusProxy();
        QVERIFY(surface);
        // Widget positions are in view pixels: a page x of 400 at a zoom of 1.5 is pixel 600.
        const double zoom = form.WebBrowser1->zoomFactor();
        // From elsewhere first: a move to where the pointer already is sends nothing.
        QTest::mouseMove(surface, QPoint(2, 2));
        QTest::mouseMove(surface, QPoint(qRound(x * zoom), qRound(y * zoom)));
    }

    static void compareBand(TForm2& form, const Line& line) {
        // Declared outside the lambda so that the failure message can show the last band seen.
        QVariantMap state;
        // Polled because the page moves the band some time after the mouse or key event. The
        // margin of 0.6 unit allows for rounding while remaining far smaller than a line.
        const auto matches = [&] {
            state = ruler(form.WebBrowser1);
            return state.value("visible").toBool() &&
                   qAbs(state.value("top").toDouble() - line.top) < 0.6 &&
                   qAbs(state.value("bottom").toDouble() - line.bottom) < 0.6;
        };
        QVERIFY2(QTest::qWaitFor(matches, 10000),
                 qPrintable(QStringLiteral("band %1..%2, line %3..%4")
                                .arg(state.value("top").toDouble())
                                .arg(state.value("bottom").toDouble())
                                .arg(line.top)
                                .arg(line.bottom)));
        // Dimmed above and below, right up to the band.
        QVERIFY(qAbs(state.value("hautBas").toDouble() - line.top) < 0.6);
        QVERIFY(qAbs(state.value("basHaut").toDouble() - line.bottom) < 0.6);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_space.start());
        // Both formats are redirected before the first form or settings object is created, since a
        // new path has no effect on objects that already exist. Without this the tests would
        // change the settings of whoever runs them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_config->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, g_config->path());
        m_oldCurrent = QDir::currentPath();

        const QString reserve = ORVANE_SOURCE_DIR "/resources/reserve/";
        const QString folder = m_space.root() + "/pages/";
        QDir().mkpath(folder);
        for (const char* name : {"style.css", "fond.jpg"})
            QVERIFY(QFile::copy(reserve + name, folder + name));
        const QStringList plain = orvane::buildTextPage(
            orvane::readLines(reserve + "entete.html"), QStringLiteral("logo.jpg"),
            orvane::keptTextLines(kText), orvane::readLines(reserve + "FinFichier.html"));
        orvane::writePageLines(folder + "simple.html", plain);
        // Made from the same lines as the plain page, so the two differ only by their colour
        // markup.
        orvane::writePageLines(folder + "syllabes.html",
                               orvane::buildPage(orvane::Marking::SyllableColours, plain));
        // A page without the "td.texte" cell of the text pages. Its span already carries the class
        // of a spoken word, so the highlight can be checked without starting any speech.
        writeFile(m_space.root() + "/autre.html",
                  {"<html><head><title>Autre</title></head><body><p>Une autre page.</p>"
                   "<p><span id=\"lu\" class=\"orvane-mot-lu\">loup</span></p></body></html>"});
    }

    void init() {
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(m_data->path()));
        orvane::Dialogs::setTestMode(true);
        orvane::reader::writeBaseUrlSetting(m_space.publicBaseUrl());
        QSettings settings("Orvane", "Orvane_Lecteur");
        // Removes the whole group, so zoom, speed, ruler and syllable choice start from their
        // defaults whatever the test before has stored.
        settings.remove("confort");
        settings.sync();
    }

    void cleanup() {
        // The process leaves the directory before it is deleted, as some systems refuse to remove
        // a directory in use.
        QDir::setCurrent(m_oldCurrent);
        m_data.reset();
    }

    // Steps are multiples of ten from 50 to 300. A value between two steps goes to the next step
    // in the asked direction, so 105 gives 110 or 100, and never 115 or 95.
    void zoomSteps_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("next");
        QTest::newRow("up") << 100 << 1 << 110;
        QTest::newRow("down") << 100 << -1 << 90;
        QTest::newRow("up to the top") << 290 << 1 << 300;
        QTest::newRow("top stays") << 300 << 1 << 300;
        QTest::newRow("bottom stays") << 50 << -1 << 50;
        QTest::newRow("between steps, up") << 105 << 1 << 110;
        QTest::newRow("between steps, down") << 105 << -1 << 100;
        // A value above the range counts as the top: 400 is taken as 300, and one step down gives
        // 290.
        QTest::newRow("above the top, down") << 400 << -1 << 290;
    }
    void zoomSteps() {
        QFETCH(int, percent);
        QFETCH(int, direction);
        QTEST(orvane::reader::zoomStep(percent, direction), "next");
    }

    // Whatever text the settings hold, the result has to be a usable step: unreadable text gives
    // 100, a number out of range the nearer limit, and 124 the step 120.
    void zoomFromSetting_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("zoom");
        QTest::newRow("missing") << QString() << 100;
        QTest::newRow("kept") << "130" << 130;
        QTest::newRow("not a number") << "grand" << 100;
        QTest::newRow("too big") << "999" << 300;
        QTest::newRow("too small") << "20" << 50;
        QTest::newRow("between steps") << "124" << 120;
    }
    void zoomFromSetting() {
        QFETCH(QString, stored);
        QTEST(orvane::reader::zoomFromSetting(stored), "zoom");
    }

    void speedFromSetting_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("speed");
        QTest::newRow("missing") << QString() << 90;
        QTest::newRow("kept") << "130" << 130;
        QTest::newRow("spaces") << " 70 " << 70;
        QTest::newRow("not a number") << "vite" << 90;
        // Not a whole number, so the default applies. Reading only its "1" would have given 50,
        // the slowest speed.
        QTest::newRow("a speed, not a slider value") << "1.2" << 90;
        QTest::newRow("too fast") << "400" << 150;
        QTest::newRow("too slow") << "-5" << 50;
    }
    void speedFromSetting() {
        QFETCH(QString, stored);
        // The arguments after the text are the lowest value, the highest value and the default.
        QTEST(orvane::reader::speedFromSetting(stored, 50, 150, 90), "speed");
    }

    // The speed comes back at the next start, with the other comfort
    // settings; a drag of the slider is kept once it ends.
    void speedKeptBetweenStarts() {
        {
            // The inner block destroys this form before the next one is built, as between two runs
            // of the program.
            TForm2 form;
            QSlider* speed = form.readAloud->TrackBarVitesse;
            QCOMPARE(speed->value(), 90);
            // Each Page Up adds 10 to the slider: 90, 100, then 110, which the reader uses as a
            // speed of 1.1.
            QTest::keyClick(speed, Qt::Key_PageUp);
            QTest::keyClick(speed, Qt::Key_PageUp);
            QCOMPARE(form.readAloud->speed(), 1.1);
            // The default passed here is 0, outside what the slider can give, so 110 can only come
            // from the stored value.
            QCOMPARE(orvane::reader::readSpeedSetting(50, 150, 0), 110);
            // While the slider is held down the new value is shown but not stored: 110 is still
            // read back at 130, and 130 only after the release.
            speed->setSliderDown(true);
            speed->setValue(130);
            QCOMPARE(orvane::reader::readSpeedSetting(50, 150, 0), 110);
            speed->setSliderDown(false);
            QCOMPARE(orvane::reader::readSpeedSetting(50, 150, 0), 130);
        }
        {
            TForm2 again;
            QCOMPARE(again.readAloud->TrackBarVitesse->value(), 130);
            QCOMPARE(again.readAloud->LabelVitesse->text(), QStringLiteral("Vitesse 1,3"));
        }
        QVERIFY(dataFiles().isEmpty()); // neither ecole.txt nor lecteur.txt
        QFile conf(g_config->path() + "/Orvane/Orvane_Lecteur.conf");
        QVERIFY(conf.open(QIODevice::ReadOnly));
        // The raw file is checked, not only the functions that read it. Group and key names are
        // part of the stored format: with others, settings already saved by users would no longer
        // be found.
        const QByteArray text = conf.readAll();
        QVERIFY(text.contains("[confort]"));
        QVERIFY(text.contains("vitesse=130"));
        // A value the reader cannot use: the speed by default.
        QSettings settings("Orvane", "Orvane_Lecteur");
        settings.setValue("confort/vitesse", "vite");
        settings.sync();
        TForm2 third;
        QCOMPARE(third.readAloud->speed(), 0.9);
    }

    // « Syllabe par syllabe » starts off and comes back at the next start in
    // [confort], as the speed does.
    void syllableBySyllableKeptBetweenStarts() {
        {
            TForm2 form;
            QCheckBox* box = form.readAloud->CheckBoxSyllabeParSyllabe;
            QCOMPARE(box->objectName(), QStringLiteral("CheckBoxSyllabeParSyllabe"));
            QCOMPARE(box->text(), QStringLiteral("Syllabe par syllabe"));
            QVERIFY(!box->isChecked());
            box->click();
            QVERIFY(form.readAloud->syllableBySyllable());
        }
        {
            TForm2 again;
            QVERIFY(again.readAloud->CheckBoxSyllabeParSyllabe->isChecked());
            // Switched off again in the second run, so that the file has to hold an explicit false
            // and not just a missing key.
            again.readAloud->CheckBoxSyllabeParSyllabe->click();
        }
        QFile conf(g_config->path() + "/Orvane/Orvane_Lecteur.conf");
        QVERIFY(conf.open(QIODevice::ReadOnly));
        QVERIFY(conf.readAll().contains("syllabe_par_syllabe=false"));
        QVERIFY(dataFiles().isEmpty());
        // A third start checks that the stored text "false" is read as off, and not as on because
        // the key is present.
        TForm2 third;
        QVERIFY(!third.readAloud->CheckBoxSyllabeParSyllabe->isChecked());
    }

    // Buttons, keys and wheel on a real page; limits; the zoom comes back at
    // the next start and on every page, and stays out of the record files.
    void zoomOnPagesAndNextStart() {
        // The zoom row under the picture, in a window of the base size.
        const QRect kZoomRow(835, 634, 381, 41);
        {
            TForm2 form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // Found by object name, so renaming the button in the form breaks this test even when
            // nothing visible changes.
            auto* plus = form.findChild<QPushButton*>("BoutonZoomPlus");
            auto* moins = form.findChild<QPushButton*>("BoutonZoomMoins");
            QVERIFY(plus && moins);
            QCOMPARE(plus->text(), QStringLiteral("A+"));
            // The sign is the typographic minus, not the hyphen of the keyboard; the two look
            // alike in the source but do not compare equal.
            QCOMPARE(moins->text(), QString::fromUtf8("A−"));
            QVERIFY(kZoomRow.contains(plus->geometry()));
            QVERIFY(kZoomRow.contains(moins->geometry()));
            open(form, url("pages/simple.html"), "Lecture");
            QCOMPARE(pageZoom(form), 1.0);

            // Two clicks from 100 give 110, then 120. The view's factor is checked at once, while
            // the page's own ratio is polled further down because it follows later.
            QTest::mouseClick(plus, Qt::LeftButton);
            QTest::mouseClick(plus, Qt::LeftButton);
            QCOMPARE(form.WebBrowser1->zoomFactor(), 1.2);
            // The zoom is shown beside the two buttons, on the same row.
            auto* shown = form.findChild<QLabel*>("LabelZoom");
            QVERIFY(shown && shown->isVisible());
            // A no-break space stands before the percent sign, so an ordinary space in the label
            // would fail here.
            QCOMPARE(shown->text(), QString::fromUtf8("120\u00a0%"));
            QVERIFY(kZoomRow.contains(shown->geometry()));
            QVERIFY(!shown->geometry().intersects(plus->geometry()) &&
                    !shown->geometry().intersects(moins->geometry()) &&
                    !shown->geometry().intersects(form.comfort->rulerButton->geometry()));
            QTRY_COMPARE_WITH_TIMEOUT(pageZoom(form), 1.2, kLoad);
            QCOMPARE(orvane::reader::readZoomSetting(), 120);

            QWidget* surface = form.WebBrowser1->focusProxy();
            QVERIFY(surface);
            // The shortcuts have to work while the page has the focus, which is the usual case for
            // someone reading.
            surface->setFocus();
            QTest::keyClick(surface, Qt::Key_Minus, Qt::ControlModifier);
            QCOMPARE(form.WebBrowser1->zoomFactor(), 1.1);
            QTest::keyClick(surface, Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(form.WebBrowser1->zoomFactor(), 1.2);
            QTest::keyClick(surface, Qt::Key_0, Qt::ControlModifier);
            QCOMPARE(form.WebBrowser1->zoomFactor(), 1.0);

            const QPoint middle = surface->rect().center();
            // An angle of 120 is one notch of a usual wheel and gives one step. The second event,
            // at -240, is two notches at once and has to give two steps, from 1.1 to 0.9.
            QWheelEvent up(middle, surface->mapToGlobal(middle), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(surface, &up);
            QCOMPARE(form.WebBrowser1->zoomFactor(), 1.1);
            QWheelEvent down(middle, surface->mapToGlobal(middle), QPoint(), QPoint(0, -240),
                             Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(surface, &down);
            QCOMPARE(form.WebBrowser1->zoomFactor(), 0.9);

            // The whole range is only 25 steps, (300 - 50) / 10, so thirty calls are sure to hit
            // the limit and go on past it.
            for (int i = 0; i < 30; ++i)
                form.comfort->zoomIn();
            QCOMPARE(form.WebBrowser1->zoomFactor(), 3.0);
            QVERIFY(!plus->isEnabled());
            for (int i = 0; i < 30; ++i)
                form.comfort->zoomOut();
            QCOMPARE(form.WebBrowser1->zoomFactor(), 0.5);
            QVERIFY(!moins->isEnabled() && plus->isEnabled());
            QCOMPARE(orvane::reader::readZoomSetting(), 50);

            QTest::mouseClick(moins, Qt::LeftButton); // disabled: nothing
            // Starts from the lower limit: 50 + 8 * 10 = 130, the value that the next form has to
            // find.
            for (int i = 0; i < 8; ++i)
                QTest::mouseClick(plus, Qt::LeftButton);
            QCOMPARE(orvane::reader::readZoomSetting(), 130);
        }
        TForm2 again;
        again.show();
        // The stored zoom is already on the view before any page is opened.
        QCOMPARE(again.WebBrowser1->zoomFactor(), 1.3);
        open(again, url("pages/simple.html"), "Lecture");
        QTRY_COMPARE_WITH_TIMEOUT(pageZoom(again), 1.3, kLoad);
        // A second page with another layout shows that the zoom stays with the reader and does not
        // belong to one address.
        open(again, url("autre.html"), "Autre");
        QTRY_COMPARE_WITH_TIMEOUT(pageZoom(again), 1.3, kLoad);
        QVERIFY(dataFiles().isEmpty()); // neither ecole.txt nor lecteur.txt
        QFile conf(g_config->path() + "/Orvane/Orvane_Lecteur.conf");
        QVERIFY(conf.open(QIODevice::ReadOnly));
        const QByteArray text = conf.readAll();
        QVERIFY(text.contains("[confort]"));
        QVERIFY(text.contains("zoom=130"));
    }

    // The band covers exactly the text line under the pointer, on a plain
    // page and on one with syllables in colour, zoomed or scrolled; ↑ and ↓
    // move it by one line.
    void rulerFollowsTextLines_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("rezoom");
        // The columns after the page are the zoom set before loading, whether to scroll, and a
        // second zoom to apply under a still pointer, where 0 means none.
        QTest::newRow("plain page") << "simple.html" << 100 << 0 << 0;
        QTest::newRow("syllables in colour") << "syllabes.html" << 100 << 0 << 0;
        QTest::newRow("syllables in colour, zoomed") << "syllabes.html" << 150 << 0 << 200;
        // At 200 % the text is taller, which leaves room to scroll by two lines.
        QTest::newRow("plain page, scrolled") << "simple.html" << 200 << 1 << 0;
    }
    void rulerFollowsTextLines() {
        QFETCH(QString, page);
        QFETCH(int, zoom);
        QFETCH(int, scroll);
        QFETCH(int, rezoom);
        TForm2 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.comfort->setZoom(zoom);
        open(form, url("pages/" + page), "Lecture");
        // Makes sure that the syllables really are marked; otherwise these rows would only repeat
        // the plain page.
        if (page == "syllabes.html")
            QVERIFY(
                run(form.WebBrowser1, "document.querySelectorAll('td.texte font').length").toInt() >
                50);
        auto* rulerButton = form.findChild<QPushButton*>("BoutonRegle");
        QVERIFY(rulerButton);
        QCOMPARE(rulerButton->text(), QString::fromUtf8("Règle"));
        QVERIFY(!rulerButton->isChecked());
        QTest::mouseClick(rulerButton, Qt::LeftButton);
        QVERIFY(rulerButton->isChecked());
        QVERIFY(orvane::reader::readRulerSetting());
        // The script in the page has to report the ruler as active before the mouse moves, or it
        // could miss that move.
        QTRY_VERIFY_WITH_TIMEOUT(ruler(form.WebBrowser1).value("actif").toBool(), kLoad);
        settle(form);

        QList<Line> lines = expectedLines(form.WebBrowser1);
        QVERIFY2(lines.size() >= 6, qPrintable(QString::number(lines.size())));
        int k = 3;
        CHECKED(pointAt(form, lines[k].x, (lines[k].top + lines[k].bottom) / 2));
        CHECKED(compareBand(form, lines[k]));

        if (scroll) {
            // The pointer stays; the page moves under it by two lines.
            const double by = (lines[k + 1].top - lines[k].top) * 2;
            // The distance is computed from the lines just measured and not fixed, because the
            // line height depends on the zoom.
            run(form.WebBrowser1, QString("window.scrollBy(0, %1)").arg(by));
            settle(form);
            const double y = (lines[k].top + lines[k].bottom) / 2;
            lines = expectedLines(form.WebBrowser1);
            k = -1;
            // Looks for the line that now contains the pointer's unchanged height instead of
            // assuming k + 2, as the page may scroll less than asked or by a rounded amount.
            for (int i = 0; i < lines.size(); ++i)
                if (y >= lines[i].top && y <= lines[i].bottom)
                    k = i;
            QVERIFY2(k > 0 && k + 1 < lines.size(), "no line under the pointer after scrolling");
            CHECKED(compareBand(form, lines[k]));
        }

        // The pointer keeps its pixel, so its page position changes with the zoom: page height 200
        // at 150 % is pixel 300, which is page height 150 at 200 %. The rounding to a whole pixel
        // repeats the one made by pointAt.
        if (rezoom) {
            // Zoomed under a still pointer: the band goes to the line now under it.
            const double y =
                qRound((lines[k].top + lines[k].bottom) / 2 * zoom / 100.0) * 100.0 / rezoom;
            form.comfort->setZoom(rezoom);
            QTRY_COMPARE_WITH_TIMEOUT(pageZoom(form), rezoom / 100.0, kLoad);
            settle(form);
            lines = expectedLines(form.WebBrowser1);
            k = 0;
            for (int i = 1; i < lines.size(); ++i) {
                // Zero inside a line, otherwise the gap to its nearer edge. After the new zoom the
                // pointer may lie between two lines, and the nearest one is then expected; on a
                // tie the upper line is kept.
                const auto distance = [&](const Line& l) {
                    return y < l.top ? l.top - y : y > l.bottom ? y - l.bottom : 0.0;
                };
                if (distance(lines[i]) < distance(lines[k]))
                    k = i;
            }
            QVERIFY(k > 0 && k + 1 < lines.size());
            CHECKED(compareBand(form, lines[k]));
        }

        QWidget* surface = form.WebBrowser1->focusProxy();
        // keyClick sends its event to the given widget whoever has the focus, so the focus is
        // checked apart. Had the ruler button kept it, a real arrow key would not reach the page.
        QVERIFY(surface->hasFocus() || form.WebBrowser1->hasFocus());
        QTest::keyClick(surface, Qt::Key_Down);
        CHECKED(compareBand(form, lines[k + 1]));
        // Two presses from line k + 1 lead past k to k - 1, so both directions are covered.
        QTest::keyClick(surface, Qt::Key_Up);
        QTest::keyClick(surface, Qt::Key_Up);
        CHECKED(compareBand(form, lines[k - 1]));

        QTest::mouseClick(rulerButton, Qt::LeftButton);
        // Polled, as the page hides the band only once it has received the change.
        QTRY_VERIFY_WITH_TIMEOUT(!ruler(form.WebBrowser1).value("visible").toBool(), kLoad);
        QVERIFY(!orvane::reader::readRulerSetting());
    }

    // The ruler's state comes back at the next start, on every page; the
    // spoken word of the read-aloud highlight stays above the dimming.
    void rulerRememberedAndSpokenWordAbove() {
        {
            // This form is never shown and loads no page: setting the ruler is enough to store it.
            TForm2 form;
            QVERIFY(!form.comfort->rulerOn());
            form.comfort->setRuler(true);
        }
        TForm2 again;
        again.show();
        QVERIFY(again.comfort->rulerButton->isChecked());
        open(again, url("autre.html"), "Autre");
        // No mouse move has been sent yet: a remembered ruler has to show its band as soon as the
        // page is there.
        QTRY_VERIFY_WITH_TIMEOUT(ruler(again.WebBrowser1).value("visible").toBool(), kLoad);
        const QVariantList z =
            run(again.WebBrowser1,
                "[getComputedStyle(document.getElementById('lu')).zIndex,"
                " getComputedStyle(document.getElementById('lu')).position,"
                " getComputedStyle(document.getElementById('orvane-regle-haut')).zIndex,"
                " getComputedStyle(document.getElementById('orvane-regle-haut')).pointerEvents]")
                .toList();
        QCOMPARE(z.size(), 4);
        // The computed values arrive as text and are compared as numbers, since as text "9" would
        // come after "10".
        QVERIFY(z[0].toString().toLongLong() > z[2].toString().toLongLong());
        // z-index has no effect on an ordinary unpositioned element, so the spoken word has to be
        // positioned to rise above the dimming.
        QCOMPARE(z[1].toString(), QStringLiteral("relative"));
        // The dimming lets the mouse through, so the page below still receives moves and clicks.
        QCOMPARE(z[3].toString(), QStringLiteral("none"));
        // The page itself cannot reach the ruler.
        QCOMPARE(run(again.WebBrowser1, "typeof window.orvaneRegle").toString(),
                 QStringLiteral("undefined"));
    }
};

int main(int argc, char* argv[]) {
    QTemporaryDir config;
    g_config = &config;
    // Has to run before the application object is created, with the directory that g_config also
    // points to. That directory is declared first and so is removed last, after the test and the
    // application are gone.
    if (!prepareWebWindows(config))
        return 1;
    QApplication app(argc, argv);
    TestConfort test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_comfort.moc"
