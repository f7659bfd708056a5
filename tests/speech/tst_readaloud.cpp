// Read-aloud in the reader, driven offscreen on pages of a real HTTP web
// space: the real espeak-ng voice, the page script, the highlight in the page.
// There is no sound card here, so the player follows the audio's pace on its
// silent clock; the no-sound case is tested as the pupil meets it.
#include "common/dialogs.h"
#include "common/textfile.h"
#include "lecteur/lecteur.h"
#include "lecteur/readertable.h"
#include "lecteur/speech/readaloud.h"
#include "lecteur/speech/speechplayer.h"
#include "lecteur/unit2.h"
#include "maitre/marking/marking.h"
#include "maitre/marking/markingcycle.h"
#include "maitre/marking/soundcolours.h"
#include "maitre/marking/soundmarking.h"
#include "tests/support/localwebspace.h"
#include "tests/support/webscript.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QtTest>
#include <cmath>

using orvane::reader::ReadAloud;
using webpage::wordsOf;
using State = ReadAloud::State;

namespace {

// Milliseconds. Waits that take in a page load or the start of a reading use this limit; they
// return as soon as their condition holds, so a high value costs time only when a test fails.
constexpr int kLoad = 90000;
// Data rows from here on: kWholePage + a marking of the layout editor.
constexpr int kWholePage = 100;

// Tests address these words by their index, from 0: 1 is « petit », 2 « chat », 4 « dehors », 5 «
// sur ». Changing the first sentence shifts them and breaks those tests.
const QStringList kText = {
    QStringLiteral("Le petit chat dort dehors, sur le tapis."),
    QStringLiteral("Il rêve d'une souris grise : peut-être vas-tu la voir ?"),
    QStringLiteral("Les enfants jouent avec l'arc-en-ciel.")};

// Takes out real hyphens as well as the dashes of a marking, so both sides of a comparison must go
// through it: « peut-être » becomes « peutêtre » on either side. The argument is a copy, so the
// caller's text stays as it was.
QString withoutDashes(QString s) {
    return s.remove(QLatin1Char('-'));
}

// Contrast ratio of two colours, as the accessibility guidelines count it.
double contrast(const QColor& a, const QColor& b) {
    // Each channel, from 0 to 1, is first turned from its sRGB value into linear light; the
    // weights then add up to 1, so black gives 0 and white gives 1.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    // The lighter colour goes on top whichever argument it came in, so the order of the two does
    // not matter. White against black gives 1.05 / 0.05 = 21, equal colours give 1, and the 0.05
    // keeps black from dividing by zero.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What one wordLit signal carried: the word's index in reading order and its text as it stands in
// the page, which may still hold the dashes of a marking.
struct Lit {
    int index;
    QString ecrit;
};

} // namespace

// One form, one view and one ReadAloud serve nearly all the tests, so state passes from one test
// to the next. init() resets the lit words, the silent clock and the speed; a test that changes
// anything else, such as the zoom, the view's size or the syllable box, must put it back itself.
class TestReadAloud : public QObject {
    Q_OBJECT

    LocalWebSpace m_space;
    // Owns the view as its child, so deleting the form in cleanupTestCase() takes the view with
    // it.
    QWidget* m_form = nullptr;
    QWebEngineView* m_view = nullptr;
    ReadAloud* m_readAloud = nullptr;
    // Grows by one entry for each wordLit signal, through the connection made in initTestCase().
    // Tests wait on its size and clear it when they want to look at the words lit from then on.
    QList<Lit> m_lit;

    // A text page as the teacher's program writes it, with its style sheet;
    // `before` goes into the page ahead of the text.
    QString writePage(const QString& name, const QString& marker47, const QString& marker48,
                      std::optional<orvane::WordMarking> marking, const QStringList& text = kText,
                      const QString& before = QString(), orvane::MarkingModes modes = 0) {
        const QString folder = m_space.root() + QStringLiteral("/eleve/");
        // The style sheet is written for the folder and not for one page, so the markers of the
        // latest call hold for the pages written there earlier too.
        webpage::writeStyleSheet(folder, marker47, marker48);
        QStringList lines = webpage::textPage(name + QStringLiteral(".jpg"), text, before);
        // A marking by pronunciation works on the bytes of the whole page, so the lines are turned
        // into bytes, marked, decoded and split again. With modes set, SilentLetters keeps its
        // kind and any other marking becomes SyllableDashes; with modes at 0 the lines are marked
        // directly by wordMarkedPage().
        if (marking && modes) // by pronunciation
            lines = orvane::splitLines(orvane::decodeAnsi(orvane::markedPageBytes(
                *marking == orvane::WordMarking::SilentLetters ? orvane::Marking::SilentLetters
                                                               : orvane::Marking::SyllableDashes,
                orvane::pageBytes(lines), orvane::MarkingArgument{QString(), {}, modes})));
        else if (marking)
            lines = orvane::wordMarkedPage(lines, *marking);
        orvane::writeLines(folder + name + QStringLiteral(".html"), lines);
        // The text file beside the page gets the text without marks, whatever marking the page
        // has.
        orvane::writeLines(folder + name + QStringLiteral(".txt"), text);
        // The page is written but not loaded, so a test can prepare a second page before it opens
        // the first, as pageChangeStopsTheReading() does.
        return m_space.publicBaseUrl() + QStringLiteral("/eleve/") + name + QStringLiteral(".html");
    }

    // A QVERIFY that fails in here returns from this helper alone; the calling test is marked as
    // failed but runs on unless it checks for that itself.
    void load(const QString& url) {
        // The spy is set up before the address, so the end of the load cannot slip by before
        // anyone listens.
        QSignalSpy loaded(m_view, &QWebEngineView::loadFinished);
        m_view->setUrl(QUrl(url));
        QVERIFY(loaded.wait(kLoad));
        QVERIFY(loaded.first().first().toBool());
    }

    // In the reader's own script world, where its page script lives.
    QVariant js(const QString& script) {
        // Scripts run here share the page's elements with the page's own scripts but not its
        // variables, which is why tests that act as the page call runScript() without a world. The
        // call waits for its answer, so js("0") also serves as a barrier behind messages the page
        // has already sent.
        return runScript(m_view->page(), script, ReadAloud::scriptWorld());
    }

    // The view as the page has painted it: two frames of the page's own, then
    // two grabs in a row that are the same.
    QImage paintedView() {
        js(QStringLiteral("window.orvaneFrames = 0; requestAnimationFrame(function () {"
                          "requestAnimationFrame(function () { window.orvaneFrames = 2; });});"));
        // The inner callback runs one frame after the outer one, so a count of 2 means that the
        // frame holding the latest change to the page has had its turn to be drawn. The counter is
        // set back to 0 at each call, so an earlier 2 cannot end the wait.
        if (!QTest::qWaitFor([&] { return js(QStringLiteral("window.orvaneFrames")).toInt() == 2; },
                             kLoad))
            return QImage();
        // The page's frames and the widget's picture are not in step, so one grab could still show
        // the old page.
        QImage shot = m_view->grab().toImage();
        const bool steady = QTest::qWaitFor(
            [&] {
                const QImage again = m_view->grab().toImage();
                const bool same = again == shot;
                // The newest grab becomes the reference, so a picture that is still changing is
                // compared with its last state and not with the first one taken.
                shot = again;
                return same;
            },
            kLoad);
        return steady ? shot : QImage();
    }

    // « Écouter » clicked and the reading waited to its end: as many words
    // found and lit as `words`.
    void readToTheEnd(const QStringList& words) {
        // The steps here have to stay in this order. A failed check returns from this helper only,
        // so callers ask QTest::currentTestFailed() before they index into m_lit.
        m_readAloud->ButtonEcouter->click();
        // The state is already Stopped before the click takes effect, so waiting for Stopped
        // straight away would succeed with nothing read. Reading has to be seen first.
        QVERIFY(waitForState(State::Reading, kLoad));
        QVERIFY(waitForState(State::Stopped));
        QCOMPARE(m_readAloud->wordCount(), words.size());
        // Lit words are reported from the page and can arrive after the state has changed to
        // Stopped, so their number is waited for and not compared at once.
        QTRY_COMPARE(m_lit.size(), words.size());
    }

