// Every form and dialog of both programs on a screen of ORVANE_ECRAN (width x
// height, 1920x1080 unless told), offscreen with real widgets: each caption
// of a label, button or check box fits its control with the font in use,
// no font is under 10 px, and no two shown controls overlap.
#include "common/controls.h"
#include "common/dialogs.h"
#include "common/textfile.h"
#include "lecteur/lecteur.h"
#include "lecteur/readertable.h"
#include "lecteur/speech/readaloud.h"
#include "lecteur/unit2.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/editortable.h"
#include "maitre/editor/soundpanel.h"
#include "maitre/handout/handoutdialog.h"
#include "maitre/import/importtable.h"
#include "maitre/import/unit3.h"
#include "maitre/publication/settingsdialog.h"
#include "maitre/publication/transferprogress.h"
#include "maitre/registry/unit2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace orvane;

namespace {

QSize screenSize() {
    const QStringList parts =
        qEnvironmentVariable("ORVANE_ECRAN", QStringLiteral("1920x1080")).split(QLatin1Char('x'));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize(1920, 1080);
}

// An offscreen screen of that size; before the application exists.
bool useOffscreenScreen(const QString& folder, QSize size) {
    QFile f(folder + QStringLiteral("/ecran.json"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral(R"({"screens": [{"name": "ecran", "x": 0, "y": 0, "width": %1,
              "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(size.width())
                .arg(size.height())
                .toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + f.fileName().toUtf8());
    return true;
}

QString where(const QWidget* w) {
    return w->window()->objectName() + QLatin1Char('/') + w->objectName() + QStringLiteral(" « ") +
           captionOf(w) + QStringLiteral(" »");
}

bool shown(const QWidget* w) {
    return w->isVisibleTo(w->window()) && !w->geometry().isEmpty();
}

// Captions cut, fonts too small and overlapping controls of `window`.
QStringList faults(QWidget* window) {
    QStringList found;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!shown(w) || captionOf(w).isEmpty() ||
            !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
            continue;
        const QSize need = captionNeed(w);
        const QRect room = captionRoom(w);
        if (need.width() > room.width() || need.height() > room.height())
            found << QStringLiteral("cut: %1 needs %2x%3 in %4x%5")
                         .arg(where(w))
                         .arg(need.width())
                         .arg(need.height())
                         .arg(room.width())
                         .arg(room.height());
        if (QFontInfo(w->font()).pixelSize() < 10)
            found << QStringLiteral("small: ") + where(w);
    }
    for (QWidget* w : all) {
        // A page view is sized by its user, over the controls if so chosen.
        if (!shown(w) || qobject_cast<QWebEngineView*>(w) || w->objectName().isEmpty())
            continue;
        for (QWidget* other : all)
            if (other != w && other->parentWidget() == w->parentWidget() && shown(other) &&
                !qobject_cast<QWebEngineView*>(other) && !other->objectName().isEmpty() &&
                w->objectName() < other->objectName() &&
                w->geometry().intersects(other->geometry()))
                found << QStringLiteral("overlap: %1 and %2").arg(where(w), where(other));
    }
    return found;
}

// The width an edit gives its text: the style's contents less the margins
// the edit keeps on both sides (2 px each in Qt's line edit).
int textRoom(const QLineEdit* e) {
    QStyleOptionFrame option;
    option.initFrom(e);
    option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
    return contents.width() - e->textMargins().left() - e->textMargins().right() - 4;
}

void show(QWidget* w) {
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void verifyNoFault(QWidget* window) {
    const QStringList found = faults(window);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// Every shown control of the window lies inside it; a page view has the
// size its user or the style sheet gives it.
void verifyInside(QWidget* window) {
    QStringList outside;
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (shown(w) && !qobject_cast<QWebEngineView*>(w) && !w->objectName().isEmpty() &&
            !window->rect().contains(w->geometry()))
            outside << where(w);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
}

void resizeTo(QWidget& form, QSize size) {
    form.resize(size);
    QTRY_COMPARE(form.size(), size);
}

// The reader's faults, and any control over its page, which keeps at least
// 60% of the window's width (or its design width, in a wider window).
void verifyReader(orvane::reader::TForm2& form) {
    for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (shown(w))
            qInfo() << form.size() << w->objectName() << w->geometry()
                    << QFontInfo(w->font()).pixelSize();
    verifyNoFault(&form);
    verifyInside(&form);
    const QRect page = form.WebBrowser1->geometry();
    QVERIFY2(page.width() >= qMin(0.6 * form.width(), double(orvane::reader::kReaderPage.width())),
             qPrintable(QString::number(page.width())));
    QVERIFY(form.rect().contains(page));
    for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != form.WebBrowser1 && shown(w) && !w->objectName().isEmpty())
            QVERIFY2(!w->geometry().intersects(page), qPrintable(where(w)));
}

} // namespace

class TestFormCaptions : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_oldDir = QDir::currentPath();
    QString m_pupil;

    PupilContext pupil() const {
        PupilContext c;
        c.pupilFolder = m_pupil;
        c.identity = QStringLiteral("DURAND_Lea_lea@x.fr");
        c.classe = QStringLiteral("CM1");
        c.remoteFolder = QStringLiteral("../Quenela_A_B_C/DURAND_Lea_lea@x.fr/");
        c.pagePath = m_pupil + QStringLiteral("Le chat.html");
        return c;
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::primaryScreen()->size(), screenSize());
        Dialogs::setTestMode(true);
        QDir::setCurrent(m_dir.path());
        // A workspace with the program's own reserve and one pupil's page.
        const QString reserve = QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/");
        QDir().mkpath(QStringLiteral("reserve"));
        for (const char* name : {"style.css", "entete.html", "FinFichier.html"})
            QVERIFY(QFile::copy(reserve + QLatin1String(name),
                                QStringLiteral("reserve/") + QLatin1String(name)));
        m_pupil = m_dir.path() + QStringLiteral("/A_B_C/lecteurs/DURAND_Lea_lea@x.fr/");
        QDir().mkpath(m_pupil);
        QVERIFY(QFile::copy(reserve + QStringLiteral("style.css"), m_pupil + "style.css"));
        writeLines(pupil().pagePath,
                   {QStringLiteral("<html><body><!--DEBUT-->"), QStringLiteral("Le chat dort."),
                    QStringLiteral("<!--FIN--></body></html>")});
    }
    void cleanupTestCase() { QDir::setCurrent(m_oldDir); }

