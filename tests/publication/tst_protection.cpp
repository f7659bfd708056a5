// The class code's rule on the web space and the host's answers, against
// the real local web space (FTP to write, HTTP to read).
#include "common/textfile.h"
#include "maitre/protection/classcode.h"
#include "maitre/protection/classcodesection.h"
#include "maitre/protection/classprotection.h"
#include "maitre/protection/classsettings.h"
#include "maitre/protection/httpcheck.h"
#include "maitre/publication/publication.h"
#include "maitre/publication/settingsdialog.h"
#include "tests/publication/publicationfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

using namespace orvane;

namespace {
using fixture::readFile;
using fixture::writeFile;

// The tail of this name is the town, school and class of the ecole.txt records written below,
// joined by "_". teacherRoadWithTheCode compares it with the folder worked out from such a record,
// so the two must change together.
const QString kClassFolder = QStringLiteral("Quenela_COLMAR_LES_TILLEULS_CE1_B");

// The members are, in order, the class folder as FTP reaches it, its public address, the class
// name and the account's folder on the host's disk. The address ends in a slash because the tests
// append page names to it directly.
ClassPlace placeOn(const LocalWebSpace& space) {
    return {QStringLiteral("../") + kClassFolder + QLatin1Char('/'),
            space.publicBaseUrl() + QLatin1Char('/') + kClassFolder + QLatin1Char('/'),
            QStringLiteral("CE1_B"), space.root()};
}

// A class page and a pupil's table of contents, online.
void classOnline(const LocalWebSpace& space) {
    // The pages are written straight to the disk behind the web space, so they are online before
    // any FTP connection is made.
    writeFile(space.root() + "/" + kClassFolder + "/index.html", "<p>classe</p>");
    writeFile(space.root() + "/" + kClassFolder + "/D_e_m/_Tablematieres.html", "<p>textes</p>");
}

QStringList onlineLines(const LocalWebSpace& space, const QString& name) {
    return splitLines(QString::fromUtf8(readFile(space.root() + "/" + kClassFolder + "/" + name)));
}
} // namespace