    // The page of the current data row (name, style sheet markers, marking).
    void loadMarkedPage(const QString& suffix) {
        // Fetches from the current data row, so a test that calls this needs the columns name,
        // marker47, marker48, marking and modes. The suffix keeps the files of two tests that
        // share the same rows apart.
        QFETCH(QString, name);
        QFETCH(QString, marker47);
        QFETCH(QString, marker48);
        QFETCH(int, marking);
        QFETCH(int, modes);
        // One number carries three cases: -1 is no marking, values from 0 up to 99 are a
        // WordMarking, and from 100 a layout marking shifted by kWholePage. A row with kWholePage
        // + int(Marking::Sound) comes back as Marking::Sound after the subtraction below.
        if (marking >= kWholePage) {
            // A marking of the layout editor, on the whole page.
            const QString url = writePage(name + suffix, marker47, marker48, std::nullopt);
            const QString path = m_space.root() + QStringLiteral("/eleve/") + name + suffix +
                                 QStringLiteral(".html");
            const orvane::Marking kind = orvane::Marking(marking - kWholePage);
            // The plain page is written first, read back, marked as a whole and written over
            // itself; nothing is loaded until the marked version is in place.
            const QStringList page = orvane::readLines(path);
            if (kind != orvane::Marking::SoundColours) {
                orvane::writeLines(path, orvane::buildPage(kind, page, QStringLiteral("a")));
            } else {
                // Sounds in colour, grey silent letters and liaisons.
                orvane::soundcolours::Choice choice;
                for (const char* api : {"o", "ɑ̃", "a", "e", "i", "t"})
                    choice.sounds.emplace_back(api, "");
                // Both options are switched on so that the page carries marks for silent letters
                // and liaisons as well as for the six sounds.
                choice.silentLetters = choice.liaisons = true;
                orvane::soundcolours::completeColours(choice);
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                // The marked page comes as bytes and is written as such, with no further encoding.
                // The file closes at the end of this block, which puts its content on disk before
                // load() asks for it.
                f.write(orvane::markSoundPageBytes(choice, orvane::pageBytes(page)));
            }
            load(url);
            return;
        }
        // Stays empty for -1, and writePage() then leaves the lines unmarked and pays no heed to
        // modes.
        std::optional<orvane::WordMarking> kind;
        if (marking >= 0)
            kind = orvane::WordMarking(marking);
        load(writePage(name + suffix, marker47, marker48, kind, kText, QString(),
                       orvane::MarkingModes(modes)));
    }

    bool waitForState(State state, int ms = 60000) {
        // The wait runs the event loop, so signals and answers from the page keep arriving
        // meanwhile. It gives false when the time is up, and the caller has to check that.
        return QTest::qWaitFor([&] { return m_readAloud->state() == state; }, ms);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_space.start());
        m_form = new QWidget;
        m_form->resize(1320, 772);
        m_view = new QWebEngineView(m_form);
        // withoutSoundTheArrowsStepSyllablesAndWords() repeats these numbers to check where the
        // notice goes and that the page gets its place back, so both must change together.
        m_view->setGeometry(8, 48, 817, 705);
        m_readAloud = new ReadAloud(m_view, m_form);
        // controlsAreNamedAndStartIdle() measures the controls against the same rectangle.
        m_readAloud->placeControls(QRect(975, 528, 240, 128));
        m_readAloud->setSilentClock(true);
        // This connection lasts for the whole run and feeds m_lit for all the tests; those that
        // need the syllables or a count add connections of their own and remove them.
        connect(m_readAloud, &ReadAloud::wordLit, this, [this](int i, const QString& ecrit) {
            m_lit.append({i, ecrit});
        });
        // The form has to be shown for the isVisible() checks, for keyboard focus and for the
        // grabs of the painted page.
        m_form->show();
    }
    void cleanupTestCase() { delete m_form; }
    // Runs before each test function and before each row of a data-driven one.
    void init() {
        m_lit.clear();
        // Set again each time because the test without sound switches the silent clock off and
        // leaves it off.
        m_readAloud->setSilentClock(true);
        // The slider counts hundredths, so 150 is speed 1.5, the top of its range, and whole texts
        // are read in the least time. Tests that must act in the middle of a reading choose a
        // lower value.
        m_readAloud->TrackBarVitesse->setValue(150);
    }

    void controlsAreNamedAndStartIdle() {
        // The lookup goes by object name through the children of the form, so renaming a control
        // or giving it another parent makes this fail.
        for (const char* name : {"ButtonEcouter", "ButtonPause", "ButtonArreter", "LabelVitesse",
                                 "TrackBarVitesse", "LabelLecture", "CheckBoxSyllabeParSyllabe"})
            QVERIFY2(m_form->findChild<QWidget*>(QLatin1String(name)), name);
        QCOMPARE(m_readAloud->ButtonEcouter->text(), QStringLiteral("Écouter"));
        // In hundredths, the speed goes from 0.5 to 1.5.
        QCOMPARE(m_readAloud->TrackBarVitesse->minimum(), 50);
        QCOMPARE(m_readAloud->TrackBarVitesse->maximum(), 150);
        // Every control stays inside the free place right of the picture; the
        // notice is a banner over the page.
        const QRect area(975, 528, 240, 128);
        const QList<QWidget*> controls{
            m_readAloud->ButtonEcouter,   m_readAloud->ButtonPause,
            m_readAloud->ButtonArreter,   m_readAloud->LabelVitesse,
            m_readAloud->TrackBarVitesse, m_readAloud->CheckBoxSyllabeParSyllabe};
        for (QWidget* w : controls)
            QVERIFY2(area.contains(w->geometry()), qPrintable(w->objectName()));
    }

    // In the reader window the controls sit right of the picture and cover
    // none of the window's own controls.
    void readerWindowPlacesTheControlsBesideThePicture() {
        QTemporaryDir dir;
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Settings written from here on go to the temporary folder, so the test neither reads nor
        // changes the configuration of whoever runs it.
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        const QString oldDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        orvane::Dialogs::setTestMode(true);
        // Written before the window is made, so that the window finds the test's own web space in
        // its settings.
        orvane::reader::writeBaseUrlSetting(m_space.publicBaseUrl());
        {
            // The inner block destroys the window before the old folder and environment come back
            // and before the temporary folder is removed.
            orvane::reader::TForm2 form;
            // The areas compared below belong to the window at its base size, so it gets that size
            // before anything is measured.
            form.resize(orvane::reader::kReaderBase);
            QVERIFY(form.readAloud);
            const QRect area = orvane::reader::kReadAloudArea;
            QVERIFY(form.Image1->geometry().right() < area.left());
            const QList<QWidget*> ours{form.readAloud->ButtonEcouter,
                                       form.readAloud->ButtonPause,
                                       form.readAloud->ButtonArreter,
                                       form.readAloud->LabelVitesse,
                                       form.readAloud->TrackBarVitesse,
                                       form.readAloud->LabelLecture,
                                       form.readAloud->CheckBoxSyllabeParSyllabe};
            for (QWidget* w : ours) {
                // The notice is the one control allowed outside the area, since it lies over the
                // page.
                if (w == form.readAloud->LabelLecture)
                    continue;
                // geometry() is given in the parent's coordinates, so comparing it with the area
                // means something only for direct children of the window.
                QCOMPARE(w->parentWidget(), &form);
                QVERIFY2(area.contains(w->geometry()), qPrintable(w->objectName()));
            }
            // Restricted to direct children for the same reason: a nested widget's geometry counts
            // from another corner.
            for (QWidget* other : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Skips the read-aloud controls themselves, which must lie in the area, and
                // widgets without an object name.
                if (ours.contains(other) || other->objectName().isEmpty())
                    continue;
                QVERIFY2(!other->geometry().intersects(area), qPrintable(other->objectName()));
            }
        }
        QDir::setCurrent(oldDir);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    void speedDefaultsToNineTenths() {
        // A fresh instance is needed because init() has already moved the shared slider to 150,
        // which hides the starting value.
        QWidget form;
        ReadAloud fresh(new QWebEngineView(&form), &form);
        QCOMPARE(fresh.speed(), 0.9);
        // The label shows the speed with a decimal comma.
        QCOMPARE(fresh.LabelVitesse->text(), QStringLiteral("Vitesse 0,9"));
    }

    // Each lit element holds one whole word of the text, word after word,
    // whatever tags or dashes the marking put into the words.
    void highlightFollowsEveryWordInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("marker47");
        QTest::addColumn<QString>("marker48");
        // For loadMarkedPage(), values from kWholePage on stand for a marking of the whole page.
        QTest::addColumn<int>("marking"); // -1: none
        QTest::addColumn<int>("modes");   // by pronunciation (dashes or silent letters)
        QTest::newRow("plain") << "simple"
                               << ""
                               << "" << -1 << 0;
        QTest::newRow("syllables in colour")
            << "couleurs"
            << ""
            << "/*SYLLABE*/" << int(orvane::WordMarking::SyllableColours) << 0;
        QTest::newRow("syllable dashes") << "tirets"
                                         << "/*TIRET*/"
                                         << "" << int(orvane::WordMarking::SyllableDashes) << 0;
        QTest::newRow("silent letters") << "muettes"
                                        << "/*MUET*/"
                                        << "" << int(orvane::WordMarking::SilentLetters) << 0;
        // « jou-ent », « peti-t »: endings of several letters, hyphens of the text kept.
        QTest::newRow("silent letters by pronunciation")
            << "muettes-prononciation"
            << "/*MUET*/"
            << "" << int(orvane::WordMarking::SilentLetters) << int(orvane::kByPronunciation);
        QTest::newRow("syllable dashes by pronunciation")
            << "tirets-prononciation"
            << "/*TIRET*/"
            << "" << int(orvane::WordMarking::SyllableDashes) << int(orvane::kByPronunciation);
    }
    void highlightFollowsEveryWordInOrder() {
        loadMarkedPage(QString());
        // The expected words are cut from the plain text, so the same list serves for every row,
        // whatever marks the page holds.
        const QStringList words = wordsOf(kText.join(QLatin1Char(' ')));
        readToTheEnd(words);
        if (QTest::currentTestFailed())
            return;
        // Comparing the index with the position in m_lit shows that no word was skipped, repeated
        // or lit out of order. The texts are compared with dashes removed on both sides, so a page
        // word « pe-tit » counts as « petit ».
        for (int i = 0; i < words.size(); ++i) {
            QCOMPARE(m_lit.at(i).index, i);
            // Dashes of the marking stay in the page; nothing else differs.
            QCOMPARE(withoutDashes(m_lit.at(i).ecrit), withoutDashes(words.at(i)));
        }
        // The voice says the words as written before the marking, real
        // hyphens included.
        const QString spoken = m_readAloud->spokenText();
        // The comparison above cannot tell whether real hyphens survived, because it drops them;
        // the spoken text is searched for them here. The literals hold UTF-8 and go through
        // fromUtf8(), or « ê » would be read as two characters.
        for (const char* w :
             {"petit", "chat", "dehors", "enfants", "peut-être", "vas-tu", "arc-en-ciel", "tapis."})
            QVERIFY2(spoken.contains(QString::fromUtf8(w)), qPrintable(spoken));
        // The reading ends with nothing lit.
        QTRY_COMPARE(
            js(QStringLiteral("document.querySelectorAll('.orvane-mot-lu').length")).toInt(), 0);
    }

