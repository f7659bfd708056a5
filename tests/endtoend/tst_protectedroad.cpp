// The whole road with a class behind its code, through both programs'
// windows, against a real local web space and a real system keyring: the
// code turned on, a pupil registered and a text published, then the pupil's
// reader asks the code once, opens the class page, the table of contents and
// the text, reads it aloud and shows the ruler and the zoom. Without the code
// the pages stay closed, the access files are never served, and the code is
// written nowhere.
#include "common/dialogs.h"
#include "common/keyring.h"
#include "lecteur/classcode/classcodeasker.h"
#include "lecteur/comfort/comfort.h"
#include "lecteur/lecteur.h"
#include "lecteur/speech/readaloud.h"
#include "lecteur/unit2.h"
#include "maitre/import/unit3.h"
#include "maitre/protection/classcodesection.h"
#include "maitre/protection/classsettings.h"
#include "maitre/protection/httpcheck.h"
#include "maitre/publication/settingsdialog.h"
#include "maitre/registry/unit2.h"
#include "tests/endtoend/roadsteps.h"
#include "tests/publication/publicationfixture.h"
#include "tests/support/fullhdscreen.h"
#include "tests/support/localkeyring.h"

#include <QCheckBox>
#include <QClipboard>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QWebEngineScript>

using namespace orvane;
using namespace road;
using fixture::readFile;

namespace {

const QString kText = QStringLiteral("Le petit chat dort dehors, sur le tapis.\n"
                                     "Il rêve d'une souris grise.");
const QString kClass = QStringLiteral("COLMAR_LES_TILLEULS_CE1");
const QString kIdentity = QStringLiteral("Dupre_Lea_lea@ecole.fr");

LocalKeyring& systemKeyring() {
    static LocalKeyring k;
    return k;
}

// Everything the test process logs, searched for the code at the end.
QStringList& logged() {
    static QStringList lines;
    return lines;
}
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    logged() << text;
    fprintf(stderr, "%s\n", qPrintable(text));
}

// Files under `root` whose bytes hold `secret`, whatever the letter case.
QStringList filesHolding(const QString& root, const QString& secret) {
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (readFile(path).toLower().contains(secret.toLower().toLatin1()))
            out << path;
    }
    return out;
}

// The question a page's 401 puts to a browser.
QByteArray challengeOf(const QString& url) {
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !done.wait(10000))
        return "(pas de réponse)";
    return reply->rawHeader("WWW-Authenticate");
}

// The page's first picture arrived (asked for with the code too).
bool pictureShown(reader::TForm2& reader) {
    return runJavaScript(reader.WebBrowser1, QStringLiteral("document.images.length > 0 && "
                                                            "document.images[0].naturalWidth > 0"))
        .toBool();
}

} // namespace

class TestProtectedRoad : public QObject {
    Q_OBJECT

    QString m_code;

    // The settings for the workspace's class: the code on, checked online.
    void turnTheCodeOn(const LocalWebSpace& space) {
        PublicationSettingsDialog d;
        auto* section = d.findChild<ClassCodeSection*>(QStringLiteral("codeDeClasse"));
        QVERIFY(section);
        m_code = section->codeClasse->text();
        QCOMPARE(m_code.size(), 6);
        section->protegerClasse->setChecked(true);
        section->dossierCompte->setText(space.root());
        QVERIFY2(d.save(), qPrintable(Dialogs::shownMessages().join(QStringLiteral(" | "))));
        QCOMPARE(classcode::state(QStringLiteral("Quenela_") + kClass), QStringLiteral("protégée"));
    }

