// The class code in the pupil's reader: a real web view against the real
// local web space holding a class protected by a code.
#include "common/dialogs.h"
#include "common/records.h"
#include "lecteur/classcode/classcodeasker.h"
#include "lecteur/lecteur.h"
#include "lecteur/unit2.h"
#include "maitre/protection/classcode.h"
#include "tests/publication/publicationfixture.h"
#include "tests/support/fullhdscreen.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

using namespace orvane;
using orvane::reader::ClassCodeAsker;

namespace {
const QString kClass = QStringLiteral("Quenela_COLMAR_LES_TILLEULS_CE1_B");

// The class folder of this web space behind the code.
void protectedClass(const LocalWebSpace& space, const QString& code) {
    const QString folder = space.root() + "/" + kClass + "/";
    fixture::writeFile(folder + "index.html", "<title>Classe</title><p>classe</p>");
    fixture::writeFile(folder + "D/_Tablematieres.html", "<title>Textes</title><p>textes</p>");
    fixture::writeFile(folder + ".htpasswd", (kClassCodeUser + ":" + bcryptHash(code)).toUtf8());
    fixture::writeFile(folder + ".htaccess",
                       withClassRule({}, "CE1_B", folder + ".htpasswd").join("\n").toUtf8());
}

QString classPageOf(const LocalWebSpace& space) {
    return space.publicBaseUrl() + "/" + kClass + "/index.html";
}

// A page of its own profile (its own credentials) with the reader's asker.
struct Reader {
    QWebEngineProfile profile;
    QWebEnginePage page{&profile};
    QString base;
    ClassCodeAsker asker{&page, nullptr, [this] { return base; }};

    // The page's title once loaded; empty when the load failed.
    QString open(const QString& address) {
        QSignalSpy done(&page, &QWebEnginePage::loadFinished);
        page.load(QUrl(address));
        if (!done.wait(30000))
            return QStringLiteral("(pas de fin)");
        return done.first().first().toBool() ? page.title() : QString();
    }
};
// A web space with a class behind « abc234 » and a reader on it.
struct ReaderOfProtectedClass {
    LocalWebSpace space;
    Reader reader;
    bool start() {
        if (!space.start())
            return false;
        protectedClass(space, "abc234");
        reader.base = space.publicBaseUrl();
        return true;
    }
};
} // namespace