    // Inside the lit word, each oral syllable is marked as it is heard, once,
    // in order; on a page in syllables the page's own syllables covering it.
    // The mark is a dark band under the letters: no line moves.
    void syllableIsLitInsideTheWord_data() {
        // Takes over the six rows of the word test and adds three whose marking covers the whole
        // page.
        highlightFollowsEveryWordInOrder_data();
        QTest::newRow("sentences in colour")
            << "phrases"
            << ""
            << "" << kWholePage + int(orvane::Marking::SentenceColours) << 0;
        QTest::newRow("sound in relief") << "son"
                                         << ""
                                         << "" << kWholePage + int(orvane::Marking::Sound) << 0;
        QTest::newRow("sounds in colour") << "sons"
                                          << "" << orvane::kSoundColoursMarker
                                          << kWholePage + int(orvane::Marking::SoundColours) << 0;
    }
    void syllableIsLitInsideTheWord() {
        // The suffix gives this test files of its own, since it shares row names with the word
        // test.
        loadMarkedPage(QStringLiteral("-syllabes"));
        // One entry per syllableLit signal: word index, syllable index within the word, and the
        // text marked in the page.
        QList<std::tuple<int, int, QString>> lit;
        const auto c = connect(m_readAloud, &ReadAloud::syllableLit, this,
                               [&](int i, int k, const QString& w) {
                                   lit.append({i, k, w});
                               });
        const QStringList words = wordsOf(kText.join(QLatin1Char(' ')));
        readToTheEnd(words);
        // The connection holds a reference to the local list, so it is cut before any way out of
        // the test, the early return below included.
        disconnect(c);
        if (QTest::currentTestFailed())
            return;
        // Runs on across the words while k starts again at 0 for each. If the first word has one
        // syllable and the second two, the entries 0, 1 and 2 must be (0, 0), (1, 0) and (1, 1).
        int n = 0;
        for (int i = 0; i < words.size(); ++i) {
            const auto syllables = m_readAloud->syllablesOf(i);
            // Without this a word with no syllables would pass through the inner loop unchecked.
            QVERIFY2(!syllables.isEmpty(), qPrintable(words.at(i)));
            const QString said = m_readAloud->spokenWord(i);
            for (int k = 0; k < syllables.size(); ++k, ++n) {
                QVERIFY(n < lit.size());
                QCOMPARE(std::get<0>(lit.at(n)), i);
                QCOMPARE(std::get<1>(lit.at(n)), k);
                // Start and length count in the word as it is spoken, without the dashes of the
                // marking, so they are applied to spokenWord() and not to the text from the page.
                const QString heard = said.mid(syllables.at(k).start, syllables.at(k).length);
                const QString marked = withoutDashes(std::get<2>(lit.at(n)));
                // Equality would be too strict: on a page in syllables the mark covers whole
                // syllables of the page and can be longer than what is heard. So the mark must
                // hold the heard part and must itself lie within the word.
                QVERIFY2(marked.contains(heard) && withoutDashes(words.at(i)).contains(marked),
                         qPrintable(heard + QStringLiteral(" / ") + marked));
            }
        }
        // Rules out extra entries after the last expected syllable, which the loop would not
        // notice.
        QCOMPARE(lit.size(), n);
        // « tit » of « petit » marked by hand: the band lies inside the light.
        const QString layout = QStringLiteral(
            "Array.prototype.map.call(document.querySelectorAll('.orvane-mot'), function (e) {"
            "var r = e.getBoundingClientRect(); return r.left + ',' + r.top + ',' + r.width;"
            "}).join(';')");
        // Holds left edge, top and width of each word piece as text; the same string after marking
        // a syllable shows that no word moved or changed width.
        const QString before = js(layout).toString();
        // Word 1 is « petit », and 2 to 5 takes the letters at 2, 3 and 4. The positions leave out
        // the marking's dashes: on the page text « peti-t » a raw cut from 2 to 5 would give « ti-
        // », while « tit » is expected on every row.
        QCOMPARE(withoutDashes(js(QStringLiteral("OrvaneMots.syllabe(1, 2, 5)")).toString()),
                 QStringLiteral("tit"));
        QCOMPARE(js(layout).toString(), before);
        // Each piece of the band must fit inside at least one piece of the lit word, as either can
        // be split over several elements. Half a pixel is allowed for fractional positions. The
        // answer also carries the colours of the band and of the light, in that order.
        const QString inside =
            js(QStringLiteral(
                   "var w = document.querySelectorAll('.orvane-mot-lu');"
                   "var b = document.querySelectorAll('.orvane-syllabe');"
                   "var ok = b.length > 0; for (var k = 0; b.length > k; k++) {"
                   "var q = b[k].getBoundingClientRect(); var fits = false;"
                   "for (var j = 0; w.length > j; j++) { var r = w[j].getBoundingClientRect();"
                   "fits = fits || (q.left >= r.left - 0.5 && r.right + 0.5 >= q.right &&"
                   " q.top >= r.top - 0.5 && r.bottom + 0.5 >= q.bottom); } ok = ok && fits; }"
                   "ok + ' ' + getComputedStyle(b[0]).backgroundColor + ' ' +"
                   "getComputedStyle(w[0]).backgroundColor"))
                .toString();
        const QStringList parts = inside.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        QVERIFY2(inside.startsWith(QStringLiteral("true ")), qPrintable(inside));
        // Picks the first three numbers separated by commas and spaces, so it reads rgb() as well
        // as rgba(), whose fourth number it leaves out.
        const auto colourOf = [&](const QString& css) {
            const auto m = QRegularExpression(QStringLiteral("(\\d+), (\\d+), (\\d+)")).match(css);
            return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        };
        // Cutting at the closing bracket separates the two colours: « true rgb(1, 2, 3) rgb(4, 5,
        // 6) » gives « true rgb(1, 2, 3 » here and « rgb(4, 5, 6 », with a leading space, for the
        // light.
        const QString band = inside.section(QLatin1Char(')'), 0, 0);
        const QString light = inside.section(QLatin1Char(')'), 1, 1);
        const double ratio = contrast(colourOf(band), colourOf(light));
        // 3 to 1 is the accessibility guidelines' minimum for graphic parts that are not text.
        QVERIFY2(ratio >= 3.0, qPrintable(inside));
        // The next syllable of the word moves the same band, not a new one.
        QVERIFY(js(QStringLiteral("var b = document.querySelector('.orvane-syllabe');"
                                  "OrvaneMots.syllabe(1, 0, 2);"
                                  "b.isConnected && b.className === 'orvane-syllabe'"))
                    .toBool());
        // Takes away the band set by hand, and the count that follows shows that no piece of it
        // stays behind.
        js(QStringLiteral("OrvaneMots.efface()"));
        QCOMPARE(js(QStringLiteral("document.querySelectorAll('.orvane-syllabe').length")).toInt(),
                 0);
    }