// The tests that need a host start their own LocalWebSpace and point the saved settings at it,
// then compare what the program reports with what the host holds on disk and answers over HTTP.
// The settings folder is shared by the whole run, so saved settings pass from one test to the next
// unless they are overwritten.
class TestProtection : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. Messages left by an earlier one would otherwise be
    // taken for the answer to the current action.
    void init() {
        fixture::prepareRun();
        Dialogs::clearShownMessages();
    }

    void codeAndHash() {
        const QString code = proposeClassCode();
        QCOMPARE(code.size(), 6);
        for (const QChar c : code)
            QVERIFY(kClassCodeLetters.contains(c));
        // Spaces around a typed code and its capitals do not count, so a code copied from paper in
        // capitals still opens the class.
        QCOMPARE(typedClassCode("  AB3dEF "), QString("ab3def"));
        const QString hash = bcryptHash(code);
        // A bcrypt hash is 60 characters: the 7 of the prefix, which give the variant and cost 10,
        // then 22 of salt and 31 of digest.
        QVERIFY2(hash.startsWith("$2y$10$") && hash.size() == 60, qPrintable(hash));
        QVERIFY(bcryptMatches(code, hash));
        QVERIFY(!bcryptMatches(code + "x", hash));
        // Two hashes of one code differ, so a code can be checked only through bcryptMatches,
        // never by comparing hashes as text.
        QVERIFY(bcryptHash(code) != hash); // salted
    }

    void ruleBlock_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("with");
        // The two marker lines bound what belongs to the program. The class name and the password
        // file's path inside are the arguments ruleBlock passes to withClassRule.
        const QStringList block{kRuleBegin,
                                "AuthType Basic",
                                "AuthName \"Classe CE1_B\"",
                                "AuthUserFile \"/srv/compte/Quenela_X/.htpasswd\"",
                                "Require valid-user",
                                "Options -Indexes",
                                kRuleEnd};
        QTest::newRow("no file") << QStringList{} << block;
        QTest::newRow("host's lines kept")
            << QStringList{"ErrorDocument 404 /404.html", "DirectoryIndex index.html"}
            << QStringList{"ErrorDocument 404 /404.html", "DirectoryIndex index.html"} + block;
        // The new block takes the place of the old one between A and B instead of going to the
        // end, and nothing of the old class name remains.
        QTest::newRow("earlier block replaced in place")
            << QStringList{"A", kRuleBegin, "AuthName \"Classe vieille\"", kRuleEnd, "B"}
            << QStringList{"A"} + block + QStringList{"B"};
    }
    void ruleBlock() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, with);
        const QStringList lines = withClassRule(before, "CE1_B", "/srv/compte/Quenela_X/.htpasswd");
        QCOMPARE(lines, with);
        QVERIFY(hasClassRule(lines));
        // Taking the rule out must give the starting lines without any block they already held.
        // The filter drops the markers, which start with "# Orvane", and the old AuthName line, so
        // the third row comes down to A and B.
        QStringList rest = before;
        rest.removeIf([](const QString& l) {
            return l.contains("Classe vieille") || l.startsWith("# Orvane");
        });
        QCOMPARE(withoutClassRule(lines), rest);
    }

    // The whole road on one machine: the rule put, the class page and a
    // pupil's page asking for the code, the access files never served; then
    // the code turned off: only Orvane's block goes and the class is public.
    void protectThenOpenAgain() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        classOnline(space);
        // The host's own lines, one in UTF-8: kept byte for byte.
        const QStringList hostLines{"ErrorDocument 404 /absent.html", "DirectoryIndex index.html",
                                    "ErrorDocument 403 \"Accès refusé\""};
        // The lines end in CRLF, the last one included, so that the comparison after
        // unprotectClass also catches a changed line ending.
        writeFile(space.root() + "/" + kClassFolder + "/.htaccess",
                  hostLines.join("\r\n").toUtf8() + "\r\n");
        const ClassPlace place = placeOn(space);
        FtpClient client;
        // protectClass and unprotectClass work through this client, so the connection has to be
        // open first.
        QVERIFY(connectionSequence(nullptr, client));
        const QString code = proposeClassCode();
        const ProtectionResult on = protectClass(client, place, code);
        QCOMPARE(on.state, ProtectionState::Protected);
        QVERIFY(classRuleOnline(client, place));
        const QStringList access = onlineLines(space, ".htaccess");
        QCOMPARE(access.mid(0, 3), hostLines);
        // The path is absolute, built from the account's folder: Apache reads a relative
        // AuthUserFile from its own server root, not from the class folder.
        QVERIFY(access.contains("AuthUserFile \"" + space.root() + "/" + kClassFolder +
                                "/.htpasswd\""));
        // The rule stands only in the class folder, and a .htaccess also governs the folders below
        // it, so the pupil's page must ask for the code too. Each page is tried without a code,
        // with the right one and with a wrong one.
        for (const QString& page : {place.publicAddress + "index.html",
                                    place.publicAddress + "D_e_m/_Tablematieres.html"}) {
            QCOMPARE(httpStatus(page), 401);
            QCOMPARE(httpStatus(page, "classe", code), 200);
            QCOMPARE(httpStatus(page, "classe", code + "x"), 401);
        }
        // The access files are refused by name, even to someone who has the code. The last two
        // names are not in the folder, as the listing below shows, and still answer 403 rather
        // than 404.
        for (const char* name : {".htaccess", ".htpasswd", ".htaccess.part", ".htpasswd.ancien"}) {
            QCOMPARE(httpStatus(place.publicAddress + name), 403);
            QCOMPARE(httpStatus(place.publicAddress + name, "classe", code), 403);
        }
        // The code is right here, so the refusal comes from "Options -Indexes": the folder has no
        // index.html to serve in place of a listing.
        QCOMPARE(httpStatus(place.publicAddress + "D_e_m/", "classe", code), 403); // no listing
        // QDir::Hidden is needed to see names starting with a dot. The exact list proves that no
        // working copy, such as a .part file, was left behind.
        const QStringList folder = QDir(space.root() + "/" + kClassFolder)
                                       .entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(folder, (QStringList{".htaccess", ".htpasswd", "index.html"}));

        const ProtectionResult off = unprotectClass(client, place);
        QCOMPARE(off.state, ProtectionState::Public);
        // The whole file is compared as bytes, so the accented line and the final CRLF must have
        // come through both rewrites.
        QCOMPARE(readFile(space.root() + "/" + kClassFolder + "/.htaccess"),
                 hostLines.join("\r\n").toUtf8() + "\r\n");
        QVERIFY(!QFileInfo::exists(space.root() + "/" + kClassFolder + "/.htpasswd"));
        QCOMPARE(httpStatus(place.publicAddress + "index.html"), 200);
        QVERIFY(!classRuleOnline(client, place));
    }

    // The class the browser's question names: towns, schools and classes
    // may hold "_", so it comes from the class record, not from cutting the
    // folder's name; a folder without a record is named whole.
    void classNamedByItsRecord() {
        QTemporaryDir ws;
        // The class records are looked up from the current folder, so the test moves into its own
        // workspace first.
        QVERIFY(QDir::setCurrent(ws.path()));
        writeFile(ws.path() + "/ecole.txt", "COLMAR\r\nLES_TILLEULS\r\nCE1_B\r\n");
        // A second class keeps its record in its own subfolder. Its town holds "_" as well, so
        // cutting SAINT_DIE_JULES_FERRY_CM2 at the underscores could not tell where the class name
        // starts.
        writeFile(ws.path() + "/SAINT_DIE_JULES_FERRY_CM2/lecteurs/ecole.txt",
                  "SAINT_DIE\r\nJULES_FERRY\r\nCM2\r\n");
        const PublicationSettings s = PublicationSettings::load();
        QCOMPARE(classcode::placeOf(s, kClassFolder).className, QString("CE1_B"));
        QCOMPARE(classcode::placeOf(s, "Quenela_SAINT_DIE_JULES_FERRY_CM2").className,
                 QString("CM2"));
        // No record matches this folder, so all that follows "Quenela_" becomes the name.
        QCOMPARE(classcode::placeOf(s, "Quenela_NANCY_JAURES_CP").className,
                 QString("NANCY_JAURES_CP"));
        // The workspace is deleted when the test returns, and the process must not be left
        // standing in a folder that is gone.
        QDir::setCurrent(QDir::tempPath());
    }

    // The teacher's road: the code turned on in the settings for the
    // workspace's class, a pupil published behind it, another computer
    // asked for the code once, then the code turned off again. The code is
    // in no file of the settings, the workspace or the web space.
    void teacherRoadWithTheCode() {
        // Unlike the other tests with a web space, this one puts no page online first: the rule is
        // set before the class page and the pupil's pages arrive.
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        installClassCode();
        QTemporaryDir ws;
        QVERIFY(QDir::setCurrent(ws.path()));
        writeFile(ws.path() + "/ecole.txt", "COLMAR\r\nLES_TILLEULS\r\nCE1_B\r\n");
        QCOMPARE(classcode::currentClassFolder(), kClassFolder);
        const QString pupil = ws.path() + "/eleve/";
        writeFile(pupil + "_Tablematieres.html", "<a href=\"A.html\">A</a>");
        writeFile(pupil + "A.html", "<p>texte</p>");
        QString code;
        {
            // The dialog lives in its own block, so the ones opened later have to read the saved
            // state again.
            PublicationSettingsDialog d;
            auto* section = d.findChild<ClassCodeSection*>("codeDeClasse");
            QVERIFY(section);
            QCOMPARE(section->codeClasse->echoMode(), QLineEdit::Password);
            // A code is already proposed when the section opens. It is kept here because the rest
            // of the test uses it as the right answer; the password display hides it on screen but
            // not from text().
            code = section->codeClasse->text();
            QCOMPARE(code.size(), 6);
            section->protegerClasse->setChecked(true);
            // Protection needs the account's folder to name the password file on the host's disk.
            // Without it the save is refused as a whole and the class stays disabled.
            QVERIFY(!d.save()); // no account folder: says why, nothing turned on
            QVERIFY(Dialogs::lastMessage().startsWith("Indiquez le « Dossier du compte"));
            QVERIFY(!classcode::enabled(kClassFolder));
            section->dossierCompte->setText(space.root());
            QVERIFY(section->avertissementHttp->text().contains("https://")); // code in clear
            const bool saved = d.save();
            QVERIFY2(saved, qPrintable(Dialogs::shownMessages().join(" | ")));
            QCOMPARE(Dialogs::lastMessage(), QString("La classe est protégée : le navigateur "
                                                     "demandera le nom « classe » et le code de "
                                                     "la classe."));
            // The sheet for the families must hold all they need to get in: the address, the user
            // name and the code.
            QTest::mouseClick(section->imprimerFamilles, Qt::LeftButton);
            QVERIFY(section->lastPrinted().contains(placeOn(space).publicAddress + "index.html"));
            QVERIFY(section->lastPrinted().contains("nom d'utilisateur : classe"));
            QVERIFY(section->lastPrinted().contains(code));
        }
        QCOMPARE(classcode::state(kClassFolder), QString("protégée"));
        // A registration: the class page goes behind the rule too.
        writeFile(ws.path() + "/reserve/Indexdeb.txt", "<title>Classe</title><a href=");
        writeFile(ws.path() + "/reserve/Indexfin.txt", "</body>");
        QDir().mkpath(ws.path() + "/classe");
        FtpClient registry;
        // The client is new and not connected; indexHtml opens the connection itself and makes the
        // class page from the two halves in reserve.
        QVERIFY(indexHtml(nullptr, registry, ws.path() + "/reserve/", ws.path() + "/classe/",
                          {"", "COLMAR", "LES_TILLEULS", "CE1_B", "D", "e", "m", {}}));
        QCOMPARE(httpStatus(placeOn(space).publicAddress + "index.html"), 401);
        QCOMPARE(httpStatus(placeOn(space).publicAddress + "index.html", "classe", code), 200);
        const QString remote = "../" + kClassFolder + "/D_e_m/";
        QDir().mkpath(space.root() + "/" + kClassFolder + "/D_e_m");
        FtpClient client;
        QCOMPARE(publishPupilFolder(nullptr, client, pupil, remote).status, UploadOutcome::Done);
        const QString page = placeOn(space).publicAddress + "D_e_m/A.html";
        QCOMPARE(httpStatus(page), 401);
        QCOMPARE(httpStatus(page, "classe", code), 200);
        QVERIFY(Dialogs::lastMessage().contains("le navigateur demandera le nom « classe »"));

        // Another computer: no code here; asked once, checked, then kept.
        classcode::forget(PublicationSettings::load().hostSetting(), kClassFolder);
        // With the code forgotten and the setting off, this computer knows nothing of the
        // protection, while the rule stays on the web space. Publishing has to find that out from
        // the host.
        classcode::setEnabled(kClassFolder, false);
        // The answer is queued before the call because the prompt is read during it. A wrong code
        // stops the publication before anything is sent.
        Dialogs::queueAnswer("zzzz99");
        QCOMPARE(publishPupilFolder(nullptr, client, pupil, remote).status,
                 UploadOutcome::ConnectionFailed);
        QCOMPARE(Dialogs::lastMessage(),
                 QString("Ce code n'ouvre pas la classe sur l'espace web : rien n'a été publié."));
        // The capitals are deliberate: the typed code must be brought to lower case before it is
        // tried.
        Dialogs::queueAnswer(code.toUpper());
        QCOMPARE(publishPupilFolder(nullptr, client, pupil, remote).status, UploadOutcome::Done);
        // The count covers both attempts, the wrong code and the right one. It must still be 2
        // after the next publication, for which no answer is queued.
        QCOMPARE(Dialogs::askedPrompts().size(), 2);
        QCOMPARE(publishPupilFolder(nullptr, client, pupil, remote).status, UploadOutcome::Done);
        QCOMPARE(Dialogs::askedPrompts().size(), 2); // kept for the run
        QCOMPARE(httpStatus(page, "classe", code), 200);

        {
            // A new code: every pupil will be asked again; the old one opens nothing.
            PublicationSettingsDialog d;
            auto* section = d.findChild<ClassCodeSection*>("codeDeClasse");
            // The box is ticked and the code filled in although both were cleared above. Only
            // publications ran in between, so the accepted code also turned the setting back on.
            QVERIFY(section->protegerClasse->isChecked());
            QCOMPARE(section->codeClasse->text(), code);
            section->codeClasse->setText("Nouveau9");
            QVERIFY(d.save());
            QVERIFY(Dialogs::lastMessage().endsWith(
                "Le code a changé : chaque élève devra taper le nouveau code."));
            // "Nouveau9" was typed, but the host accepts it in lower case, the form in which it
            // was saved. The old code must stop working at once, with nothing published again.
            QCOMPARE(httpStatus(page, "classe", "nouveau9"), 200);
            QCOMPARE(httpStatus(page, "classe", code), 401);
        }
        {
            PublicationSettingsDialog d;
            auto* section = d.findChild<ClassCodeSection*>("codeDeClasse");
            QCOMPARE(section->codeClasse->text(), QString("nouveau9"));
            section->protegerClasse->setChecked(false);
            QVERIFY(d.save());
        }
        QCOMPARE(Dialogs::lastMessage(),
                 QString("La classe n'est plus protégée : ses pages sont lisibles par tous."));
        QCOMPARE(httpStatus(page), 200);
        // The search covers the settings, the workspace and the web space with their subfolders
        // and dot files. Both codes are looked for, since each was in use for part of the test.
        for (const QString& folder : {fixture::configHome().path(), ws.path(), space.root()}) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                for (const QByteArray& secret : {code.toUtf8(), QByteArray("nouveau9")})
                    QVERIFY2(!readFile(file).contains(secret), qPrintable(file));
            }
        }
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
    }

    // What the host really does decides what the teacher is told.
    void hostsThatDoNotApplyTheRule_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("ruleStays");
        // The rule changes nothing on such a host but does no harm either, so it stays in place
        // and the teacher is told that the pages are still public.
        QTest::newRow("ignores .htaccess")
            << "ignore" << int(ProtectionState::NotEnforced)
            << "Cet espace web n'applique pas la protection par code : les pages restent lisibles "
               "par tous. Demandez à l'hébergeur ou utilisez un espace qui la prend en charge."
            << true;
        // Here leaving the rule would make the class pages answer 500 to everyone, so it is taken
        // out again and the class ends up public.
        QTest::newRow("answers 500") << "refuse" << int(ProtectionState::Public)
                                     << "Cet espace web refuse la règle de protection : elle a "
                                        "été retirée, les pages restent lisibles par tous."
                                     << false;
        // With no answer the effect of the rule is unknown: it is neither reported as working nor
        // removed.
        QTest::newRow("no HTTP answer") << "silent" << int(ProtectionState::Unchecked)
                                        << "La protection n'a pas pu être vérifiée" << true;
    }
    void hostsThatDoNotApplyTheRule() {
        QFETCH(QString, host);
        QFETCH(int, state);
        QFETCH(QString, message);
        QFETCH(bool, ruleStays);
        LocalWebSpace::Options o;
        // For the "silent" row both options stay false. The host itself is then an ordinary one,
        // and only the address used for checking is changed below.
        o.ignoreHtaccess = host == "ignore";
        o.refuseHtaccess = host == "refuse";
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        classOnline(space);
        ClassPlace place = placeOn(space);
        if (host == "silent") {
            // The system picks a free port, which is closed again at once, so a request to it
            // finds nobody listening. The port is read before closing, since a closed server
            // reports 0. FTP still goes to the real web space, so the rule can be written but not
            // checked.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            place.publicAddress = QString("http://127.0.0.1:%1/").arg(probe.serverPort());
            probe.close();
        }
        FtpClient client;
        QVERIFY(connectionSequence(nullptr, client));
        const ProtectionResult r = protectClass(client, place, "abc234");
        QCOMPARE(int(r.state), state);
        QCOMPARE(r.message, message);
        // The file on the host is read again over FTP, so the reported state is not taken on
        // trust.
        QCOMPARE(classRuleOnline(client, place), ruleStays);
        // After the removal the page must open without a code, which shows that the refused rule
        // no longer blocks it.
        if (host == "refuse")
            QCOMPARE(httpStatus(placeOn(space).publicAddress + "index.html"), 200);
    }
};

// The settings dialogs are widgets, so a full QApplication is needed. The settings folder is set
// before it, so that no test reads or changes the user's own settings.
int main(int argc, char** argv) {
    fixture::configHome();
    QApplication app(argc, argv);
    TestProtection t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_protection.moc"