    // Inside the import form's loop: the text pasted, saved under a title
    // and published as it is.
    void publishText(TForm3* form, const FirstStart& ws, const QString& tocUrl) {
        QVERIFY(form);
        QGuiApplication::clipboard()->setText(kText);
        QTest::mouseClick(child<QPushButton>(form, "Button7"), Qt::LeftButton);
        Dialogs::queueAnswer(ws.root + QStringLiteral("/reserve/Cartes/chat.jpg"));
        Dialogs::queueAnswer(ws.pupil + QStringLiteral("Le chat"));
        QTest::mouseClick(child<QPushButton>(form, "Button1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(form, "Button5"), Qt::LeftButton);
        QCOMPARE(fixture::browserCalls().value(fixture::browserCalls().size() - 1), tocUrl);
        QVERIFY2(Dialogs::shownMessages()
                     .join(QLatin1Char('\n'))
                     .contains(QStringLiteral("le navigateur demandera le nom « classe »")),
                 qPrintable(Dialogs::shownMessages().join(QStringLiteral(" | "))));
    }

    // The web space itself: closed without the code, open with it, the
    // access files served to nobody.
    void closedWithoutTheCode(const QString& classUrl) {
        for (const QString& page : {classUrl + QStringLiteral("index.html"),
                                    classUrl + kIdentity + QStringLiteral("/_Tablematieres.html"),
                                    classUrl + kIdentity + QStringLiteral("/Le%20chat.html")}) {
            QCOMPARE(httpStatus(page), 401);
            QCOMPARE(httpStatus(page, QStringLiteral("classe"), m_code), 200);
        }
        // What makes a browser or a tablet ask the pupil itself.
        QCOMPARE(challengeOf(classUrl + QStringLiteral("index.html")),
                 QByteArray("Basic realm=\"Classe CE1\""));
        for (const char* name : {".htaccess", ".htpasswd"}) {
            QCOMPARE(httpStatus(classUrl + QLatin1String(name)), 403);
            QCOMPARE(httpStatus(classUrl + QLatin1String(name), QStringLiteral("classe"), m_code),
                     403);
        }
    }

    // « Écouter » on the page shown: the real voice reads it, each word lit
    // in order; then the ruler and the zoom on the same page.
    void readAloudRulerAndZoom(reader::TForm2& reader) {
        reader::ReadAloud* speech = reader.readAloud;
        QList<int> lit;
        connect(speech, &reader::ReadAloud::wordLit, this,
                [&](int i, const QString&) { lit << i; });
        speech->setSilentClock(true); // no sound card here: the words follow the voice's clock
        speech->TrackBarVitesse->setValue(150);
        QTRY_VERIFY_WITH_TIMEOUT(speech->wordCount() > 0, kLoad);
        QCOMPARE(speech->wordCount(), webpage::wordsOf(kText).size());
        QTest::mouseClick(speech->ButtonEcouter, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(speech->state() == reader::ReadAloud::State::Reading, kLoad);
        QTRY_VERIFY_WITH_TIMEOUT(speech->state() == reader::ReadAloud::State::Stopped, kLoad);
        QList<int> inOrder;
        for (int i = 0; i < speech->wordCount(); ++i)
            inOrder << i;
        QTRY_COMPARE_WITH_TIMEOUT(lit, inOrder, kLoad);
        QVERIFY2(speech->spokenText().contains(QStringLiteral("souris grise")),
                 qPrintable(speech->spokenText()));

        QTest::mouseClick(reader.comfort->rulerButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            runScript(
                reader.WebBrowser1->page(),
                QStringLiteral("window.orvaneRegle ? window.orvaneRegle.etat().actif : false"),
                QWebEngineScript::ApplicationWorld)
                .toBool(),
            kLoad);
        QTest::mouseClick(reader.comfort->zoomPlus, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(
            runJavaScript(reader.WebBrowser1,
                          QStringLiteral("Math.round(window.devicePixelRatio * 100) / 100"))
                .toDouble(),
            1.1, kLoad);
    }

    // The pupil's reader on an empty folder: the class found, the code asked
    // once (typed in capitals) and kept in the keyring; the table of
    // contents and the text opened without asking again.
    void pupilReads(const QString& classUrl, const QString& readerFolder) {
        const QString tocUrl = classUrl + kIdentity + QStringLiteral("/_Tablematieres.html");
        const QString workspace = QDir::currentPath();
        QDir::setCurrent(readerFolder);
        reader::writeBaseUrlSetting(classUrl.section(QLatin1Char('/'), 0, 2));
        reader::TForm2 reader;
        reader.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reader));
        const qsizetype askedBefore = Dialogs::askedPrompts().size();
        Dialogs::queueAnswer(m_code.toUpper());
        type(&reader, "Edit5", QStringLiteral("Colmar"));
        type(&reader, "Edit6", QStringLiteral("Les Tilleuls"));
        type(&reader, "Edit3", QStringLiteral("ce1"));
        QTest::mouseClick(reader.Button2, Qt::LeftButton);
        QVERIFY(loaded(reader.WebBrowser1, QUrl(classUrl + QStringLiteral("index.html"))));
        QCOMPARE(Dialogs::askedPrompts().size(), askedBefore + 1);
        QCOMPARE(Dialogs::askedPrompts().constLast(), QStringLiteral("Le code de la classe :"));
        QString kept;
        QVERIFY(secretstore::read(QStringLiteral("Orvane_Lecteur code de classe"),
                                  reader::ClassCodeAsker::classKey(QUrl(classUrl)), &kept));
        QCOMPARE(kept, m_code);

        clickLink(reader.WebBrowser1, QStringLiteral("a[href*=\"%1/\"]").arg(kIdentity));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(loaded(reader.WebBrowser1, QUrl(tocUrl)));
        QVERIFY(pictureShown(reader));
        clickLink(reader.WebBrowser1, QStringLiteral("a[href=\"Le%20chat.html\"]"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(loaded(reader.WebBrowser1, QUrl(classUrl + kIdentity + "/Le%20chat.html")));
        QCOMPARE(Dialogs::askedPrompts().size(), askedBefore + 1);
        QVERIFY(pictureShown(reader));
        // The pupil's style sheet came too, behind the same code.
        QVERIFY(runJavaScript(reader.WebBrowser1,
                              QStringLiteral("Array.from(document.styleSheets).some(function(s)"
                                             "{return s.href && s.href.endsWith('style.css') &&"
                                             " s.cssRules.length > 0;})"))
                    .toBool());
        readAloudRulerAndZoom(reader);
        if (QTest::currentTestFailed())
            return;
        // The class and the pupil remembered behind the code as elsewhere;
        // the next start opens the table of contents without asking again.
        QCOMPARE(readFile(readerFolder + QStringLiteral("/ecole.txt")),
                 QByteArray("COLMAR\r\nLES_TILLEULS\r\nCE1\r\n"));
        QCOMPARE(readFile(readerFolder + QStringLiteral("/lecteur.txt")),
                 QByteArray("Dupre\r\nLea\r\nlea@ecole.fr\r\n"));
        reader::TForm2 again;
        again.show();
        QCOMPARE(again.Edit7->text(), tocUrl);
        QVERIFY(loaded(again.WebBrowser1, QUrl(tocUrl)));
        QCOMPARE(Dialogs::askedPrompts().size(), askedBefore + 1);
        QDir::setCurrent(workspace);
    }

private slots:
    void initTestCase() {
        if (!systemKeyring().error().isEmpty())
            QSKIP(qPrintable("no keyring for this test: " + systemKeyring().error()));
    }

    void wholeRoadProtected() {
        Dialogs::setTestMode(true);
        setBrowserHookForTests([](const QString& a) { fixture::browserCalls() << a; });
        secretstore::setEnabled(true);
        QVERIFY(secretstore::available());
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        installClassCode();
        const QString classUrl =
            space.publicBaseUrl() + QStringLiteral("/Quenela_") + kClass + QLatin1Char('/');

        // The teacher turns the code on for the class, then registers a pupil.
        FirstStart ws(kClass, kIdentity);
        fixture::writeFile(ws.root + QStringLiteral("/ecole.txt"),
                           "COLMAR\r\nLES_TILLEULS\r\nCE1\r\n");
        turnTheCodeOn(space);
        if (QTest::currentTestFailed())
            return;
        TForm2 registry;
        registry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registry));
        typePupil(&registry,
                  {QStringLiteral("Colmar"), QStringLiteral("Les Tilleuls"), QStringLiteral("ce1"),
                   QStringLiteral("Dupré"), QStringLiteral("Léa"), QStringLiteral("lea@ecole.fr")});
        Dialogs::clearShownMessages();
        QTest::mouseClick(registry.Button1, Qt::LeftButton);
        QVERIFY(QFileInfo(ws.pupil).isDir());
        QCOMPARE(httpStatus(classUrl + QStringLiteral("index.html")), 401);

        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<TForm3*>(QApplication::activeModalWidget());
            publishText(form, ws, classUrl + kIdentity + QStringLiteral("/_Tablematieres.html"));
            if (form)
                form->reject();
        });
        QTest::mouseClick(registry.Button2, Qt::LeftButton);
        if (QTest::currentTestFailed())
            return;
        closedWithoutTheCode(classUrl);
        if (QTest::currentTestFailed())
            return;

        QTemporaryDir readerDir;
        pupilReads(classUrl, readerDir.path());
        if (QTest::currentTestFailed())
            return;

        // The code only in the keyring: no settings file, workspace, web
        // space file, reader file or log line holds it.
        QStringList found;
        for (const QString& root : {fixture::configHome().path(), ws.root, readerDir.path(),
                                    QFileInfo(space.root()).path()})
            found += filesHolding(root, m_code);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        for (const QString& line : logged() + space.journal())
            QVERIFY2(!line.contains(m_code, Qt::CaseInsensitive), qPrintable(line));
    }
};

int main(int argc, char** argv) {
    fixture::configHome();
    systemKeyring().start(); // before anything opens a session bus
    if (!useFullHdOffscreenScreen(fixture::configHome().path()))
        return 1;
    qInstallMessageHandler(keepLog);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestProtectedRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_protectedroad.moc"