    // The syllables lit are the oral ones of the words as said in their
    // sentence, espeak-ng settling what the letter rules leave open: « at »
    // « tendent » after its subject (not « at-ten-dent »), « com » « pris ».
    void syllablesAreThoseOfThePronunciation() {
        const QString text = QStringLiteral("Dix enfants attendent le car : ils ont compris.");
        load(
            writePage(QStringLiteral("prononciation"), QString(), QString(), std::nullopt, {text}));
        // Gathers the syllables under the index of their word, in the order in which they are lit.
        QMap<int, QStringList> lit;
        const auto c = connect(m_readAloud, &ReadAloud::syllableLit, this,
                               [&](int i, int, const QString& w) { lit[i] << w; });
        readToTheEnd(wordsOf(text));
        disconnect(c);
        // Counting from 0, « attendent » is word 2 and « compris » word 7. value() gives an empty
        // list for a word that was never lit, so a missing word fails the comparison and does not
        // crash.
        QCOMPARE(lit.value(2), QStringList({"at", "tendent"}));
        QCOMPARE(lit.value(7), QStringList({"com", "pris"}));
    }

    // A table of contents is read too: the titles, without their ".html".
    void tableOfContentsReadsTheTitles() {
        const QString folder = m_space.root() + QStringLiteral("/eleve/");
        // The page is written here without writePage(), so the folder has to be made first in case
        // this test runs on its own.
        QDir().mkpath(folder);
        orvane::writeLines(
            folder + QStringLiteral("_Tablematieres.html"),
            {QStringLiteral("<html><body>"),
             QStringLiteral("<img src=\" loup.jpg\"  width=\"70\" height= \"70\"><a "
                            "href=\"Le loup.html\"> Le loup.html</a><br>"),
             QStringLiteral("<img src=\" chevre.jpg\"  width=\"70\" height= \"70\"><a "
                            "href=\"La chèvre.html\"> La chèvre.html</a><br>"),
             QStringLiteral("</body></html>")});
        load(m_space.publicBaseUrl() + QStringLiteral("/eleve/_Tablematieres.html"));
        m_readAloud->ButtonEcouter->click();
        QVERIFY(waitForState(State::Reading, kLoad));
        QVERIFY(waitForState(State::Stopped));
        QStringList lus;
        for (const Lit& l : m_lit)
            lus << l.ecrit;
        // Four lit words show that « html » was not taken for a word; the spoken text is checked
        // apart, since it could hold something that is not lit.
        QCOMPARE(lus, QStringList({"Le", "loup", "La", "chèvre"}));
        QVERIFY(!m_readAloud->spokenText().contains(QStringLiteral("html")));
    }

    // The lit word stands above anything laid over the page (reading ruler).
    void litWordIsStyledAboveOverlays() {
        load(writePage(QStringLiteral("style"), QString(), QString(), std::nullopt));
        // Asking for the number of words makes sure they have been cut before one of them is lit
        // by hand; no reading is started in this test.
        QCOMPARE(js(QStringLiteral("OrvaneMots.nombre() > 3")).toBool(), true);
        QCOMPARE(js(QStringLiteral("OrvaneMots.surligne(2)")).toString(), QStringLiteral("chat"));
        const QString style =
            js(QStringLiteral("var s = getComputedStyle(document.querySelector('.orvane-mot-lu'));"
                              "s.position + ' ' + s.zIndex + ' ' + s.outlineStyle"))
                .toString();
        // The position belongs to the check as much as the number: z-index does nothing on an
        // element that is not positioned.
        QCOMPARE(style, QStringLiteral("relative 2147483600 solid"));
        // In the reader the page's own button stays hidden.
        QCOMPARE(js(QStringLiteral("document.getElementById('orvane-lecture').hidden")).toBool(),
                 true);
    }