class TestReaderClassCode : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Dialogs::setTestMode(true);
        Dialogs::clearShownMessages();
        Dialogs::clearQueuedAnswers();
        ClassCodeAsker::setKeyringEnabled(false);
    }

    void sameOrigin_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("same");
        QTest::newRow("same") << "http://ecole.fr/Quenela_A/index.html" << true;
        QTest::newRow("default port written") << "http://ecole.fr:80/Quenela_A/" << true;
        QTest::newRow("other port") << "http://ecole.fr:8080/Quenela_A/" << false;
        QTest::newRow("other scheme") << "https://ecole.fr/Quenela_A/" << false;
        QTest::newRow("other host") << "http://ecole.fr.evil.example/Quenela_A/" << false;
    }
    void sameOrigin() {
        QFETCH(QString, url);
        QFETCH(bool, same);
        QCOMPARE(ClassCodeAsker::sameOrigin(QUrl(url), QUrl("http://ecole.fr")), same);
    }

    // Asked once, kept, given without asking; a wrong code asks again.
    void asksKeepsAndGivesTheCode() {
        ReaderOfProtectedClass p;
        QVERIFY(p.start());
        LocalWebSpace& space = p.space;
        Reader& r = p.reader;
        const QString classPage = classPageOf(space);
        Dialogs::queueAnswer("mauvais");
        Dialogs::queueAnswer(" ABC234 ");
        QCOMPARE(r.open(classPage), QString("Classe"));
        const QStringList asked = Dialogs::askedPrompts();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0), QString("Le code de la classe :"));
        QVERIFY(asked.at(1).startsWith(orvane::reader::kWrongCodeText));
        QCOMPARE(r.open(space.publicBaseUrl() + "/" + kClass + "/D/_Tablematieres.html"),
                 QString("Textes"));
        // A new page of its own (no credentials cached): given without asking.
        Reader again;
        again.base = space.publicBaseUrl();
        QCOMPARE(again.open(classPage), QString("Classe"));
        QCOMPARE(Dialogs::askedPrompts().size(), 2);
    }

    // Another local server answering 401 on another port gets nothing.
    void anotherHostGetsNothing() {
        LocalWebSpace school, other;
        QVERIFY(school.start());
        QVERIFY(other.start());
        protectedClass(other, "abc234");
        Reader r;
        r.base = school.publicBaseUrl();
        QCOMPARE(r.open(classPageOf(other)), QString());
        QVERIFY(Dialogs::askedPrompts().isEmpty());
    }

    // « Annuler »: nothing remembered, the next load asks again.
    void cancelRemembersNothing() {
        ReaderOfProtectedClass p;
        QVERIFY(p.start());
        LocalWebSpace& space = p.space;
        Reader& r = p.reader;
        const QString classPage = classPageOf(space);
        Dialogs::queueCancel();
        QCOMPARE(r.open(classPage), QString());
        QVERIFY(r.asker.cancelledThisLoad());
        Dialogs::queueAnswer("abc234");
        QCOMPARE(r.open(classPage), QString("Classe"));
        QCOMPARE(Dialogs::askedPrompts().size(), 2);
    }

    // Two frames of one page asking at once: one question.
    void severalRequestsOneQuestion() {
        ReaderOfProtectedClass p;
        QVERIFY(p.start());
        const QString cls = p.space.publicBaseUrl() + "/" + kClass;
        fixture::writeFile(p.space.root() + "/deux.html",
                           ("<title>Deux</title><iframe src=\"" + cls +
                            "/index.html\"></iframe><iframe src=\"" + cls +
                            "/D/_Tablematieres.html\"></iframe>")
                               .toUtf8());
        Dialogs::queueAnswer("abc234");
        QCOMPARE(p.reader.open(p.space.publicBaseUrl() + "/deux.html"), QString("Deux"));
        QCOMPARE(Dialogs::askedPrompts().size(), 1);
        QSignalSpy done(&p.reader.page, &QWebEnginePage::loadFinished);
        QString frames;
        p.reader.page.runJavaScript(
            "Array.from(document.querySelectorAll('iframe')).map(function (f) {"
            " try { return f.contentDocument.title; } catch (e) { return '?'; } }).join(',')",
            [&](const QVariant& v) { frames = v.toString(); });
        QTRY_COMPARE_WITH_TIMEOUT(frames, QString("Classe,Textes"), 20000);
    }

    // The pupil's window, through the reader's size-cap relay: the class
    // page asks for the code, then opens; « Annuler » shows why it does not.
    void readerWindow_data() {
        QTest::addColumn<bool>("give");
        QTest::newRow("code given") << true;
        QTest::newRow("cancelled") << false;
    }
    void readerWindow() {
        QFETCH(bool, give);
        ReaderOfProtectedClass p;
        QVERIFY(p.start());
        QTemporaryDir data;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(data.path()));
        writeThreeLineRecord(data.path() + "/ecole.txt", "Colmar", "Les Tilleuls", "ce1_b");
        orvane::reader::writeBaseUrlSetting(p.space.publicBaseUrl());
        if (give)
            Dialogs::queueAnswer("abc234");
        else
            Dialogs::queueCancel();
        {
            orvane::reader::TForm2 form;
            if (give) {
                QTRY_COMPARE_WITH_TIMEOUT(form.WebBrowser1->title(), QString("Classe"), 60000);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(form.WebBrowser1->title() == QString("Classe protégée"),
                                         60000);
            }
            QCOMPARE(Dialogs::askedPrompts().size(), 1);
        }
        QVERIFY(QDir::setCurrent(before));
    }
};

int main(int argc, char** argv) {
    QTemporaryDir config;
    if (!prepareWebWindows(config))
        return 1;
    QApplication app(argc, argv);
    TestReaderClassCode t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_readerclasscode.moc"