    // The fitting rule on two buttons in a row: the first, too narrow for
    // its caption, grows where its neighbour keeps its place; otherwise its
    // type is scaled by the factor, then made smaller, never under 10 px.
    void fitRule_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("neighbourX");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("grows");
        QTest::addColumn<int>("pixels"); // 0: any size from 10 to 16 that fits
        QTest::newRow("room beside") << "Sauvegarder ces réglages" << 400 << 1.0 << true << 16;
        QTest::newRow("neighbour close") << "Sauvegarder ces réglages" << 125 << 1.0 << false << 0;
        QTest::newRow("scaled by the factor") << "Sauvegarder ces" << 125 << 0.7 << false << 11;
        QTest::newRow("never under 10 px")
            << "Sauvegarder ces réglages pour la prochaine ouverture" << 125 << 1.0 << false << 10;
    }
    void fitRule() {
        QFETCH(QString, caption);
        QFETCH(int, neighbourX);
        QFETCH(double, factor);
        QFETCH(bool, grows);
        QFETCH(int, pixels);
        QWidget form;
        form.resize(600, 100);
        const QByteArray text = caption.toUtf8();
        const ControlRow rows[] = {
            {"Premier",
             plain<QPushButton>,
             {10, 10, 110, 30},
             text.constData(),
             {16, false},
             Sizing::Relative},
            {"Voisin", plain<QPushButton>, {neighbourX, 10, 80, 30}, "Annuler"},
        };
        buildControls(&form, rows);
        fitCaptions(&form, rows, factor);
        auto* first = form.findChild<QPushButton*>(QStringLiteral("Premier"));
        auto* neighbour = form.findChild<QPushButton*>(QStringLiteral("Voisin"));
        QCOMPARE(neighbour->geometry(), QRect(neighbourX, 10, 80, 30));
        QCOMPARE(first->width() > 110, grows);
        QVERIFY(!first->geometry().intersects(neighbour->geometry()));
        const int shown = QFontInfo(first->font()).pixelSize();
        if (pixels)
            QCOMPARE(shown, pixels);
        else
            QVERIFY2(shown >= 10 && shown < 16, qPrintable(QString::number(shown)));
        if (shown > 10)
            QVERIFY(captionNeed(first).width() <= captionRoom(first).width());
    }

    void registry() {
        TForm2 form;
        show(&form);
        verifyNoFault(&form);
        // The import button in the place of the registration button.
        form.Button1->hide();
        form.Button2->show();
        form.ButtonReprendre->show();
        verifyNoFault(&form);
        verifyInside(&form);
    }

    // Maximised on the screen, then in a window of a 1024 x 768 screen less
    // a desktop panel and a title bar: at each step, every control inside.
    void import() {
        TForm3 form(nullptr, pupil());
        show(&form);
        const auto verifySteps = [&] {
            form.Button7->show();
            for (QWidget* w : std::initializer_list<QWidget*>{
                     form.Button1, form.Button6, form.Button5, form.Label9, form.ButtonAccepter})
                w->hide();
            verifyNoFault(&form);
            verifyInside(&form);
            // After step 1, then after a save; a page read from a photo.
            form.Button7->hide();
            form.Button1->show();
            form.ButtonAccepter->show();
            verifyNoFault(&form);
            verifyInside(&form);
            form.Button1->hide();
            for (QWidget* w :
                 std::initializer_list<QWidget*>{form.Button6, form.Button5, form.Label9})
                w->show();
            verifyNoFault(&form);
            verifyInside(&form);
        };
        verifySteps();
        form.setWindowState(Qt::WindowNoState);
        form.resize(1024, 700);
        QTRY_COMPARE(form.size(), QSize(1024, 700));
        verifySteps();
    }

    void editor() {
        TForm1::setScreenSizeOverride(screenSize());
        TForm1 form(pupil());
        show(&form);
        verifyNoFault(&form);
        verifyInside(&form);
        // The size fields show a value of three figures and a sign whole.
        for (QLineEdit* e : {form.Edit1, form.Edit2, form.Edit3, form.Edit5})
            QVERIFY2(e->fontMetrics().horizontalAdvance(QStringLiteral("-100")) <= textRoom(e),
                     qPrintable(e->objectName()));
        // The controls the screen scales are the 37 of the original form, the sound
        // button and the two boxes of the pronunciation mode (the sound
        // box went to the « Sons en couleurs » panel) and « Donner ce texte
        // à… ».
        int relative = 0;
        for (const ControlRow& row : editorTable())
            relative += row.sizing == Sizing::Relative;
        QCOMPARE(relative, 41);
    }

    void handoutDialog() {
        TFormDonner dialog(pupil());
        show(&dialog);
        verifyNoFault(&dialog);
        verifyInside(&dialog);
    }

    void soundPanel() {
        SoundPanel panel(soundcolours::Choice{});
        show(&panel);
        verifyNoFault(&panel);
        verifyInside(&panel);
    }

    void settingsDialog() {
        PublicationSettingsDialog dialog;
        show(&dialog);
        verifyNoFault(&dialog);
        verifyInside(&dialog);
    }

    void transferProgress() {
        FtpClient client;
        TransferProgress progress(nullptr, client, QStringLiteral("Connexion au serveur FTP"));
        progress.setFile(QStringLiteral("Le chat qui dort au soleil.html"), 12, 30);
        std::atomic<bool> seen{false};
        QStringList found;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!seen && w->objectName() == QLatin1String("ProgressionEnvoi") &&
                    w->isVisible()) {
                    found = faults(w);
                    seen = true;
                }
        });
        watch.start(20);
        progress.run([&] {
            while (!seen)
                std::this_thread::yield();
            return 0;
        });
        QVERIFY(seen);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The reader maximised, then in the base window, then in the window of a
    // 1024 x 768 screen less a desktop panel and a title bar, with the
    // notice's row or not: every control inside, none over another or over
    // the page, the page at least 60% of the width, no type smaller than in
    // the base window.
    void reader() {
        QDir::setCurrent(m_dir.path());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        orvane::reader::writeBaseUrlSetting(QStringLiteral("http://127.0.0.1:9"));
        writeLines(QStringLiteral("ecole.txt"),
                   {QStringLiteral("NANTES"), QStringLiteral("JAURES"), QStringLiteral("CM1")});
        writeLines(QStringLiteral("lecteur.txt"),
                   {QStringLiteral("DURAND"), QStringLiteral("Lea"), QStringLiteral("lea@x.fr")});
        orvane::reader::TForm2 form;
        form.openDocument = [](const QString&) { return true; };
        show(&form);
        verifyReader(form);
        form.setWindowState(Qt::WindowNoState);
        QMap<QString, int> basePixels;
        resizeTo(form, orvane::reader::kReaderBase);
        for (const QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            basePixels[w->objectName()] = QFontInfo(w->font()).pixelSize();
        for (const bool notice : {false, true}) {
            QLabel* banner = form.readAloud->LabelLecture;
            banner->setText(notice ? QStringLiteral("Pas de sortie son : branche un casque ou des "
                                                    "haut-parleurs. Flèches → et ← : mot suivant, "
                                                    "mot précédent.")
                                   : QString());
            banner->setVisible(notice);
            for (const QSize size : {orvane::reader::kReaderBase, QSize(1200, 740),
                                     QSize(1024, 700), QSize(1024, 768)}) {
                resizeTo(form, size);
                verifyReader(form);
                for (const QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    QVERIFY2(QFontInfo(w->font()).pixelSize() >= basePixels.value(w->objectName()),
                             qPrintable(where(w)));
                if (notice)
                    QVERIFY(banner->geometry().bottom() < form.WebBrowser1->y());
            }
        }
    }
};

int main(int argc, char** argv) {
    QTemporaryDir config;
    if (!config.isValid() || !useOffscreenScreen(config.path(), screenSize()))
        return 1;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestFormCaptions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formcaptions.moc"