    // The page's highlight span is taller than the line spacing: its piece on
    // the next line must not hide the tails of the punctuation and letters above
    // (g, j, p, q, y in coloured syllables), neither on a marked page nor once the
    // highlight has moved past the word.
    void punctuationStaysWholeUnderTheNextLine() {
        load(writePage(QStringLiteral("virgules"), QString(), QStringLiteral("/*SYLLABE*/"),
                       orvane::WordMarking::SyllableColours));
        // The larger letters make the lines wrap more and the tails longer, which brings
        // neighbouring lines closer to overlapping.
        QCOMPARE(js(QStringLiteral("document.querySelector('td.texte').style.fontSize = '160%';"
                                   "OrvaneMots.nombre() > 3"))
                     .toBool(),
                 true);
        QCOMPARE(js(QStringLiteral("OrvaneMots.surligne(4)")).toString(), QStringLiteral("dehors"));
        // Moves the light from « dehors » to « sur », past the comma between them, for the case
        // where the highlight has already left a word.
        QCOMPARE(js(QStringLiteral("OrvaneMots.surligne(5)")).toString(), QStringLiteral("sur"));
        // The 4 asks the iterator for text nodes only. Each punctuation mark and each letter with
        // a tail gets a range one character long, whose box gives its place in the view.
        const QVariantList boxes =
            js(QStringLiteral(
                   "var boites = [];"
                   "var it = document.createNodeIterator(document.querySelector('td.texte'), 4);"
                   "for (var n; (n = it.nextNode());)"
                   "  for (var i = 0; i < n.nodeValue.length; i++) {"
                   "    if (',;:?!.gjpqy'.indexOf(n.nodeValue.charAt(i)) === -1) continue;"
                   "    var r = document.createRange(); r.setStart(n, i); r.setEnd(n, i + 1);"
                   "    var b = r.getBoundingClientRect();"
                   "    boites.push([b.left, b.top, b.width, b.height]);"
                   "  }"
                   "boites"))
                .toList();
        // With no boxes the comparison at the end would pass without having looked at anything.
        QVERIFY(boxes.size() >= 5);
        // Paints the view, then cuts out one small picture per box. toAlignedRect() rounds
        // outwards, so pixels that a character covers in part are compared too.
        const auto marks = [&] {
            const QImage shot = paintedView();
            QList<QImage> parts;
            for (const QVariant& b : boxes) {
                const QVariantList r = b.toList();
                parts << shot.copy(
                    QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble())
                        .toAlignedRect());
            }
            return parts;
        };
        const QList<QImage> shown = marks();
        // The same page with its highlight made see-through: every mark whole.
        js(QStringLiteral("document.querySelectorAll('td.texte span[style]').forEach("
                          "function (s) { s.style.background = 'none'; }); 1"));
        // This second series is the reference: with the backgrounds gone nothing can cover a
        // letter, so any difference from the first series is a part that was hidden.
        const QList<QImage> whole = marks();
        for (qsizetype i = 0; i < boxes.size(); ++i)
            QVERIFY2(shown.at(i) == whole.at(i), qPrintable(QString::number(i)));
        js(QStringLiteral("OrvaneMots.efface()"));
    }

    // A page's own script can neither replace the reader's page script nor
    // bring its copy's button into the reader.
    void pageCannotReplaceTheReaderScript() {
        load(writePage(
            QStringLiteral("imposteur"), QString(), QString(), std::nullopt, kText,
            QStringLiteral(
                "<script>try { window.orvaneLecteur = false; } catch (e) {}"
                "var faux = { texte: 'Autre chose que la page', mots: [[0, 5]], marquage: '' };"
                "window.OrvaneMots = { prepare: function () { return faux; },"
                "  lance: function (f) { if (f) f(faux); }, quandPret: function (f) { f(faux); },"
                "  prete: function () { return true; }, estPageOrvane: function () { return true; "
                "},"
                "  surligne: function () { return 'Autre'; }, efface: function () {} };"
                "</script>")));
        // The script put in the page offers a false text with one word, « Autre ». It lives in the
        // page's own world, so the reader must still find the real text, its full number of words
        // and « Le » as the first.
        m_readAloud->ButtonEcouter->click();
        QVERIFY(waitForState(State::Reading, kLoad));
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() >= 1, kLoad);
        m_readAloud->ButtonArreter->click();
        QVERIFY2(!m_readAloud->spokenText().contains(QStringLiteral("Autre chose")),
                 qPrintable(m_readAloud->spokenText()));
        QCOMPARE(m_readAloud->wordCount(), wordsOf(kText.join(QLatin1Char(' '))).size());
        QVERIFY(m_lit.size() >= 1);
        QCOMPARE(m_lit.first().ecrit, QStringLiteral("Le"));
        // Asks for the computed style and not for the hidden attribute, since the page's script
        // can change that attribute.
        QCOMPARE(js(QStringLiteral(
                        "getComputedStyle(document.getElementById('orvane-lecture')).display"))
                     .toString(),
                 QStringLiteral("none"));
    }

    // A long text is cut into words while the page stays alive, with a
    // notice meanwhile; then it is read like any other.
    void longPageIsPreparedAndRead() {
        QStringList text;
        const QString line = QStringLiteral("Le petit chat dort dehors, sur le tapis.");
        // 12500 lines of 8 words make the 100000 words expected below, so the last one has index
        // 99999 and is « tapis ».
        for (int i = 0; i < 12500; ++i)
            text << line;
        load(writePage(QStringLiteral("long"), QStringLiteral("/*TIRET*/"), QString(), std::nullopt,
                       text));
        QStringList notices;
        QTimer watch;
        // The notice comes and goes while the test waits for something else, so a timer looks
        // every 5 ms and keeps each different text it sees, in order of appearance.
        connect(&watch, &QTimer::timeout, [&] {
            if (m_readAloud->LabelLecture->isVisible() &&
                !notices.contains(m_readAloud->LabelLecture->text()))
                notices << m_readAloud->LabelLecture->text();
        });
        watch.start(5);
        m_readAloud->TrackBarVitesse->setValue(150);
        m_readAloud->ButtonEcouter->click();
        // The page answers its own scripts while it is being cut.
        bool answered = false, answeredBeforeReady = false;
        // The answer comes later through the event loop. A word count still at 0 at that moment
        // means that the page replied before the cutting was done, which a page blocked by the
        // work could not do.
        m_view->page()->runJavaScript(QStringLiteral("document.title"), [&](const QVariant&) {
            answered = true;
            answeredBeforeReady = m_readAloud->wordCount() == 0;
        });
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() >= 3, kLoad);
        QVERIFY(answered && answeredBeforeReady);
        QCOMPARE(m_readAloud->wordCount(), 100000);
        QCOMPARE(notices.value(0), QStringLiteral("Préparation de la lecture…"));
        QCOMPARE(m_lit.at(0).index, 0);
        QCOMPARE(m_lit.at(1).ecrit, QStringLiteral("petit"));
        QCOMPARE(m_lit.at(2).ecrit, QStringLiteral("chat"));
        QVERIFY(m_readAloud->LabelLecture->isHidden());
        // Three words are enough to show that the reading has begun; going through all of them
        // would take hours.
        m_readAloud->ButtonArreter->click();
        // Lights the very last word directly, to show that the words were cut right to the end.
        QCOMPARE(js(QStringLiteral("OrvaneMots.surligne(99999)")).toString(),
                 QStringLiteral("tapis"));
        js(QStringLiteral("OrvaneMots.efface()"));
    }

    // On a narrow view at 300 %, no word (dashes and colour pieces with it)
    // breaks across lines unless it is wider than the line, no ; : ! ? »
    // starts a line and no « ends one.
    void wordsStayWholeAtLineEnds_data() {
        QTest::addColumn<QString>("marker47");
        QTest::addColumn<QString>("marker48");
        QTest::addColumn<int>("marking");
        QTest::newRow("syllable dashes") << "/*TIRET*/"
                                         << "" << int(orvane::WordMarking::SyllableDashes);
        QTest::newRow("syllables in colour")
            << ""
            << "/*SYLLABE*/" << int(orvane::WordMarking::SyllableColours);
        QTest::newRow("silent letters") << "/*MUET*/"
                                        << "" << int(orvane::WordMarking::SilentLetters);
    }
    void wordsStayWholeAtLineEnds() {
        QFETCH(QString, marker47);
        QFETCH(QString, marker48);
        QFETCH(int, marking);
        QStringList text;
        for (int i = 0; i < 4; ++i)
            text << QStringLiteral("Le chaperon rouge dit : « Bonjour grand-mère ! » Puis elle "
                                   "demande : « Comment vas-tu ? » Le loup répond ; elle "
                                   "comprend.")
                 << QStringLiteral("Anticonstitutionnellement-anticonstitutionnellement, "
                                   "extraordinairement commencement.");
        // The view is shared, so its size is kept here and put back after the measurements.
        const QSize oldSize = m_view->size();
        m_view->resize(560, 700);
        load(writePage(QStringLiteral("lignes%1").arg(marking), marker47, marker48,
                       orvane::WordMarking(marking), text));
        m_view->setZoomFactor(3.0);
        QTRY_VERIFY_WITH_TIMEOUT(js(QStringLiteral("OrvaneMots.prete()")).toBool(), kLoad);
        // innerWidth counts in page pixels, the view's width divided by the zoom: 560 / 3 gives
        // 186 in whole numbers. Waiting for it means that the layout has taken the zoom into
        // account before anything is measured.
        QTRY_COMPARE(js(QStringLiteral("window.innerWidth")).toInt(), 560 / 3);
        // Pieces with the same word number form one range, dashes between them included. More than
        // one line top, told apart by over 2 pixels, means a broken word, unless it is wider than
        // the line. Then neighbouring characters are compared, blanks and word joiners left out:
        // tops differing by more than half a character's height are on different lines. The answer
        // lists the problems or starts with « ok ».
        const QString problems = js(QStringLiteral(R"(
(function () {
  var texte = document.querySelector('td.texte');
  var large = texte.clientWidth;
  var pb = [], lignes = 0;
  function tops(rs) {
    var t = [];
    for (var i = 0; i < rs.length; i++)
      if (rs[i].width > 0 && t.every(function (x) { return Math.abs(x - rs[i].top) > 2; }))
        t.push(rs[i].top);
    return t;
  }
  var mots = {};
  document.querySelectorAll('[data-orvane-mot]').forEach(function (e) {
    (mots[e.getAttribute('data-orvane-mot')] = mots[e.getAttribute('data-orvane-mot')] || []).push(e);
  });
  Object.keys(mots).forEach(function (k) {
    var r = document.createRange();
    r.setStartBefore(mots[k][0]); r.setEndAfter(mots[k][mots[k].length - 1]);
    var b = r.getBoundingClientRect();
    var n = tops(r.getClientRects()).length;
    lignes = Math.max(lignes, b.bottom);
    if (n > 1 && r.toString().length * 0 + b.width <= large)
      pb.push('mot coupe: ' + r.toString());
    if (b.right > texte.getBoundingClientRect().right + 1)
      pb.push('mot qui deborde: ' + r.toString());
  });
  var chars = [];
  var it = document.createNodeIterator(texte, 4);
  for (var n; (n = it.nextNode());)
    for (var i = 0; i < n.nodeValue.length; i++) {
      var c = n.nodeValue.charAt(i);
      if (/[\s⁠]/.test(c)) continue;
      var r = document.createRange(); r.setStart(n, i); r.setEnd(n, i + 1);
      var rs = r.getClientRects();
      if (rs.length) chars.push([c, rs[0].top, rs[0].height]);
    }
  for (var j = 0; j < chars.length; j++) {
    var c = chars[j];
    if (';:!?»'.indexOf(c[0]) !== -1 && j > 0 && Math.abs(chars[j - 1][1] - c[1]) > c[2] / 2)
      pb.push('debut de ligne: ' + c[0] + ' apres ' + chars[j - 1][0]);
    if (c[0] === '«' && j + 1 < chars.length && Math.abs(chars[j + 1][1] - c[1]) > c[2] / 2)
      pb.push('fin de ligne: «');
  }
  return pb.length ? pb.join(' | ') : 'ok ' + lignes;
})())"))
                                     .toString();
        // Zoom and size go back before the check, because a failing QVERIFY2 returns at once and
        // would leave the shared view narrow and enlarged for the tests that follow.
        m_view->setZoomFactor(1.0);
        m_view->resize(oldSize);
        QVERIFY2(problems.startsWith(QStringLiteral("ok ")), qPrintable(problems));
    }

    void pauseStopsTheWordsAndResumeGoesOn() {
        load(writePage(QStringLiteral("pause"), QString(), QString(), std::nullopt));
        // Slower than the value from init(), so that there is still text left to read after the
        // pause.
        m_readAloud->TrackBarVitesse->setValue(100);
        m_readAloud->ButtonEcouter->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() >= 3, kLoad);
        m_readAloud->ButtonPause->click();
        QCOMPARE(m_readAloud->state(), State::Paused);
        QCOMPARE(m_readAloud->ButtonPause->text(), QStringLiteral("Reprendre"));
        js(QStringLiteral("0")); // the answers already on their way from the page come first
        const qsizetype paused = m_lit.size();
        QTest::qWait(1500);
        // Any word lit during the wait would have lengthened the list; an unchanged size shows
        // that the clock stood still too.
        QCOMPARE(m_lit.size(), paused);
        m_readAloud->ButtonPause->click();
        QCOMPARE(m_readAloud->state(), State::Reading);
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() > paused, 10000);
        // The entry at this position is the first one after the pause. Its index must follow the
        // last one before it, so the pause neither repeats a word nor loses one.
        QCOMPARE(m_lit.at(paused).index, m_lit.at(paused - 1).index + 1);
        m_readAloud->ButtonArreter->click();
        QCOMPARE(m_readAloud->state(), State::Stopped);
    }

    // A new speed is heard at once, from the word being read.
    void speedChangeGoesOnFromTheWordBeingRead() {
        load(writePage(QStringLiteral("vitesse"), QString(), QString(), std::nullopt));
        // A slow start leaves enough text for the second half of the test.
        m_readAloud->TrackBarVitesse->setValue(80);
        m_readAloud->ButtonEcouter->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() >= 4, kLoad);
        m_readAloud->TrackBarVitesse->setValue(140);
        QCOMPARE(m_readAloud->LabelVitesse->text(), QStringLiteral("Vitesse 1,4"));
        QCOMPARE(m_readAloud->state(), State::Reading);
        const int at = m_readAloud->currentWord();
        // At least four words have been lit, indexes 0 to 3, so the reading stands at 3 or later.
        // That makes the check below meaningful: a restart from the beginning would give 0, less
        // than any at - 1.
        QVERIFY(at >= 3);
        // From here on the list holds what is lit after the change of speed.
        m_lit.clear();
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() >= 3, 20000);
        for (int i = 0; i < m_lit.size(); ++i)
            QVERIFY(m_lit.at(i).index >= at - 1);
        m_readAloud->ButtonArreter->click();
    }

    // After a stop, a click on a word reads on from that word.
    void clickOnAWordReadsFromThere() {
        load(writePage(QStringLiteral("clic"), QStringLiteral("/*MUET*/"), QString(),
                       orvane::WordMarking::SilentLetters));
        // Before any reading, a click on the page is only a click.
        js(QStringLiteral("document.querySelector('[data-orvane-mot]') || OrvaneMots.prepare()"));
        // The words have been numbered by now, so this element exists although nothing has been
        // read yet.
        js(QStringLiteral("document.querySelector('[data-orvane-mot=\"5\"]').click()"));
        js(QStringLiteral("0")); // the click's call to the reader comes before this answer
        QCOMPARE(m_readAloud->state(), State::Stopped);
        m_readAloud->ButtonEcouter->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() >= 2, kLoad);
        m_readAloud->ButtonArreter->click();
        // Empties the list so that its first entry is the word reached by the click.
        m_lit.clear();
        js(QStringLiteral("document.querySelector('[data-orvane-mot=\"9\"]').click()"));
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() >= 2, kLoad);
        QCOMPARE(m_lit.at(0).index, 9);
        // The second entry shows that the reading goes on from the clicked word and does not stop
        // after it.
        QCOMPARE(m_lit.at(1).index, 10);
        QCOMPARE(m_readAloud->state(), State::Reading);
        m_readAloud->ButtonArreter->click();
    }

    void pageChangeStopsTheReading() {
        // Written before the reading starts, so that the change of page comes right away and not
        // after the time it takes to prepare a file.
        const QString second =
            writePage(QStringLiteral("autre"), QString(), QString(), std::nullopt);
        load(writePage(QStringLiteral("premiere"), QString(), QString(), std::nullopt));
        // The lowest speed keeps the reading far from its end when the new page arrives, so it is
        // the change that stops it.
        m_readAloud->TrackBarVitesse->setValue(50);
        m_readAloud->ButtonEcouter->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() >= 2, kLoad);
        load(second);
        QCOMPARE(m_readAloud->state(), State::Stopped);
        // The new page has the same text, so a reading that went on could light words there; the
        // list must not grow for a second and nothing may be lit in the page.
        const qsizetype after = m_lit.size();
        QTest::qWait(1000);
        QCOMPARE(m_lit.size(), after);
        QCOMPARE(js(QStringLiteral("document.querySelectorAll('.orvane-mot-lu').length")).toInt(),
                 0);
    }

    void spokenTextDropsTheMarkingDashes_data() {
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("marking");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("silent letters") << "peti--t cha--t"
                                        << "MUET"
                                        << "petit chat";
        QTest::newRow("silent s and listed word") << "Le-s enfant-s dehor--s."
                                                  << "MUET"
                                                  << "Les enfants dehors.";
        QTest::newRow("capital listed word") << "FAU--X Ne--z th--é"
                                             << "MUET"
                                             << "FAUX Nez thé";
        // Marking dashes and real hyphens meet in one word here: « va-s-y » loses the dash before
        // its silent s and keeps the one before y, giving « vas-y ».
        QTest::newRow("real hyphens kept") << "va-s-y, peut-être, a-t-il"
                                           << "MUET"
                                           << "vas-y, peut-être, a-t-il";
        QTest::newRow("syllable dashes") << "Le pe-tit chat dor-t."
                                         << "TIRET"
                                         << "Le petit chat dort.";
        // With no dash marking named, a single hyphen belongs to the text and stays.
        QTest::newRow("no dash marking") << "peut-être"
                                         << ""
                                         << "peut-être";
    }
    void spokenTextDropsTheMarkingDashes() {
        QFETCH(QString, marked);
        QFETCH(QString, marking);
        QFETCH(QString, spoken);
        // The function works on the text handed to it, so any loaded page will do; one is loaded
        // only when this test runs before any other has opened a page.
        if (m_view->url().isEmpty())
            load(writePage(QStringLiteral("texte"), QString(), QString(), std::nullopt));
        // Both values are put between quotes to become script strings, so a row must not contain
        // quotes or backslashes. The two are filled in by a single call, so a percent sign in the
        // first is not taken for a place to fill.
        const QString call =
            QStringLiteral("OrvaneMots.texteParle(%1, %2)")
                .arg(QStringLiteral("\"%1\"").arg(marked), QStringLiteral("\"%1\"").arg(marking));
        QCOMPARE(js(call).toString(), spoken);
    }

    // Only what the page shows is read: each row puts one more piece before
    // the text, read or left unread.
    void onlyShownTextIsRead_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("read");
        QTest::newRow("display none") << "<span style=\"display:none\">Cachette</span>" << false;
        QTest::newRow("hidden by a style sheet")
            << "<style>.secret{display:none}</style><div class=\"secret\">Cachette</div>" << false;
        QTest::newRow("visibility hidden")
            << "<span style=\"visibility:hidden\">Cachette</span>" << false;
        // A child can turn visibility back on inside a hidden parent, so the style of the parent
        // alone does not settle the matter.
        QTest::newRow("visible inside hidden")
            << "<div style=\"visibility:hidden\"><span style=\"visibility:visible\">Cachette"
               "</span></div>"
            << true;
        QTest::newRow("zero size, overflow hidden")
            << "<div style=\"width:0;height:0;overflow:hidden\">Cachette</div>" << false;
        QTest::newRow("font size zero") << "<span style=\"font-size:0\">Cachette</span>" << false;
        QTest::newRow("placed left of the page")
            << "<div style=\"position:absolute;left:-10000px;width:1px;height:1px;"
               "overflow:hidden\">Cachette</div>"
            << false;
        // What lies above or to the left of the page's origin cannot be scrolled to and is left
        // out, unlike the text far below in a later row, which the pupil can reach.
        QTest::newRow("placed above the page")
            << "<div style=\"position:absolute;top:-5000px\">Cachette</div>" << false;
        QTest::newRow("pushed out by its indent")
            << "<div style=\"text-indent:-10000px\">Cachette</div>" << false;
        QTest::newRow("scrolled out of view, below")
            << "<div style=\"position:absolute;top:6000px\">Cachette</div>" << true;
        // This row and the two after it go together: neither the class name nor the name with its
        // style is enough to leave a paragraph out; the content has to be that of a legend too.
        QTest::newRow("legend as the marking writes it")
            << "<P class=\"legende-sons\" style=\"font-size:80%\"><FONT class=\"son\" "
               "color=\"#FF0000\">[o] o, au, eau</FONT> &nbsp; <FONT class=\"son\" "
               "color=\"#808080\">lettres muettes</FONT></P>"
            << false;
        QTest::newRow("paragraph that only takes the legend's name")
            << "<p class=\"legende-sons\">Cachette</p>" << true;
        QTest::newRow("legend's dress around other text")
            << "<P class=\"legende-sons\" style=\"font-size:80%\">Cachette</P>" << true;
    }
    void onlyShownTextIsRead() {
        QFETCH(QString, before);
        QFETCH(bool, read);
        load(
            writePage(QStringLiteral("montre"), QString(), QString(), std::nullopt, kText, before));
        // Looks at the text prepared for the voice without starting a reading, which keeps the
        // many rows quick.
        const QString spoken = js(QStringLiteral("OrvaneMots.prepare().texte")).toString();
        QCOMPARE(spoken.contains(QStringLiteral("Cachette")), read);
        QCOMPARE(spoken.contains(QStringLiteral("lettres muettes")), false);
        // Each row that is read adds exactly one word, « Cachette », to those of the three
        // sentences.
        QCOMPARE(js(QStringLiteral("OrvaneMots.nombre()")).toInt(),
                 int(wordsOf(kText.join(QLatin1Char(' '))).size()) + (read ? 1 : 0));
        // The whole text is still read, word after word.
        QVERIFY2(spoken.contains(QStringLiteral("Les enfants jouent avec l'arc-en-ciel.")),
                 qPrintable(spoken));
    }

    // A page that changes its text while it is read: the words are found
    // again and reading goes on from the same word, never from the start.
    void changedPageIsReadAsShown_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("added"); // words
        QTest::newRow("paragraph put before the text")
            << "var p = document.createElement('p'); p.textContent = 'Voici deux';"
               "document.querySelector('td.texte').prepend(p);"
            << 2;
        QTest::newRow("hidden words shown")
            << "document.getElementById('plus').style.display = 'block';" << 2;
    }
    void changedPageIsReadAsShown() {
        QFETCH(QString, change);
        QFETCH(int, added);
        // Both rows start from the same page with two hidden words, so the first count does not
        // include them; the first row leaves them hidden.
        load(writePage(QStringLiteral("change"), QString(), QString(), std::nullopt, kText,
                       QStringLiteral("<div id=\"plus\" style=\"display:none\">Encore "
                                      "deux</div>")));
        int found = 0;
        // Counts the times the words were cut anew, to tell a real change of the page from the
        // reader's own highlighting.
        const QMetaObject::Connection counting =
            connect(m_readAloud, &ReadAloud::wordsFoundAgain, this, [&] { ++found; });
        m_readAloud->TrackBarVitesse->setValue(60);
        m_readAloud->ButtonEcouter->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() >= 4, kLoad);
        const int words = m_readAloud->wordCount();
        QCOMPARE(found, 0); // lighting the words is not a change of the page
        // Runs among the page's own scripts, since the change has to come from the page and not
        // from the reader.
        runScript(m_view->page(), change + QStringLiteral("1"));
        // Both changes bring two words into view, so the count must rise by exactly that number.
        QTRY_COMPARE_WITH_TIMEOUT(m_readAloud->wordCount(), words + added, kLoad);
        const qsizetype at = m_lit.size();
        const int before = m_lit.last().index;
        // The list must grow by three entries. The first shows where the reading went on, the
        // others that it keeps going. With word 4 lit last and two words added, that first entry
        // may be 5, 6 or 7.
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() > at + 2, kLoad);
        QCOMPARE(m_readAloud->state(), State::Reading);
        // On from the word being read, which now stands `added` words further.
        QVERIFY2(m_lit.at(at).index >= before + added - 1 &&
                     m_lit.at(at).index <= before + added + 1,
                 qPrintable(QStringLiteral("%1 then %2").arg(before).arg(m_lit.at(at).index)));
        const QStringList shown =
            js(QStringLiteral("var c = OrvaneMots.prepare(); c.mots.map(function (m) {"
                              "return c.texte.substr(m[0], m[1]); })"))
                .toStringList();
        // Compares each word lit since the change with the page's new list of words. value() gives
        // an empty string outside the list, so an index past its end fails the comparison.
        for (qsizetype i = at; i < m_lit.size(); ++i)
            QCOMPARE(m_lit.at(i).ecrit, shown.value(m_lit.at(i).index));
        m_readAloud->ButtonArreter->click();
        disconnect(counting);
    }

    // A page that takes its whole text away while it is read: the voice stops.
    void removedTextStopsTheReading() {
        load(writePage(QStringLiteral("vide"), QString(), QString(), std::nullopt));
        m_readAloud->TrackBarVitesse->setValue(60);
        m_readAloud->ButtonEcouter->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_lit.size() >= 2, kLoad);
        // Goes through the page's own world, as a script of the page would.
        runScript(m_view->page(), QStringLiteral("document.body.textContent = ''; 1"));
        QTRY_COMPARE_WITH_TIMEOUT(m_readAloud->wordCount(), 0, kLoad);
        // No stop button is pressed here: the count falling to 0 has to end the reading by itself.
        QCOMPARE(m_readAloud->state(), State::Stopped);
        QCOMPARE(m_readAloud->LabelLecture->text(),
                 QStringLiteral("Cette page n'a pas de texte à lire."));
    }

    // A page that changes its text all the time is cut again at most once
    // every 200 ms.
    void restlessPageIsCutAgainAtMostEvery200Ms() {
        load(writePage(QStringLiteral("agitee"), QString(), QString(), std::nullopt, kText,
                       QStringLiteral("<p id=\"heure\">zéro</p>")));
        // The words are cut without any reading; the count of new cuts is followed on a page that
        // is merely open.
        QVERIFY(js(QStringLiteral("OrvaneMots.nombre() > 0")).toBool());
        int found = 0;
        const QMetaObject::Connection counting =
            connect(m_readAloud, &ReadAloud::wordsFoundAgain, this, [&] { ++found; });
        // The reader must know the first words before the changes begin.
        QTRY_VERIFY_WITH_TIMEOUT(m_readAloud->wordCount() > 0, kLoad);
        // 100 changes, one every 10 ms of the page's clock; the page says when
        // it is done and how long it took.
        runScript(m_view->page(),
                  QStringLiteral("window.finAgitation = 0; var n = 0, t0 = performance.now();"
                                 "var h = setInterval(function () {"
                                 "  document.getElementById('heure').textContent = 'tour ' + n;"
                                 "  if (++n === 100) { clearInterval(h);"
                                 "    window.finAgitation = performance.now() - t0; }"
                                 "}, 10); 1"));
        QTRY_VERIFY_WITH_TIMEOUT(
            runScript(m_view->page(), QStringLiteral("window.finAgitation")).toDouble() > 0, kLoad);
        // The duration is taken from the page's own clock, because a busy machine can stretch the
        // 10 ms steps and the allowed number of cuts depends on the real time.
        const double lasted =
            runScript(m_view->page(), QStringLiteral("window.finAgitation")).toDouble();
        // The last change is found too.
        QTRY_VERIFY_WITH_TIMEOUT(
            js(QStringLiteral("OrvaneMots.prepare().texte.indexOf('tour 99') >= 0")).toBool(),
            kLoad);
        // If the 100 changes take 1000 ms, at most 1000 / 200 + 2 = 7 cuts are allowed, where one
        // per change would give 100. The 2 leaves room for a cut at the start and one after the
        // last change.
        QVERIFY2(found >= 1 && found <= int(lasted / 200) + 2,
                 qPrintable(QStringLiteral("%1 in %2 ms").arg(found).arg(lasted)));
        disconnect(counting);
    }

    // Every pupil folder keeps the page foot it got at registration: a page
    // saved with the foot of 2027-01 (its own copy of the page script) is
    // read aloud by this reader, with one « Écouter », the reader's.
    void pageSavedWithAnEarlierFootIsRead() {
        const QString folder = m_space.root() + QStringLiteral("/eleve/");
        webpage::writeStyleSheet(folder, QString(), QString());
        // The page is put together by hand, because writePage() would give it today's foot: the
        // current head, a picture, the text, then the saved foot.
        QStringList lines = orvane::readLines(webpage::reserveFolder() + "entete.html");
        lines << QStringLiteral("<img src=\"ancien.jpg\"  width=\"70\" height= \"70\">");
        for (const QString& l : kText)
            lines << l + QStringLiteral("<br>");
        lines << orvane::readLines(
            QStringLiteral(ORVANE_SOURCE_DIR "/tests/speech/saved-page-foot.html"));
        orvane::writeLines(folder + QStringLiteral("ancien.html"), lines);
        orvane::writeLines(folder + QStringLiteral("ancien.txt"), kText);
        load(m_space.publicBaseUrl() + QStringLiteral("/eleve/ancien.html"));
        // The page's copy stands aside: its button stays hidden.
        QCOMPARE(
            runScript(m_view->page(),
                      QStringLiteral("(function () { var b = "
                                     "document.getElementById('orvane-lecture');"
                                     "return !!b && b.hidden && b.offsetParent === null; })()"))
                .toBool(),
            true);
        // Counts the visible buttons of the whole page; an element that is not displayed has no
        // offsetParent. None may show, so that « Écouter » appears once, in the reader.
        QCOMPARE(runScript(m_view->page(),
                           QStringLiteral("Array.prototype.filter.call("
                                          "document.querySelectorAll('button'), function (b) {"
                                          "return b.offsetParent !== null; }).length"))
                     .toInt(),
                 0);
        QVERIFY(m_readAloud->ButtonEcouter->isVisible());
        const QStringList words = wordsOf(kText.join(QLatin1Char(' ')));
        readToTheEnd(words);
        if (QTest::currentTestFailed())
            return;
        // The page carries no marking, so the words are compared exactly, hyphens included.
        for (int i = 0; i < words.size(); ++i)
            QCOMPARE(m_lit.at(i).ecrit, words.at(i));
    }

    // No sound output: a short message, and the words step with the arrows.
    // « Syllabe par syllabe »: each syllable said with its own sounds and lit
    // as it is said, then the word whole; the pause follows the speed.
    void syllableBySyllableSaysEachSyllableThenTheWord_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("sounds");
        QTest::addColumn<QStringList>("events");
        // A word of several syllables is said again whole and lit a second time; « Le » has one
        // syllable and gets neither. So « Le chapeau » gives four pieces of sound and six events.
        QTest::newRow("Le chapeau")
            << "Le chapeau" << QStringList{"lə", "ʃa", "po", "ʃapo"}
            << QStringList{"mot 0", "syllabe 0.0", "mot 1", "syllabe 1.0", "syllabe 1.1", "mot 1"};
        QTest::newRow("école") << "école" << QStringList{"e", "kɔl", "ekɔl"}
                               << QStringList{"mot 0", "syllabe 0.0", "syllabe 0.1", "mot 0"};
    }
    void syllableBySyllableSaysEachSyllableThenTheWord() {
        QFETCH(QString, text);
        QFETCH(QStringList, sounds);
        QFETCH(QStringList, events);
        load(writePage(QStringLiteral("pas-a-pas"), QString(), QString(), std::nullopt, {text}));
        QStringList heard;
        // These connections note words and syllables in one list, which keeps the order between
        // the two kinds of signal.
        const auto w = connect(m_readAloud, &ReadAloud::wordLit, this,
                               [&](int i) { heard << QStringLiteral("mot %1").arg(i); });
        const auto y = connect(m_readAloud, &ReadAloud::syllableLit, this, [&](int i, int k) {
            heard << QStringLiteral("syllabe %1.%2").arg(i).arg(k);
        });
        // Runs on every way out, a failed check included. init() does not clear the box, and both
        // connections write into a local list.
        const auto done = qScopeGuard([&] {
            disconnect(w);
            disconnect(y);
            m_readAloud->CheckBoxSyllabeParSyllabe->setChecked(false);
        });
        m_readAloud->TrackBarVitesse->setValue(100);
        m_readAloud->CheckBoxSyllabeParSyllabe->setChecked(true);
        m_readAloud->ButtonEcouter->click();
        // readToTheEnd() does not fit here: it expects as many lit words as the text has, and a
        // word of several syllables is lit twice.
        QVERIFY(waitForState(State::Reading, kLoad));
        QVERIFY(waitForState(State::Stopped));
        QTRY_COMPARE(heard.size(), events.size());
        const auto pieces = m_readAloud->spokenPieces();
        QStringList given;
        for (int k = 0; k < pieces.size(); ++k) {
            given << pieces.at(k).sounds;
            // At speed 1.0 the pause is 250 ms after each piece, and the last piece has none since
            // nothing follows it.
            QCOMPARE(pieces.at(k).pauseMs, k + 1 < pieces.size() ? 250 : 0);
        }
        QCOMPARE(given, sounds);
        QCOMPARE(heard, events);
    }

    void withoutSoundTheArrowsStepSyllablesAndWords() {
        // The message appears where no sound can be played, so on a machine with an output there
        // is nothing to check.
        if (orvane::speech::SpeechPlayer::hasSoundOutput())
            QSKIP("this machine has a sound output");
        load(writePage(QStringLiteral("sanson"), QString(), QString(), std::nullopt));
        // With the silent clock on, the reading would go on without a sound output and the
        // stepping mode would not be reached.
        m_readAloud->setSilentClock(false);
        m_form->activateWindow();
        // The key presses below depend on the form being the active window and on where the focus
        // is.
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        m_readAloud->ButtonEcouter->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_readAloud->state(), State::Stepping, kLoad);
        QVERIFY(m_readAloud->LabelLecture->isVisible());
        QVERIFY(m_readAloud->LabelLecture->text().startsWith(
            QStringLiteral("Pas de sortie son : branche un casque ou des haut-parleurs.")));
        // The whole message shows in a row of its own where the page's top
        // was, the page under it, in the buttons' size, dark on light; the
        // speed control stays in its place.
        QLabel* message = m_readAloud->LabelLecture;
        // The wrapped text must need no more height than the label has at its present width, or
        // its last line would be cut off.
        QVERIFY2(message->heightForWidth(message->width()) <= message->height(),
                 qPrintable(QString::number(message->heightForWidth(message->width()))));
        QCOMPARE(message->geometry().topLeft(), QPoint(8, 48));
        QCOMPARE(message->width(), m_view->width());
        QVERIFY(message->geometry().bottom() < m_view->y());
        // The page gives up height at its top and its lower edge stays put. QRect::bottom() is the
        // last row inside, hence 48 + 705 - 1 = 752.
        QCOMPARE(m_view->geometry().bottom(), 48 + 705 - 1);
        QCOMPARE(message->font().pointSizeF(), m_readAloud->ButtonArreter->font().pointSizeF());
        const double ratio = contrast(message->palette().color(QPalette::WindowText),
                                      message->palette().color(QPalette::Window));
        // 4.5 to 1 is the accessibility guidelines' minimum for text of normal size.
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        // Without this the label would not paint its background, and the contrast just computed
        // would not be what the pupil sees.
        QVERIFY(message->autoFillBackground());
        QVERIFY(m_readAloud->TrackBarVitesse->isVisible() &&
                m_readAloud->LabelVitesse->isVisible());
        QVERIFY(!m_readAloud->TrackBarVitesse->geometry().intersects(message->geometry()));
        // The first word is lit on entering the mode, before any key is pressed.
        QTRY_COMPARE(m_lit.size(), 1);
        QCOMPARE(m_lit.at(0).ecrit, QStringLiteral("Le"));
        // Ctrl+→ and Ctrl+← step the words.
        QTest::keyClick(m_form, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(m_form, Qt::Key_Right, Qt::ControlModifier);
        // Two steps after « Le » make three entries, the last being « chat »; the step back then
        // adds a fourth entry, « petit ».
        QTRY_COMPARE(m_lit.size(), 3);
        QCOMPARE(m_lit.at(2).ecrit, QStringLiteral("chat"));
        QTest::keyClick(m_form, Qt::Key_Left, Qt::ControlModifier);
        QTRY_COMPARE(m_lit.size(), 4);
        QCOMPARE(m_lit.at(3).ecrit, QStringLiteral("petit"));
        // → and ← step the syllables in reading order, across words.
        QStringList syllables;
        const auto c = connect(m_readAloud, &ReadAloud::syllableLit, this,
                               [&](int, int, const QString& w) { syllables << w; });
        // Starting from « petit », the first press marks its first syllable, the third passes into
        // « chat », and the press to the left comes back to the last syllable of « petit ».
        for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left})
            QTest::keyClick(m_form, k);
        QTRY_COMPARE(syllables, QStringList({"pe", "tit", "chat", "tit"}));
        // In a text field the arrows move the cursor and step nothing.
        auto* field = new QLineEdit(QStringLiteral("adresse"), m_form);
        field->show();
        field->setFocus();
        field->setCursorPosition(0);
        QTest::keyClick(field, Qt::Key_Right);
        QTest::keyClick(field, Qt::Key_Right);
        // Position 2 shows that both presses reached the field; the syllables are counted further
        // down.
        QCOMPARE(field->cursorPosition(), 2);
        // Taking the focus out of the field gives the arrows back to the reading.
        m_view->setFocus();
        QTest::keyClick(m_form, Qt::Key_Right);
        // Four syllables came before the field and one comes after it. A fifth entry, « chat »,
        // following « tit », shows that the two presses in the field moved nothing.
        QTRY_COMPARE(syllables.size(), 5);
        QCOMPARE(syllables.last(), QStringLiteral("chat"));
        // Cut before the local list goes out of scope.
        disconnect(c);
        delete field;
        m_readAloud->ButtonArreter->click();
        // « Arrêter » ends the stepping mode in the same way as a reading.
        QCOMPARE(m_readAloud->state(), State::Stopped);
        // The notice goes with « Arrêter », and the page gets its row back.
        QVERIFY(m_readAloud->LabelLecture->isHidden());
        QCOMPARE(m_view->geometry(), QRect(8, 48, 817, 705));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestReadAloud)
#include "tst_readaloud.moc"
