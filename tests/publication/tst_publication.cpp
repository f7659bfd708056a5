// FTP client, remote folders, class index page and the upload core, against
// the real local web space.
#include "common/textfile.h"
#include "maitre/publication/pendingswaps.h"
#include "maitre/publication/publication.h"
#include "maitre/publication/publishable.h"
#include "maitre/publication/publishrecord.h"
#include "maitre/publication/settingsdialog.h"
#include "maitre/publication/transferprogress.h"
#include "tests/publication/publicationfixture.h"
#include "tests/support/smalldisk.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTcpServer>
#include <QtTest>

using namespace orvane;

namespace {
using fixture::readFile;
using fixture::writeFile;

// A table of contents as the import form writes it: logo and link per
// text, the title as typed.
QByteArray tocPage(const QStringList& titles) {
    // Attributes carry percent-encoded UTF-8 names and the visible text stays in ANSI, so a title
    // "Leçon été" gives href "Le%C3%A7on%20%C3%A9t%C3%A9.html" with the accents still readable
    // between the tags. The blank after src=" belongs to the form being imitated, so readers of
    // the page must cope with it.
    QByteArray out = "<html><body>\r\n";
    for (const QString& t : titles)
        out += "<img src=\" " + QUrl::toPercentEncoding(t + ".jpg") +
               "\"  width=\"70\" height= \"70\"><a href=\"" + QUrl::toPercentEncoding(t + ".html") +
               "\"> " + encodeAnsi(t) + "</a><br>\r\n";
    return out + "</body></html>\r\n";
}

// 64 KiB is chosen against the limits used below: it exceeds the 24 KiB at which the "full"
// servers stop, so the failure falls inside this transfer, and it is far above the 1000 bytes to
// which one test shortens the copy.
QByteArray newPage() {
    return QByteArray(64 * 1024, 'n');
}

// "page.html" online in its old version, the new one in the pupil folder.
void oldPageOnlineNewOneHere(const QString& remoteFolder, const QString& pupilFolder) {
    // remoteFolder must end with a slash and pupilFolder must not: the first is joined straight to
    // the file name, the second gets its slash here.
    writeFile(remoteFolder + "page.html", "ancienne\r\n");
    writeFile(pupilFolder + "/_Tablematieres.html", tocPage({"page"}));
    writeFile(pupilFolder + "/page.html", newPage());
}

// Port 0 lets the system pick a free port. The number is read before the destructor of probe
// closes the listener, so the caller gets a port that was valid a moment ago and now has nobody
// listening.
int closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes
}
} // namespace

// Qt Test calls the private slots one by one, with init() before each row of a test that has a
// _data slot. A test starts a LocalWebSpace, points the saved settings at it, runs the real
// client, then judges by four traces: the files under space.root(), the command journal, the
// messages collected by Dialogs and the browser calls. The remote address "../Quenela_A_B_C/D/"
// lands on disk at space.root() + "/Quenela_A_B_C/D/".
class TestPublication : public QObject {
    Q_OBJECT
private slots:
    // After a publication, changing one text of the pupil makes that text
    // alone « à publier »; the record never goes online. A folder without a
    // record is « à publier » whole.
    void changedTextAloneIsToPublish() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        QTemporaryDir pupil;
        const QString local = pupil.path() + "/";
        const QString remote = space.root() + "/Quenela_A_B_C/D/";
        // The remote folder has to be there first: publishPupilFolder does not create it, and the
        // row "remote folder missing" of transferFailures shows the same call ending in
        // TransferFailed.
        QDir().mkpath(remote);
        for (const char* name : {"Le loup.html", "La pluie.html"})
            writeFile(local + name, "<p>texte</p>");
        writeFile(local + "style.css", "body { }");
        writeLines(local + "_Tablematieres.html", {"<a href=\"Le loup.html\">Le loup</a><br>",
                                                   "<a href=\"La pluie.html\">La pluie</a><br>"});
        // Four names come back: the two linked pages, style.css and the table of contents. The
        // list stays valid for the whole test because later steps change the content of a file,
        // never which files exist.
        const QStringList needed = orvane::publishableFiles(local);
        QCOMPARE(filesToPublish(local, needed), needed);
        FtpClient client;
        QCOMPARE(publishPupilFolder(nullptr, client, local, "../Quenela_A_B_C/D/").status,
                 UploadOutcome::Done);
        QVERIFY(!QFile::exists(remote + kPublicationRecord));
        // The record is written beside the pupil's files by the publication itself and holds one
        // entry per file needed, four here. It is what filesToPublish compares the folder with on
        // the next line.
        QCOMPARE(readPublicationRecord(local).size(), needed.size());
        QCOMPARE(filesToPublish(local, needed), QStringList());
        // Same size, other content: the hash tells.
        writeFile(local + "La pluie.html", "<p>texto</p>");
        // "texte" and "texto" have the same length, so a comparison of sizes alone would return an
        // empty list here. The three untouched files must stay out of the answer.
        QCOMPARE(filesToPublish(local, needed), QStringList{"La pluie.html"});
        // Published again: nothing left, and the record stays offline.
        QCOMPARE(publishPupilFolder(nullptr, client, local, "../Quenela_A_B_C/D/").status,
                 UploadOutcome::Done);
        // The second publication must have refreshed the entry of the changed page. With the old
        // entry kept, that page would stay « à publier » for ever.
        QCOMPARE(filesToPublish(local, needed), QStringList());
        QVERIFY(!QFile::exists(remote + kPublicationRecord));
    }
    // Qt Test recognises this name and runs it before each test function and each data row, not as
    // a test. The list of browser calls is shared by the whole process, so without the clear the
    // checks for exactly one call would count those of earlier tests.
    void init() {
        fixture::prepareRun();
        fixture::browserCalls().clear();
    }

    // The column "requests" is the exact sequence expected, order included. The full path is tried
    // first; only when that is refused does the client go back to "../" and walk down, one level
    // at a time, sending MKD for a level whose CWD has just failed.
    void forceFtpDirectories_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("requests");
        // The common case costs a single request: the first CWD succeeds and nothing else is sent.
        QTest::newRow("pupil folder exists")
            << QStringList{"Quenela_A_B_C/D"} << QStringList{"CWD ../Quenela_A_B_C/D/"};
        // The class level answers its CWD, so it gets no MKD; the pupil level is refused a second
        // time during the walk and is then made. That gives five requests.
        QTest::newRow("class folder exists")
            << QStringList{"Quenela_A_B_C"}
            << QStringList{"CWD ../Quenela_A_B_C/D/", "CWD ../", "CWD ../Quenela_A_B_C/",
                           "CWD ../Quenela_A_B_C/D/", "MKD ../Quenela_A_B_C/D/"};
        // Both levels are refused, so each CWD of the walk is followed by its MKD, six requests in
        // all. The parent must be made before the child, since MKD makes one level only.
        QTest::newRow("nothing exists")
            << QStringList{} << QStringList{"CWD ../Quenela_A_B_C/D/", "CWD ../",
                                            "CWD ../Quenela_A_B_C/",   "MKD ../Quenela_A_B_C/",
                                            "CWD ../Quenela_A_B_C/D/", "MKD ../Quenela_A_B_C/D/"};
    }
    void forceFtpDirectories() {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, requests);
        LocalWebSpace space;
        QVERIFY(space.start());
        for (const QString& d : existing)
            QVERIFY(QDir().mkpath(space.root() + "/" + d));
        fixture::useWebSpace(space);
        FtpClient client;
        // ForceFtpDirectories needs an open session: on a client that is not connected it throws
        // FtpError, as connectionFailures checks.
        QVERIFY(connectionSequence(nullptr, client));
        ForceFtpDirectories(client, "../Quenela_A_B_C/D/");
        // The journal also holds the login commands, so only the folder requests are compared with
        // the row.
        QCOMPARE(fixture::folderRequests(space.journal()), requests);
        QVERIFY(QFileInfo(space.root() + "/Quenela_A_B_C/D").isDir());
        // The refused CWDs were part of the search, so they must neither close the session nor, as
        // the next check says, show the teacher a message.
        QVERIFY(client.connected());
        QVERIFY(Dialogs::shownMessages().isEmpty());
    }

    void refusedChangeKeepsTheSession() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        FtpClient client;
        QVERIFY(connectionSequence(nullptr, client));
        // The two calls report a refusal differently: changeDir returns false, since a missing
        // folder is an ordinary answer, while makeDir throws FtpError. Callers rely on this to
        // probe for a folder without a try block.
        QVERIFY(!client.changeDir("../absent/"));
        QVERIFY(client.connected());
        client.makeDir("../absent/");
        QVERIFY(client.changeDir("../absent/"));
        QVERIFY_THROWS_EXCEPTION(FtpError, client.makeDir("../absent/")); // already there
        // count() compares whole journal entries. A client that silently reconnected after a
        // refusal would log in again and bring the count to 2.
        QCOMPARE(space.journal().count("USER orvane"), 1);                // one control connection
    }

    // In both rows the server offers TLS; what changes is whether the settings demand it. The
    // first row therefore proves that the client encrypts when it can, without being forced to.
    void tlsWhenOffered_data() {
        QTest::addColumn<bool>("required");
        QTest::newRow("offered") << false;
        QTest::newRow("required") << true;
    }
    void tlsWhenOffered() {
        QFETCH(bool, required);
        QTemporaryDir keys;
        const QString pem = keys.path() + "/serveur.pem";
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                  "-subj", "/CN=127.0.0.1", "-addext",
                                  "subjectAltName=IP:127.0.0.1", "-keyout", pem, "-out", pem});
        // Making a 2048-bit RSA key can be slow on a loaded machine, hence a whole minute.
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);
        LocalWebSpace::Options o;
        o.tlsCertificate = pem;
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space, required);
        // This setting is static and so holds for every FtpClient of the process. It must be in
        // place before the connection, when the certificate is checked.
        FtpClient::setTrustedCertificatesForTests(pem);
        FtpClient client;
        const bool connected = connectionSequence(nullptr, client);
        // The trust is withdrawn before the result is checked: QVERIFY2 leaves the function on
        // failure, and a setting left behind would make untrustedCertificateIsRefused accept its
        // server.
        FtpClient::setTrustedCertificatesForTests(QString());
        QVERIFY2(connected, qPrintable(Dialogs::lastMessage()));
        QVERIFY(client.tlsActive());
        ForceFtpDirectories(client, "../Quenela_A_B_C/D/");
        writeFile(keys.path() + "/page.html", "<p>chiffré</p>");
        client.upload(keys.path() + "/page.html", "../Quenela_A_B_C/D/page.html");
        QCOMPARE(readFile(space.root() + "/Quenela_A_B_C/D/page.html"),
                 QByteArray("<p>chiffré</p>"));
        // AUTH must be the very first command, ahead of USER and PASS, or the login would cross
        // the network in clear.
        QVERIFY(space.journal().first().startsWith("AUTH "));
        // AUTH protects the control connection only; PROT P asks for the data connections to be
        // encrypted too, which is what covers the page itself.
        QVERIFY(space.journal().contains("PROT P"));
    }

    void untrustedCertificateIsRefused() {
        QTemporaryDir keys;
        const QString pem = keys.path() + "/serveur.pem";
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                  "-subj", "/CN=127.0.0.1", "-keyout", pem, "-out", pem});
        QVERIFY(openssl.waitForFinished(60000));
        LocalWebSpace::Options o;
        o.tlsCertificate = pem;
        LocalWebSpace space(o);
        QVERIFY(space.start());
        // TLS is not required here, yet the connection must still fail: once the server offers
        // TLS, a certificate that cannot be verified is an error and not a reason to go on in
        // clear. Unlike tlsWhenOffered, nothing adds the self-signed certificate to the trusted
        // ones.
        fixture::useWebSpace(space);
        FtpClient client;
        QVERIFY(!connectionSequence(nullptr, client));
        QVERIFY2(Dialogs::lastMessage().contains("certificate"),
                 qPrintable(Dialogs::lastMessage()));
        QVERIFY(!space.journal().contains("PASS ****")); // no password over an unverified link
    }

    // "inMessage" is a fragment that the one message shown must contain. 530 is the FTP reply for
    // a login that is not accepted, so that row also proves that the server's own answer reaches
    // the teacher.
    void connectionFailures_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("wrong password") << "password"
                                        << "530";
        QTest::newRow("server down") << "down"
                                     << "Connexion au serveur FTP 127.0.0.1:";
        QTest::newRow("TLS required, not offered") << "tls"
                                                   << "TLS";
    }
    void connectionFailures() {
        QFETCH(QString, how);
        QFETCH(QString, inMessage);
        LocalWebSpace space;
        QVERIFY(space.start());
        // The space is built without a certificate and so has no TLS to offer; requiring it in the
        // settings is enough to make the "tls" row fail.
        fixture::useWebSpace(space, how == "tls");
        if (how == "password") {
            ftppassword::forget("orvane", space.ftpHost());
            ftppassword::remember("orvane", space.ftpHost(), "faux");
        }
        // The password is remembered again after the port changes because passwords are kept by
        // user and host setting, and the port is part of that setting. Without this the sequence
        // would stop at a password prompt and not at the dead port.
        if (how == "down") {
            PublicationSettings s = PublicationSettings::load();
            s.port = closedPort();
            s.save();
            ftppassword::remember("orvane", s.hostSetting(), "orvane");
        }
        if (how == "unset")
            PublicationSettings{}.save();
        FtpClient client;
        QVERIFY(!connectionSequence(nullptr, client));
        // One failure, one message: connectionSequence reports the error itself and its callers
        // only test the returned value. The password tried must not be repeated in the text.
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        QVERIFY2(Dialogs::lastMessage().contains(inMessage), qPrintable(Dialogs::lastMessage()));
        QVERIFY(!Dialogs::lastMessage().contains("faux"));
        QVERIFY(!client.connected());
        // What follows: the remote folders then fail with "not connected".
        try {
            ForceFtpDirectories(client, "../Quenela_A_B_C/D/");
            QFAIL("no error");
        } catch (const FtpError& e) {
            QCOMPARE(e.message(), QString("Non connecté au serveur FTP."));
        }
    }

    void refusedPasswordIsAskedAgain() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        // A wrong password is planted as if typed earlier in the run. The first connection uses it
        // without a prompt and is refused; the refusal must also make the program forget it,
        // otherwise the second connection would fail in the same way and never ask.
        ftppassword::remember("orvane", space.ftpHost(), "faux");
        FtpClient client;
        QVERIFY(!connectionSequence(nullptr, client));
        Dialogs::queueAnswer("orvane");
        QVERIFY(connectionSequence(nullptr, client));
        // A total of one prompt covers both connections so far, which proves that the first
        // attempt used the remembered password and only the second one asked.
        QCOMPARE(Dialogs::askedPrompts().size(), 1);
        QVERIFY(connectionSequence(nullptr, client)); // kept for the run: no second prompt
        QCOMPARE(Dialogs::askedPrompts().size(), 1);
        Dialogs::clearShownMessages();
        ftppassword::forget("orvane", space.ftpHost());
        // The queued answer was used up above and the password has just been forgotten, so the
        // prompt finds no answer and counts as cancelled. The earlier messages were cleared so
        // that the text compared next belongs to this attempt.
        QVERIFY(!connectionSequence(nullptr, client)); // prompt cancelled
        QCOMPARE(Dialogs::lastMessage(),
                 QString("Connexion FTP annulée : aucun mot de passe saisi."));
    }

    void anonymousNeedsNoPassword() {
        LocalWebSpace::Options o;
        o.user = "anonymous";
        o.password = "";
        LocalWebSpace space(o);
        QVERIFY(space.start());
        // The settings are written by hand here, without remembering any password, so that a
        // prompt would show up if the client wanted one. setHostSetting takes the "host:port"
        // form, which matters because the local server does not use the standard port.
        PublicationSettings s;
        s.setHostSetting(space.ftpHost());
        s.user = "anonymous";
        s.publicUrl = space.publicBaseUrl();
        s.save();
        FtpClient client;
        QVERIFY(connectionSequence(nullptr, client));
        QVERIFY(Dialogs::askedPrompts().isEmpty());
        QVERIFY(Dialogs::shownMessages().isEmpty());
    }

    // Each pupil shown as « Prénom Nom », never the mail; every address the
    // pupil's online folder, folded and percent-encoded.
    void classIndexLines_data() {
        // An empty identity lets classIndexLines build the new pupil's folder from the name and
        // the mail; a given one is used as it stands. "names" runs parallel to "listed", and when
        // it is empty the shown names are derived from the folders.
        QTest::addColumn<QString>("identity"); // the new pupil's folder
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("names"); // the listed pupils' shown names
        QTest::addColumn<QStringList>("links");
        const QString cls = "http://h/Quenela_LYON_LES_PRES_CM1/";
        // The first link begins with the bare quote and not with "<a href=", because the opening
        // template already ends with "<a href=" and the new pupil's line completes that tag. The
        // listed pupils follow with whole tags.
        const QString martin =
            "\"" + cls + "Martin_Lea_Emile_MAIL/_Tablematieres.html\">Léa Émile Martin</a><br>";
        const auto listed = [&](const QString& folder, const QString& name) {
            return "<a href=\"" + cls + folder + "/_Tablematieres.html\">" + name + "</a><br>";
        };
        QTest::newRow("first pupil") << "" << QStringList{} << QStringList{} << QStringList{martin};
        // From a folder alone, the first part is taken as the surname and the second as the first
        // name: "B_b_m" gives "b B". A surname of two words cannot be told apart this way, so the
        // second row entry comes out visibly wrong and shows why typed names are preferred.
        QTest::newRow("two listed, names from their folders")
            << "" << QStringList{"B_b_m", "Le_Bris_Anne_Marie_m"} << QStringList{}
            << QStringList{martin, listed("B_b_m", "b B"),
                           listed("Le_Bris_Anne_Marie_m", "Bris Le")};
        QTest::newRow("typed names of the listed")
            << "Martin_Lea_Emile_MAIL" << QStringList{"Dupre_Lea_lea@ce1", "Petit_Jules_j"}
            << QStringList{"Léa Dupré", "Jules Petit"}
            << QStringList{martin, listed("Dupre_Lea_lea@ce1", "Léa Dupré"),
                           listed("Petit_Jules_j", "Jules Petit")};
        // A mail typed with an accent: the online folder is folded.
        QTest::newRow("accent in a listed mail")
            << "" << QStringList{"Dupre_Lea_léa@ce1"} << QStringList{"Léa Dupré"}
            << QStringList{martin, listed("Dupre_Lea_lea@ce1", "Léa Dupré")};
        // The identity differs from the derived folder only by its capitals. The address must
        // follow the identity exactly, since the folder online may distinguish case.
        QTest::newRow("the new pupil's own folder")
            << "MARTIN_Lea_Emile_MAIL" << QStringList{} << QStringList{}
            << QStringList{"\"" + cls +
                           "MARTIN_Lea_Emile_MAIL/_Tablematieres.html\">Léa Émile Martin</a><br>"};
        // The address and the shown text follow different rules. In the address é is folded to e,
        // ß has no folded form and becomes %C3%9F, # becomes %23 and % becomes %25, while @ stays.
        // In the text the letters stay as they are and only & is escaped, to &amp;.
        QTest::newRow("names needing encoding")
            << "" << QStringList{"Groß_Zoé_z#1@cm1", "A&B_c_m%"} << QStringList{}
            << QStringList{martin, listed("Gro%C3%9F_Zoe_z%231@cm1", "Zoé Groß"),
                           listed("A%26B_c_m%25", "c A&amp;B")};
        // The earlier pupils keep the names the class knows.
        QTest::newRow("two Léa Dupré, and the new pupil's name taken")
            << "" << QStringList{"Dupre_Lea_a", "Dupre_Lea_b", "Martin_Lea_Emile_x"}
            << QStringList{"Léa Dupré", "Léa Dupré", "Léa Émile Martin"}
            << QStringList{"\"" + cls +
                               "Martin_Lea_Emile_MAIL/_Tablematieres.html\">Léa Émile Martin "
                               "(2)</a><br>",
                           listed("Dupre_Lea_a", "Léa Dupré"),
                           listed("Dupre_Lea_b", "Léa Dupré (2)"),
                           listed("Martin_Lea_Emile_x", "Léa Émile Martin")};
    }
    void classIndexLines() {
        QFETCH(QString, identity);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, names);
        QFETCH(QStringList, links);
        // The values are positional, in the order in which ClassIndex declares its fields. Nearly
        // all are strings, so swapping two fields there would still compile here and only show up
        // as wrong links.
        ClassIndex c{"http://h",  "LYON", "LES_PRES", "CM1",    "Martin",
                     "Léa Émile", "MAIL", listed,     identity, names};
        // Two one-line templates stand in for the opening and closing files, and the links must
        // land between them. Numbers for equal names are given to the listed pupils first, so the
        // new pupil, although written first on the page, is the one who receives "(2)" when the
        // name is taken.
        const QStringList lines = orvane::classIndexLines({"<html>", "<a href="}, {"</html>"}, c);
        const QStringList expected =
            QStringList{"<html>", "<a href="} + links + QStringList{"</html>"};
        QCOMPARE(lines, expected);
    }

    void tableOfContentsAddress() {
        // The leading "../" is dropped and the rest is put after the public address. In contrast
        // to the class page, accents are not folded here: the remote folder is taken as it is, so
        // é becomes %C3%A9. A raw # would turn the end of the address into a fragment.
        QCOMPARE(publicTableOfContentsAddress("http://h", "../Quenela_A_B_C/D/"),
                 QString("http://h/Quenela_A_B_C/D/_Tablematieres.html"));
        QCOMPARE(
            publicTableOfContentsAddress("http://h", "../Quenela_A_B_C/Groß_Zoé_z#1@cm1/"),
            QString("http://h/Quenela_A_B_C/Gro%C3%9F_Zo%C3%A9_z%231@cm1/_Tablematieres.html"));
    }

    void indexHtmlIsWrittenAndReplacesTheRemoteOne() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        QTemporaryDir ws;
        const QString reserve = ws.path() + "/reserve/";
        // The opening template stops in the middle of a tag. The tag and its value end up on two
        // lines of the page, which HTML allows, and the expected lines below keep that split.
        writeFile(reserve + "Indexdeb.txt", "<html><body>\r\n<a href=");
        writeFile(reserve + "Indexfin.txt", "</body></html>\r\n");
        const QString classFolder = ws.path() + "/LYON_LES_PRES_CM1/";
        QDir().mkpath(classFolder);
        // An older page is already online, so the upload has to replace a file and not only create
        // one.
        writeFile(space.root() + "/Quenela_LYON_LES_PRES_CM1/index.html", "ancienne page");
        // Names kept as typed, a register line from before them, a bare folder.
        const QString pupils = classFolder + "lecteurs/";
        writeFile(pupils + "noms.txt", encodeAnsi("Dupre_Lea_lea@ce1;Léa;Dupré\r\n"));
        // Each of the three listed pupils gets the shown name from a different source: the first
        // from noms.txt with accents, the second from this register, which separates a two-word
        // surname from the first names, and the third from the folder name alone because neither
        // file mentions it.
        writeFile(pupils + "ListeLecteurs.txt",
                  "Dupre;Lea;CM1;lea@ce1\r\nLe_Bris;Anne_Marie;CM1;m\r\n");
        FtpClient client;
        // The public address is passed empty, yet the links expected below start with the address
        // of the web space: indexHtml fills it in from the settings. The client is handed over
        // unconnected, and indexHtml both opens and closes the session.
        indexHtml(nullptr, client, reserve, classFolder,
                  {"",
                   "LYON",
                   "LES_PRES",
                   "CM1",
                   " Martin ",
                   "Léa",
                   "MAIL",
                   {"Dupre_Lea_lea@ce1", "Le_Bris_Anne_Marie_m", "Bon_Ali_m"},
                   "Martin_Lea_MAIL"});
        const QString cls = space.publicBaseUrl() + "/Quenela_LYON_LES_PRES_CM1/";
        const QStringList expected{
            "<html><body>",
            "<a href=",
            "\"" + cls + "Martin_Lea_MAIL/_Tablematieres.html\">Léa Martin</a><br>",
            "<a href=\"" + cls + "Dupre_Lea_lea@ce1/_Tablematieres.html\">Léa Dupré</a><br>",
            "<a href=\"" + cls +
                "Le_Bris_Anne_Marie_m/_Tablematieres.html\">Anne Marie Le Bris</a><br>",
            "<a href=\"" + cls + "Bon_Ali_m/_Tablematieres.html\">Ali Bon</a><br>",
            "</body></html>"};
        // The surname was typed with blanks around it. They are trimmed on the page, while the
        // line added to noms.txt just below keeps them as typed.
        QCOMPARE(readLines(classFolder + "index.html"), expected);
        // The new pupil's names as typed, beside the register, never online.
        QCOMPARE(readFile(pupils + "noms.txt"),
                 encodeAnsi("Dupre_Lea_lea@ce1;Léa;Dupré\r\nMartin_Lea_MAIL;Léa; Martin \r\n"));
        // The register and the names lie in the subfolder "lecteurs" of the class folder; finding
        // a single file online proves that only the page was sent.
        QCOMPARE(QDir(space.root() + "/Quenela_LYON_LES_PRES_CM1").entryList(QDir::Files),
                 QStringList{"index.html"});
        QCOMPARE(readFile(space.root() + "/Quenela_LYON_LES_PRES_CM1/index.html"),
                 readFile(classFolder + "index.html"));
        QVERIFY(readFile(classFolder + "index.html").endsWith("</body></html>\r\n"));
        QVERIFY(!client.connected());
    }

    // What a reader needs goes online, nothing else; what an earlier
    // publication left there and the leftovers of cut transfers go away.
    void publicationSendsWhatAReaderNeeds() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        QTemporaryDir ws;
        QDir().mkpath(ws.path() + "/atelier");
        // The remote address is relative and is also used on the local disk: from "atelier",
        // "../Quenela_V_E_C/D_e_m/" points beside the workspace, where the copy is kept. Without
        // this change of folder, the copy would be looked for relative to wherever the tests were
        // started.
        QVERIFY(QDir::setCurrent(ws.path() + "/atelier"));
        const QString pupil = ws.path() + "/atelier/V_E_C/lecteurs/D_e_m/";
        // The page names style.css and fond.jpg. That reference is what makes the picture
        // publishable, since no text is called "fond".
        const QByteArray page = "<link rel=\"stylesheet\" href=\"style.css\">\r\n"
                                "<TD width=30 background=\"fond.jpg\"></TD><p>texte</p>\r\n";
        // Exactly what must be online afterwards. QMap keeps its keys sorted, so keys() can be
        // compared directly with sorted lists. The 3000 bytes of 0xff check that binary data
        // arrives unchanged.
        const QMap<QString, QByteArray> published{
            {"_Tablematieres.html", tocPage({"Le loup", "Leçon été"})},
            {"Le loup.html", page},
            {"Le loup.txt", "loup\r\n"},
            {"Le loup.jpg", "logo"},
            {"Leçon été.html", page},
            {"Leçon été.txt", "accents\r\n"},
            {"Leçon été.jpg", "logo"},
            {"style.css", "body { }\r\n"},
            {"fond.jpg", QByteArray(3000, '\xff')}};
        // Files that must stay on the teacher's disk, including near misses: copies and temporary
        // names that begin like a published file, and a whole page that the table of contents no
        // longer links.
        const QMap<QString, QByteArray> local{
            {"ListeImages.txt", "C:\\Users\\maitresse\\Images\\chat.jpg\r\n"},
            {"_Tablematieres.txt", "liste\r\n"},
            {"entete.html", "<html>\r\n"},
            {"FinFichier.html", "</html>\r\n"},
            {"TexteAlire2.html", page},
            {"TexteAlire_copie.html", page},
            {"Le loup.html.bak", page},
            {"style.css.Xa12bQ", "body {"},
            {".Le loup.html.part", "fichier caché de l'élève"},
            {"Ancien texte.html", page}, // taken out of the table of contents
            {"reglages.ini", "[eleve]\r\n"}};
        for (const auto* files : {&published, &local})
            for (auto it = files->begin(); it != files->end(); ++it)
                writeFile(pupil + it.key(), it.value());
        QDir().mkpath(pupil + "brouillons");
        const QString remote = space.root() + "/Quenela_V_E_C/D_e_m/";
        // Online from earlier publications and cut transfers.
        for (const char* name : {"ListeImages.txt", "TexteAlire_copie.html", "Ancien texte.html",
                                 ".Le loup.html.part", ".Ancien texte.html.ancien", ".htaccess"})
            writeFile(remote + name, "en ligne");
        QDir().mkpath(ws.path() + "/Quenela_V_E_C/D_e_m"); // the copy beside the workspace
        FtpClient client;
        const UploadOutcome out =
            publishPupilFolder(nullptr, client, pupil, "../Quenela_V_E_C/D_e_m/");
        QCOMPARE(out.status, UploadOutcome::Done);
        // The order of sending is not the subject here, so a sorted copy is compared; the place of
        // the table of contents at the end is checked in publishableFiles.
        QStringList sent = out.filesSent;
        sent.sort();
        QCOMPARE(sent, published.keys());
        QStringList skipped = out.entriesSkipped;
        skipped.sort();
        // The outcome reports whatever the folder listing gave and was not sent, including the
        // entries "." and ".." and the subfolder. Sent and skipped together thus account for the
        // whole folder.
        QStringList expectedSkipped = QStringList{".", "..", "brouillons"} + local.keys();
        expectedSkipped.sort();
        QCOMPARE(skipped, expectedSkipped);
        // Of the six files placed online beforehand only .htaccess survives. The other five go
        // because they are private files, a withdrawn page or leftovers ending in .part and
        // .ancien. The list of published names is the one addition that does not come from the
        // pupil's folder.
        const QStringList online =
            QStringList{".htaccess", ".orvane_publies.txt"} + published.keys();
        QCOMPARE(QDir(remote).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                        QDir::Name),
                 online);
        for (auto it = published.begin(); it != published.end(); ++it) {
            QCOMPARE(readFile(remote + it.key()), it.value());
            QCOMPARE(readFile(ws.path() + "/Quenela_V_E_C/D_e_m/" + it.key()), it.value());
        }
        // The list is plain ASCII, one percent-encoded name per line, so accents survive whatever
        // the server does with text. It is decoded before the comparison and does not name itself.
        QStringList listed =
            splitLines(QString::fromLatin1(readFile(remote + ".orvane_publies.txt")));
        for (QString& name : listed)
            name = QUrl::fromPercentEncoding(name.toLatin1());
        listed.sort();
        QCOMPARE(listed, published.keys());
        QCOMPARE(fixture::browserCalls(),
                 QStringList{space.publicBaseUrl() + "/Quenela_V_E_C/D_e_m/_Tablematieres.html"});
        QVERIFY(Dialogs::shownMessages().isEmpty());
        QVERIFY(!client.connected());
        // Clean-up, uploads and the list all share one login; a second USER would mean that the
        // session was lost or reopened on the way.
        QCOMPARE(space.journal().count("USER orvane"), 1);
    }

    // A table of contents written by an earlier version shows the pages'
    // file names: both files show the titles before anything is sent, the
    // links and every other line as they were.
    void olderTableOfContentsShowsTitlesOnceRepublished() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        QTemporaryDir pupil;
        const QString local = pupil.path() + "/";
        const QString remote = space.root() + "/Quenela_A_B_C/D/";
        for (const char* name : {"Le loup.html", "Qui _.html", "Leçon été.html"})
            writeFile(local + QString::fromUtf8(name), "texte");
        writeFile(local + "style.css", "body { }");
        // Builds one line in the old form, with the shown text given apart from the link so that
        // "before" and "after" can differ in that text alone.
        const auto older = [](const QString& logo, const QString& link, const QString& text) {
            return "<img src=\" " + logo + "\"  width=\"70\" height= \"70\"><a href=\"" + link +
                   "\"> " + text + "</a><br>";
        };
        // The second entry is the telling one: its file is "Qui _.html" but it shows "Qui ?.html".
        // The title has to come from the shown text minus ".html", since the file name has already
        // lost the question mark.
        const QStringList before{older("Le loup.jpg", "Le loup.html", "Le loup.html"),
                                 older("Qui%20_.jpg", "Qui%20_.html", "Qui ?.html"),
                                 older("Le%C3%A7on%20%C3%A9t%C3%A9.jpg",
                                       "Le%C3%A7on%20%C3%A9t%C3%A9.html", "Leçon été.html")};
        const QStringList after{older("Le loup.jpg", "Le loup.html", "Le loup"),
                                older("Qui%20_.jpg", "Qui%20_.html", "Qui ?"),
                                older("Le%C3%A7on%20%C3%A9t%C3%A9.jpg",
                                      "Le%C3%A7on%20%C3%A9t%C3%A9.html", "Leçon été")};
        // This link also shows a file name, but it has no logo in front and so is not the line of
        // a text. It must be left alone, which a blunt removal of ".html" would not do.
        const QStringList head{"<html><body>", "<a href=\"aide.html\"> aide.html</a>"};
        writeLines(local + "_Tablematieres.txt", before);
        writeLines(local + "_Tablematieres.html", head + before + QStringList{"</body></html>"});
        QDir().mkpath(remote);
        FtpClient client;
        QCOMPARE(publishPupilFolder(nullptr, client, local, "../Quenela_A_B_C/D/").status,
                 UploadOutcome::Done);
        // Both files on the disk are corrected, not just the copy sent, so that a page rebuilt
        // later from either one keeps the titles.
        QCOMPARE(readLines(local + "_Tablematieres.txt"), after);
        const QStringList page = head + after + QStringList{"</body></html>"};
        QCOMPARE(readLines(local + "_Tablematieres.html"), page);
        QCOMPARE(readLines(remote + "_Tablematieres.html"), page);
        QVERIFY(!QFile::exists(remote + "_Tablematieres.txt"));
        // Published again: nothing left to change.
        const QDateTime written = QFileInfo(local + "_Tablematieres.txt").lastModified();
        // The modification time was noted just before this call. If the second publication wrote
        // the file again, even with the same content, the time would move and the comparison below
        // would fail.
        QCOMPARE(publishPupilFolder(nullptr, client, local, "../Quenela_A_B_C/D/").status,
                 UploadOutcome::Done);
        QCOMPARE(QFileInfo(local + "_Tablematieres.txt").lastModified(), written);
    }

    // A table of contents that cannot be rewritten (a full disk) stops the
    // publication with the reason, before anything is sent; both files stay.
    void tableOfContentsNotRewrittenSendsNothing() {
        SmallDisk disk;
        // The small disk has to be mounted, which not every machine permits. The test is then
        // skipped with the reason and not counted as a failure.
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.skipReason()));
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        const QString local = disk.path();
        writeFile(local + "A.html", "texte");
        const QByteArray older = "<img src=\" A.jpg\"  width=\"70\" height= \"70\"><a "
                                 "href=\"A.html\"> A.html</a><br>\r\n";
        writeFile(local + "_Tablematieres.txt", older);
        writeFile(local + "_Tablematieres.html", older);
        // The disk is filled only after the pupil's files are written, so they are whole and it is
        // the rewriting of the table of contents that finds no room.
        disk.fill();
        FtpClient client;
        const UploadOutcome out = publishPupilFolder(nullptr, client, local, "../Quenela_A_B_C/D/");
        disk.release();
        QVERIFY(out.status != UploadOutcome::Done);
        // The text in the outcome and the text shown are the same single message, so a caller that
        // reads out.error need not show it again.
        QCOMPARE(Dialogs::shownMessages(), QStringList{out.error});
        QVERIFY(!out.error.isEmpty());
        // An empty journal means that not even a login took place: the table of contents is
        // rewritten before the connection is opened.
        QVERIFY(space.journal().isEmpty());
        QCOMPARE(readFile(local + "_Tablematieres.txt"), older);
        QCOMPARE(readFile(local + "_Tablematieres.html"), older);
    }

    // The clean-up removes only what this program put online: what the
    // host put in the folder stays, whatever its name, and so does anything
    // a tampered list names outside the folder.
    void cleanUpKeepsTheHostsFiles_data() {
        QTest::addColumn<bool>("withList");
        QTest::newRow("list online from the earlier publication") << true;
        QTest::newRow("old folder without a list") << false;
    }
    void cleanUpKeepsTheHostsFiles() {
        QFETCH(bool, withList);
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        QTemporaryDir pupil;
        const QString local = pupil.path() + "/";
        const QString remote = space.root() + "/Quenela_A_B_C/D/";
        for (const char* name : {"A.html", "A.txt", "A.jpg", "B.html", "B.txt", "B.jpg"})
            writeFile(local + name, "texte");
        writeFile(local + "style.css", "body { }");
        writeFile(local + "_Tablematieres.html", tocPage({"A", "B"}));
        QDir().mkpath(remote);
        FtpClient client;
        // The two rows prepare the same past in different ways. With a list, a real publication
        // leaves its own record online; without one, files are simply placed there as an older
        // program would have left them, and the clean-up has to decide without a record.
        if (withList) {
            QCOMPARE(publishPupilFolder(nullptr, client, local, "../Quenela_A_B_C/D/").status,
                     UploadOutcome::Done);
            writeFile(space.root() + "/Quenela_A_B_C/autre.html", "autre classe");
            QFile list(remote + ".orvane_publies.txt");
            QVERIFY(list.open(QIODevice::Append));
            // Two foreign lines are added to the list: the first decodes to "../autre.html", a
            // file in the class folder above, the second names a file of the host. Being listed
            // must not be enough to have a file deleted.
            list.write("..%2Fautre.html\r\n.htaccess\r\n");
        } else {
            for (const char* name : {"A.html", "B.html", "B.txt", "B.jpg", "style.css"})
                writeFile(remote + name, "publié avant la liste");
        }
        // C.html and C.jpg look just like a pupil's text and its logo, but the pupil's folder has
        // no such files. They must stay, although B.html, B.txt and B.jpg, which the folder does
        // have, are removed in the same pass.
        const QStringList hosts{".htaccess", "index.php", "robots.txt", "C.html", "C.jpg"};
        for (const QString& name : hosts)
            writeFile(remote + name, "de l'hébergeur");
        // Only the link is removed; the three B files remain in the pupil's folder. What decides
        // whether a page stays online is the table of contents, not the presence of the file.
        writeFile(local + "_Tablematieres.html", tocPage({"A"})); // B taken out
        const UploadOutcome out = publishPupilFolder(nullptr, client, local, "../Quenela_A_B_C/D/");
        QCOMPARE(out.status, UploadOutcome::Done);
        QStringList expected =
            hosts + QStringList{".orvane_publies.txt", "A.html", "A.txt", "A.jpg", "style.css",
                                "_Tablematieres.html"};
        expected.sort();
        QCOMPARE(QDir(remote).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        for (const QString& name : hosts)
            QCOMPARE(readFile(remote + name), QByteArray("de l'hébergeur"));
        // autre.html is created only in the row with a list, hence the second half of the
        // condition.
        QVERIFY(QFileInfo::exists(space.root() + "/Quenela_A_B_C/autre.html") || !withList);
        QStringList listed =
            splitLines(QString::fromLatin1(readFile(remote + ".orvane_publies.txt")));
        listed.sort();
        // The list is rewritten from what was published now, so the two foreign lines and the B
        // files are gone from it. The sort follows character codes, which puts "_" after the
        // capitals and before the small letters.
        QCOMPARE(listed,
                 (QStringList{"A.html", "A.jpg", "A.txt", "_Tablematieres.html", "style.css"}));
        QVERIFY(Dialogs::shownMessages().isEmpty());
    }

    // A picture that is a link to a file elsewhere, and a page naming a file
    // outside the folder: neither goes online, one message names both.
    void linksLeadingOutAreNotPublished() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        QTemporaryDir ws;
        const QString local = ws.path() + "/eleve/";
        writeFile(ws.path() + "/secret.jpg", "secret");
        writeFile(local + "_Tablematieres.html", tocPage({"A", "Lien"}));
        // Two ways out of the folder in one page: "../secret.jpg" leaves by its path, while
        // "chat.jpg" looks like an ordinary name and leaves only through the link made below.
        writeFile(local + "A.html", "<img src=\"../secret.jpg\"><img src=\"chat.jpg\">");
        writeFile(local + "A.jpg", "logo");
        // Checking the name is not enough for these two: chat.jpg and Lien.html lie in the folder,
        // but reading them would give the content of secret.jpg. Their target has to be looked at.
        QVERIFY(QFile::link(ws.path() + "/secret.jpg", local + "chat.jpg"));
        QVERIFY(QFile::link(ws.path() + "/secret.jpg", local + "Lien.html"));
        QDir().mkpath(space.root() + "/Quenela_A_B_C/D");
        FtpClient client;
        const UploadOutcome out = publishPupilFolder(nullptr, client, local, "../Quenela_A_B_C/D/");
        // Files held back do not make the publication fail: the rest goes online, the outcome is
        // Done and the browser opens, with one message naming what was left out.
        QCOMPARE(out.status, UploadOutcome::Done);
        QStringList sent = out.filesSent;
        sent.sort();
        QCOMPARE(sent, (QStringList{"A.html", "A.jpg", "_Tablematieres.html"}));
        QVERIFY(out.entriesSkipped.contains("chat.jpg"));
        const QString remote = space.root() + "/Quenela_A_B_C/D/";
        QVERIFY(!QFileInfo::exists(remote + "chat.jpg"));
        QVERIFY(!QFileInfo::exists(remote + "Lien.html"));
        // Joined to the remote folder, "../secret.jpg" would have landed one level up, in the
        // class folder shared by the pupils.
        QVERIFY(!QFileInfo::exists(space.root() + "/Quenela_A_B_C/secret.jpg"));
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        const QString message = Dialogs::lastMessage();
        QVERIFY2(message.startsWith("Ces fichiers ne sont pas publiés") &&
                     message.contains("« Lien.html »") && message.contains("« chat.jpg »") &&
                     message.contains("« ../secret.jpg »"),
                 qPrintable(message));
        QCOMPARE(fixture::browserCalls().size(), 1);
    }

    // The rule on its own: which names of a pupil folder a reader needs.
    void publishableFiles_data() {
        // "names" are the files to create, "toc" the table of contents, not created when empty,
        // and "pageText" the content given to each .html file. "expected" must begin with the
        // table of contents unless nothing is expected, because the test reads its first entry.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArray>("toc");
        QTest::addColumn<QByteArray>("pageText");
        QTest::addColumn<QStringList>("expected");
        const QByteArray plain = "<p>texte</p>";
        const QStringList privateNames{"ListeImages.txt",
                                       "_Tablematieres.txt",
                                       "entete.html",
                                       "FinFichier.html",
                                       "TexteAlire.html",
                                       "TexteAlire2.html",
                                       "TexteAlire_copie.html",
                                       "A.html.bak",
                                       "style.css.AbC123",
                                       ".A.html.part",
                                       ".cache",
                                       "reglages.ini"};
        // The private names are all present on the disk together with the wanted files, so a rule
        // based on extensions alone would let several of them through.
        QTest::newRow("one text among private files")
            << QStringList{"A.html", "A.txt", "A.jpg", "style.css", "fond.jpg"} + privateNames
            << tocPage({"A"}) << QByteArray("<td background=\"fond.jpg\">")
            << QStringList{
                   "_Tablematieres.html", "A.html", "A.txt", "A.jpg", "fond.jpg", "style.css"};
        // Without a table of contents a reader has no way in, so the answer is empty, even for
        // style.css, which the other rows publish without any page naming it.
        QTest::newRow("no table of contents")
            << QStringList{"A.html", "style.css"} << QByteArray() << plain << QStringList{};
        // A link to a missing page does not stop the rest: the logo A.jpg is still sent, and the
        // absent A.html is not promised in the list.
        QTest::newRow("a listed page that is gone")
            << QStringList{"A.jpg", "style.css"} << tocPage({"A"}) << plain
            << QStringList{"_Tablematieres.html", "A.jpg", "style.css"};
        // A.html does exist in the folder, but no link names it directly: one climbs out, one goes
        // to another site, one enters a subfolder. Comparing only the last part of a link would
        // wrongly publish it. The two private files stay out although they are linked.
        QTest::newRow("links leaving the folder or to private files")
            << QStringList{"A.html", "style.css", "ListeImages.txt", "entete.html"}
            << QByteArray("<a href=\"../A.html\">x</a><a href=\"http://h/A.html\">x</a>"
                          "<a href='sous/A.html'>x</a><a href=ListeImages.txt>x</a>"
                          "<a href=\"entete.html\">x</a>")
            << plain << QStringList{"_Tablematieres.html", "style.css"};
        // "A&amp;B.html#haut" must be read as "A&B.html", "photo%201.png" as "photo 1.png" and
        // "extra.css?v=2" as "extra.css". motif.gif is reached in two steps, through the style
        // sheet. autre.html is linked from a page but not from the table of contents, so it is
        // left out.
        QTest::newRow("pictures and sheets the pages use, written every way")
            << QStringList{"A&B.html",  "photo 1.png", "extra.css",
                           "motif.gif", "autre.html",  "style.css"}
            << QByteArray("<a href=\"A&amp;B.html#haut\">A</a>")
            << QByteArray("<img SRC='photo%201.png'><link href=\"extra.css?v=2\">"
                          "<a href=\"autre.html\">pas une image</a>")
            << QStringList{"_Tablematieres.html", "A&B.html",  "photo 1.png",
                           "extra.css",           "style.css", "motif.gif"};
    }
    void publishableFiles() {
        QFETCH(QStringList, names);
        QFETCH(QByteArray, toc);
        QFETCH(QByteArray, pageText);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        // extra.css gets a rule naming motif.gif, with blanks inside url( ) on purpose; the
        // remaining files that are not pages need no meaningful content.
        for (const QString& name : names)
            writeFile(folder + name, name.endsWith(".html") ? pageText
                                     : name == "extra.css"
                                         ? QByteArray("p { background: url( \"motif.gif\" ) }")
                                         : QByteArray("x"));
        if (!toc.isEmpty())
            writeFile(folder + "_Tablematieres.html", toc);
        QStringList files = orvane::publishableFiles(folder);
        // value() returns an empty string for an index out of range, so the row without files
        // compares two empty strings and needs no special case. Coming last in the list, the table
        // of contents goes online after the pages its links lead to.
        QCOMPARE(files.value(files.size() - 1), expected.value(0)); // the table of contents last
        files.sort();
        expected.sort();
        QCOMPARE(files, expected);
    }

    void uploadOfAMissingFolderStillOpensTheBrowser() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        FtpClient client;
        // The local folder does not exist, which is treated as an empty one: the outcome is Done
        // with no file sent. In contrast to a publication that sends something, the session is
        // left open.
        const UploadOutcome out =
            publishPupilFolder(nullptr, client, "/nulle/part/", "../Quenela_A_B_C/D/");
        QCOMPARE(out.status, UploadOutcome::Done);
        QVERIFY(out.filesSent.isEmpty());
        QVERIFY(client.connected()); // nothing listed: it stays connected
        QCOMPARE(fixture::browserCalls().size(), 1);
    }

    // Each address differs from the valid "../Quenela_A_B_C/D/" in one way. The first even starts
    // with the right prefix, but its ".." parts cancel the class folder and lead elsewhere, so
    // checking the beginning alone would not do.
    void remoteFolderOutsideTheClassIsRefused_data() {
        QTest::addColumn<QString>("remote");
        QTest::newRow("town climbing out") << "../Quenela_/../../X_B_C/D/";
        QTest::newRow("no pupil part") << "../Quenela_A_B_C/";
        QTest::newRow("empty") << "";
        QTest::newRow("pupil ..") << "../Quenela_A_B_C/../";
        QTest::newRow("hash") << "../Quenela_A_B_C/D#E/";
    }
    void remoteFolderOutsideTheClassIsRefused() {
        QFETCH(QString, remote);
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        QTemporaryDir ws;
        QDir().mkpath(ws.path() + "/atelier");
        // A relative remote address is also used on the local disk, starting from the working
        // folder. Standing in "atelier" lets the last check see whether a folder was made beside
        // it.
        QVERIFY(QDir::setCurrent(ws.path() + "/atelier"));
        QTemporaryDir pupil;
        writeFile(pupil.path() + "/_Tablematieres.html", "<p>table</p>\r\n");
        FtpClient client;
        const UploadOutcome out = publishPupilFolder(nullptr, client, pupil.path() + "/", remote);
        // The outcome reuses ConnectionFailed although no connection was tried: the address is
        // checked first, and callers learn just that nothing was sent.
        QCOMPARE(out.status, UploadOutcome::ConnectionFailed);
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        QVERIFY2(Dialogs::lastMessage().startsWith("Le dossier de l'élève sur l'espace web"),
                 qPrintable(Dialogs::lastMessage()));
        QVERIFY(space.journal().isEmpty()); // not even connected
        QVERIFY(fixture::browserCalls().isEmpty());
        QCOMPARE(QDir(ws.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"atelier"});
    }

    void transferFailures_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("connection dropped during the upload") << "cut";
        QTest::newRow("remote folder missing") << "missing";
        QTest::newRow("server down") << "down";
    }
    void transferFailures() {
        QFETCH(QString, how);
        LocalWebSpace::Options o;
        // gros.jpg weighs 4 MiB and the connection is dropped after 4096 bytes, so the cut is sure
        // to fall in the middle of the transfer. Zero leaves the server without a limit.
        o.cutUploadAfterBytes = how == "cut" ? 4096 : 0;
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        if (how != "missing")
            QDir().mkpath(space.root() + "/Quenela_A_B_C/D");
        QTemporaryDir pupil;
        // The table of contents links gros.html, which is not created, so the logo is the first
        // file sent and the one named in the message.
        writeFile(pupil.path() + "/_Tablematieres.html", tocPage({"gros"}));
        writeFile(pupil.path() + "/gros.jpg", QByteArray(4 * 1024 * 1024, 'x'));
        const QByteArray before = readFile(pupil.path() + "/gros.jpg");
        // The server stops only after the settings have been saved, so they hold a correct address
        // at which nobody answers any more.
        if (how == "down")
            space.stop();
        FtpClient client;
        const UploadOutcome out =
            publishPupilFolder(nullptr, client, pupil.path() + "/", "../Quenela_A_B_C/D/");
        QCOMPARE(out.status,
                 how == "down" ? UploadOutcome::ConnectionFailed : UploadOutcome::TransferFailed);
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        if (how != "down")
            QVERIFY2(Dialogs::lastMessage().startsWith("Échec de l'envoi de « gros.jpg »"),
                     qPrintable(Dialogs::lastMessage()));
        QVERIFY(fixture::browserCalls().isEmpty());
        QCOMPARE(readFile(pupil.path() + "/gros.jpg"), before); // nothing local is lost
    }

    // The online file is the old one or the new one, never a cut one, and
    // no temporary file stays behind.
    void onlineFileStaysWhole_data() {
        // "message" is compared as a beginning, because some texts go on with details from the
        // server. An empty one marks the row that must succeed.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << "ok"
                                  << "";
        QTest::newRow("server full") << "full"
                                     << "L'espace web est plein : « gros.jpg » n'a pas pu être "
                                        "envoyé ; la version déjà en ligne reste en place.";
        QTest::newRow("connection dropped") << "cut"
                                            << "Échec de l'envoi de « gros.jpg » vers "
                                               "« ../Quenela_A_B_C/D/gros.jpg » : la connexion "
                                               "a été coupée";
        QTest::newRow("read-only space") << "readonly"
                                         << "Échec de l'envoi de « gros.jpg » vers "
                                            "« ../Quenela_A_B_C/D/gros.jpg » : le serveur a "
                                            "refusé le fichier (550";
    }
    void onlineFileStaysWhole() {
        QFETCH(QString, how);
        QFETCH(QString, message);
        LocalWebSpace::Options o;
        // Both limits are 24 KiB, far below the 1 MiB of the new file, so the server has accepted
        // a part of it when it fails. Writing directly over the old file would then leave a cut
        // one.
        o.fullAfterBytes = how == "full" ? 24 * 1024 : 0;
        o.cutUploadAfterBytes = how == "cut" ? 24 * 1024 : 0;
        o.readOnly = how == "readonly";
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        const QString remoteFolder = space.root() + "/Quenela_A_B_C/D/";
        const QByteArray online(51 * 1024, 'o');
        writeFile(remoteFolder + "gros.jpg", online);
        QTemporaryDir pupil;
        const QByteArray next(1024 * 1024, 'n');
        writeFile(pupil.path() + "/_Tablematieres.html", tocPage({"gros"}));
        writeFile(pupil.path() + "/gros.jpg", next);
        FtpClient client;
        const UploadOutcome out =
            publishPupilFolder(nullptr, client, pupil.path() + "/", "../Quenela_A_B_C/D/");
        QCOMPARE(readFile(remoteFolder + "gros.jpg"), how == "ok" ? next : online);
        // After a failure only the old gros.jpg is there. The temporary copy has been removed, and
        // the table of contents and the list are missing because they come after the file that
        // failed.
        const QStringList listed =
            how == "ok" ? QStringList{".orvane_publies.txt", "_Tablematieres.html", "gros.jpg"}
                        : QStringList{"gros.jpg"};
        QCOMPARE(QDir(remoteFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name), listed);
        QCOMPARE(readFile(pupil.path() + "/gros.jpg"), next);
        if (how == "ok") {
            QCOMPARE(out.status, UploadOutcome::Done);
            QVERIFY(Dialogs::shownMessages().isEmpty());
        } else {
            QCOMPARE(out.status, UploadOutcome::TransferFailed);
            QCOMPARE(Dialogs::shownMessages().size(), 1);
            QVERIFY2(Dialogs::lastMessage().startsWith(message),
                     qPrintable(Dialogs::lastMessage()));
            QVERIFY(!client.connected());
        }
    }

    // A server that takes the data connection and then goes silent: the
    // window keeps serving its events and the upload gives up once nothing
    // has moved for the set time.
    void stalledServerIsGivenUp_data() {
        // The sizes reach two different waits. 2000 bytes fit into the network buffers, so the
        // client has finished writing and waits for the final reply; 24 MiB do not, so the writing
        // itself comes to a halt. Both must obey the same limit.
        QTest::addColumn<int>("size");
        QTest::newRow("small file, the reply never comes") << 2000;
        QTest::newRow("large file, the data stops") << 24 * 1024 * 1024;
    }
    void stalledServerIsGivenUp() {
        QFETCH(int, size);
        LocalWebSpace::Options o;
        o.stallUploads = true;
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        PublicationSettings s = PublicationSettings::load();
        // Two seconds replace the default of 30 to keep the test short. The number also appears in
        // the message checked below.
        s.stallSeconds = 2;
        s.save();
        const QString remoteFolder = space.root() + "/Quenela_A_B_C/D/";
        writeFile(remoteFolder + "page.html", "ancienne\r\n");
        QTemporaryDir pupil;
        writeFile(pupil.path() + "/_Tablematieres.html", tocPage({"page"}));
        writeFile(pupil.path() + "/page.html", QByteArray(size, 'p'));
        // The timer can only count if the blocking call below lets events through. At one tick per
        // 50 ms, a wait of 2 seconds allows about 40; asking for 10 leaves room for a slow
        // machine.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(50);
        FtpClient client;
        const UploadOutcome out =
            publishPupilFolder(nullptr, client, pupil.path() + "/", "../Quenela_A_B_C/D/");
        QCOMPARE(out.status, UploadOutcome::TransferFailed);
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        QVERIFY2(Dialogs::lastMessage().endsWith(
                     "le serveur ne répond plus, aucun octet n'a circulé pendant 2 secondes."),
                 qPrintable(Dialogs::lastMessage()));
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks))); // events served meanwhile
        QCOMPARE(readFile(remoteFolder + "page.html"), QByteArray("ancienne\r\n"));
        QVERIFY(fixture::browserCalls().isEmpty());
    }

    // « Annuler » in the progress window stops a transfer that would
    // otherwise wait for the stall limit (30 s by default).
    void cancelStopsTheTransfer() {
        LocalWebSpace::Options o;
        o.stallUploads = true;
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        // The default limit must be long here: with a short one the transfer might end by itself
        // and the test would not prove that the button stopped it.
        QCOMPARE(PublicationSettings::load().stallSeconds, 30);
        const QString remoteFolder = space.root() + "/Quenela_A_B_C/D/";
        writeFile(remoteFolder + "b.html", "ancien\r\n");
        QTemporaryDir pupil;
        // Three files are to be sent, the two pages and the table of contents, hence the " sur 3"
        // expected in the progress text.
        writeFile(pupil.path() + "/_Tablematieres.html", tocPage({"b", "a"}));
        writeFile(pupil.path() + "/a.html", "a\r\n");
        writeFile(pupil.path() + "/b.html", "b\r\n");
        QString shownText, buttonText;
        // publishPupilFolder does not return before the transfer ends, so the click has to come
        // from a timer that fires while it is running.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "ProgressionEnvoi" || !w->isVisible())
                    continue;
                // The window can be visible before the button may be used; the watcher then simply
                // tries again at the next tick, 100 ms later.
                auto* button = w->findChild<QPushButton*>("Annuler");
                if (!button || !button->isEnabled())
                    continue;
                // The texts are copied before the click, since cancelling may change or close the
                // window.
                shownText = w->findChild<QLabel*>("texteEnvoi")->text();
                buttonText = button->text();
                QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        watch.start(100);
        FtpClient client;
        const UploadOutcome out =
            publishPupilFolder(nullptr, client, pupil.path() + "/", "../Quenela_A_B_C/D/");
        QCOMPARE(out.status, UploadOutcome::Cancelled);
        QCOMPARE(buttonText, QString("Annuler"));
        QVERIFY2(shownText.startsWith("Envoi de « ") && shownText.contains(" sur 3"),
                 qPrintable(shownText));
        QCOMPARE(Dialogs::shownMessages(), QStringList{"Envoi annulé."});
        // The file whose transfer was under way counts in filesSent, although the next check shows
        // that it never replaced the one online. The list tells how far the publication went, not
        // what arrived.
        QCOMPARE(out.filesSent.size(), 1); // stopped at the first file
        QCOMPARE(readFile(remoteFolder + "b.html"), QByteArray("ancien\r\n"));
        QCOMPARE(QDir(remoteFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"b.html"});
    }

    // Servers that may not rename, or not over a file, and cuts and stalls
    // at each step of the replacement: the page is online under its own
    // name or under its hidden aside name, the teacher is told which, and
    // the next publication puts it right.
    void replacementNeverLosesThePage_data() {
        // "failAt" is an action and the n-th use of a command, so "die RNTO:2" drops the link at
        // the second RNTO. The two byte columns give what page.html and .page.html.ancien must
        // hold right after the failure; empty means that the file is not there.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<QByteArray>("ownAfter");
        QTest::addColumn<QByteArray>("asideAfter");
        QTest::addColumn<QString>("message");
        const QByteArray old = "ancienne\r\n", none;
        const QString own = "« page.html » est en ligne sous son nom.";
        const QString fresh = "La nouvelle version de « page.html » est en ligne sous son nom.";
        const QString unknown = "Orvane_Maitre la remettra en ligne à son prochain démarrage, ou "
                                "publiez à nouveau.";
        QTest::newRow("no rename right") << "norename"
                                         << "" << old << none << kRenameRefused;
        // When renaming over a file is refused, the client takes the long way: RNTO 1 is the
        // refused direct attempt, RNTO 2 moves the old page aside, RNTO 3 brings the new one in,
        // and DELE 1 removes the old copy. The rows below break this chain at each step.
        QTest::newRow("no rename over a file") << "noover"
                                               << "" << newPage() << none << "";
        QTest::newRow("full disk") << "noover+full"
                                   << "" << old << none
                                   << "L'espace web est plein : « page.html » n'a pas pu être "
                                      "envoyé ; la version déjà en ligne reste en place.";
        // This server allows renaming over a file, so the first RNTO is the whole replacement. Cut
        // there, the old page is untouched.
        QTest::newRow("cut at the rename") << ""
                                           << "die RNTO:1" << old << none << own;
        QTest::newRow("cut moving the old one aside") << "noover"
                                                      << "die RNTO:2" << old << none << unknown;
        // The one moment when the page has no file under its own name: the old one is aside and
        // the new one not yet in. The teacher is told that it will be put back, because the client
        // cannot reach the server to do so itself.
        QTest::newRow("cut renaming the new one in") << "noover"
                                                     << "die RNTO:3" << none << old << unknown;
        // The new page is already in place, so only the hidden old copy is left over; it waits for
        // the next publication to remove it.
        QTest::newRow("cut removing the old one")
            << "noover"
            << "die DELE:1" << newPage() << old
            << "La nouvelle version de « page.html » est en ligne sous son nom.";
        // A lost reply: the server is asked where each copy is before the
        // teacher is told, and the new copy, sent whole, takes its place.
        QTest::newRow("stall renaming the new one in")
            << "noover"
            << "stall RNTO:3" << newPage() << none << fresh;
        // The server did the move but its reply never came. Taking silence for a refusal would
        // leave the page offline; asking where the copies are lets the client finish the
        // replacement.
        QTest::newRow("reply to the move aside lost")
            << "noover"
            << "lose RNTO:2" << newPage() << none << fresh;
        QTest::newRow("reply to the rename in lost") << "noover"
                                                     << "lose RNTO:3" << newPage() << none << fresh;
    }
    void replacementNeverLosesThePage() {
        QFETCH(QString, server);
        QFETCH(QString, failAt);
        QFETCH(QByteArray, ownAfter);
        QFETCH(QByteArray, asideAfter);
        QFETCH(QString, message);
        // The row is turned into server options. "noover+full" sets both the rename limit and the
        // size limit, and the part of failAt after the blank goes to the option chosen by its
        // first word. An empty failAt ends up in stallAt as an empty string, which means no stall.
        LocalWebSpace::Options o;
        o.noRename = server == "norename";
        o.noRenameOver = server.startsWith("noover");
        o.fullAfterBytes = server.endsWith("full") ? 24 * 1024 : 0;
        (failAt.startsWith("die")    ? o.dieAt
         : failAt.startsWith("lose") ? o.loseReplyAt
                                     : o.stallAt) = failAt.section(' ', 1);
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        PublicationSettings s = PublicationSettings::load();
        s.stallSeconds = 2;
        s.save();
        const QString remote = space.root() + "/Quenela_A_B_C/D/";
        QTemporaryDir pupil;
        oldPageOnlineNewOneHere(remote, pupil.path());
        FtpClient client;
        const UploadOutcome out =
            publishPupilFolder(nullptr, client, pupil.path() + "/", "../Quenela_A_B_C/D/");
        // Checked before anything else can touch the server, so this is the state a reader would
        // find right after the failure.
        QCOMPARE(readFile(remote + "page.html"), ownAfter);
        QCOMPARE(readFile(remote + ".page.html.ancien"), asideAfter);
        if (message.isEmpty()) {
            QCOMPARE(out.status, UploadOutcome::Done);
            QVERIFY(Dialogs::shownMessages().isEmpty());
        } else {
            QCOMPARE(out.status, UploadOutcome::TransferFailed);
            QCOMPARE(Dialogs::shownMessages().size(), 1);
            // The expected text may be the start or the end of the message, because the cause of
            // the failure comes first in some cases and the whereabouts of the page close the text
            // in others.
            QVERIFY2(Dialogs::lastMessage().startsWith(message) ||
                         Dialogs::lastMessage().endsWith(message),
                     qPrintable(Dialogs::lastMessage()));
        }
        if (failAt.isEmpty()) {
            // Nothing of ours left behind.
            QVERIFY(!QFileInfo::exists(remote + ".page.html.part"));
            return;
        }
        // The link is back: the next publication puts everything right.
        space.stop();
        // The same space is stopped, freed of its fault and started again, so the files left by
        // the failure are still in its root and the second publication has to deal with them.
        space.options().dieAt.clear();
        space.options().stallAt.clear();
        space.options().loseReplyAt.clear();
        QVERIFY(space.start());
        Dialogs::clearShownMessages();
        QCOMPARE(
            publishPupilFolder(nullptr, client, pupil.path() + "/", "../Quenela_A_B_C/D/").status,
            UploadOutcome::Done);
        QCOMPARE(readFile(remote + "page.html"), newPage());
        // The exact listing proves that neither a .part nor an .ancien copy outlives a successful
        // publication.
        QCOMPARE(QDir(remote).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{".orvane_publies.txt", "_Tablematieres.html", "page.html"}));
    }

    // The teacher's program killed between the move aside and the rename
    // in: the next start puts the page back online, without waiting for it,
    // and says which copy; it says nothing while the web space is away.
    void nextStartRepairsAPageLeftOffline_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("freshOnline");
        QTest::newRow("new copy whole") << "whole" << true;
        QTest::newRow("new copy cut short") << "short" << false;
        QTest::newRow("no password at the start: the next connection") << "nopassword" << true;
        QTest::newRow("web space away at first") << "away" << true;
    }
    void nextStartRepairsAPageLeftOffline() {
        QFETCH(QString, how);
        QFETCH(bool, freshOnline);
        LocalWebSpace::Options o;
        // Refusing to rename over a file forces the move aside, and stalling the third RNTO
        // freezes the replacement at the point where page.html does not exist online.
        o.noRenameOver = true;
        o.stallAt = "RNTO:3"; // the rename in: never answered
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        // The file of pending replacements outlives a test, so it is removed first; the count of
        // exactly one entry below depends on it.
        QFile::remove(pendingswaps::filePath());
        const QString remote = space.root() + "/Quenela_A_B_C/D/";
        QTemporaryDir pupil;
        oldPageOnlineNewOneHere(remote, pupil.path());
        // The interrupted publication needs its own process: kill() ends it without running any
        // destructor or clean-up, which cannot be imitated inside the test. The child is this same
        // program, led by "--publier" to publishAsTheTeacher, and gets the password as an argument
        // because passwords are not in the settings file.
        QProcess teacher;
        teacher.setProcessChannelMode(QProcess::ForwardedChannels);
        teacher.start(
            QCoreApplication::applicationFilePath(),
            {"--publier", pupil.path() + "/", "../Quenela_A_B_C/D/", space.options().password});
        // The third RNTO in the journal means that the old page is aside and the rename in has
        // been requested. Killing earlier would leave the page online and nothing to repair.
        QTRY_VERIFY_WITH_TIMEOUT(space.journal().filter(QRegularExpression("^RNTO ")).size() == 3,
                                 30000);
        teacher.kill();
        QVERIFY(teacher.waitForFinished(5000));
        QVERIFY(!QFileInfo::exists(remote + "page.html"));
        // The child noted the replacement on disk before it was killed, and this entry is all that
        // the next start has to go by.
        QCOMPARE(pendingswaps::all().size(), 1);
        // The waiting copy falls from 65536 to 1000 bytes. The repair has to notice that it is not
        // whole and bring back the old page instead.
        if (how == "short")
            QVERIFY(QFile::resize(remote + ".page.html.part", 1000));
        space.stop();
        space.options().stallAt.clear();
        if (how == "away") {
            // An unreachable server gives an empty result and no message, and the entry has to
            // stay, or the page would remain offline for good.
            QVERIFY(repairPendingSwaps(space.options().password).isEmpty());
            QCOMPARE(pendingswaps::all().size(), 1); // kept for the next start
        }
        QVERIFY(space.start());
        Dialogs::clearShownMessages();
        const PublicationSettings s = PublicationSettings::load();
        if (how == "nopassword")
            ftppassword::forget(s.user, s.hostSetting());
        // The repair is only started here and goes on in the background; the check that follows
        // relies on the call returning before any message is shown.
        repairPendingSwapsLater(nullptr);
        QVERIFY(Dialogs::shownMessages().isEmpty()); // the window went on at once
        if (how == "nopassword") {
            QVERIFY(Dialogs::askedPrompts().isEmpty()); // nothing asked at the start
            Dialogs::queueAnswer(space.options().password);
            FtpClient client;
            // Without a password the start must not ask for one, so the repair waits for the next
            // connection the teacher makes. This login supplies the password and sets it going.
            QVERIFY(connectionSequence(nullptr, client));
        }
        // The waiting macro keeps the event loop running, which the background repair needs in
        // order to deliver its message. A plain comparison would come too early.
        QTRY_COMPARE_WITH_TIMEOUT(Dialogs::shownMessages().size(), 1, 20000);
        const QString said = Dialogs::lastMessage();
        QVERIFY2(said.startsWith("La page « page.html » (dossier « Quenela_A_B_C/D ») était restée "
                                 "hors ligne après une publication interrompue : ") &&
                     said.contains(freshOnline ? "sa nouvelle version est maintenant en ligne"
                                               : "sa version précédente a été remise en ligne"),
                 qPrintable(said));
        QCOMPARE(readFile(remote + "page.html"), freshOnline ? newPage() : "ancienne\r\n");
        // Only the page remains: both hidden copies are cleaned up, and there is no list of
        // published names because the publication never got that far.
        QCOMPARE(QDir(remote).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList{"page.html"});
        QVERIFY(pendingswaps::all().isEmpty());
    }

    // « Annuler » at any phase: the same words, and callers can tell.
    void cancelInEveryPhase_data() {
        // Each row silences the server at the first use of one command, and so picks the phase in
        // which the click arrives: PASS during the login, CWD in the folder step, STOR in the
        // transfer, RNTO when the new file is about to take its name.
        QTest::addColumn<QString>("stallAt");
        QTest::newRow("connection") << "PASS:1";
        QTest::newRow("folder step") << "CWD:1";
        QTest::newRow("upload") << "STOR:1";
        QTest::newRow("rename") << "RNTO:1";
    }
    void cancelInEveryPhase() {
        QFETCH(QString, stallAt);
        LocalWebSpace::Options o;
        o.stallAt = stallAt;
        LocalWebSpace space(o);
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        const QString remote = space.root() + "/Quenela_A_B_C/D/";
        writeFile(remote + "page.html", "ancienne\r\n");
        QTemporaryDir local;
        writeFile(local.path() + "/page.html", newPage());
        // « Annuler » once the server has gone silent at that command.
        const QString command = stallAt.section(':', 0, 0);
        // The click waits until the last command in the journal is the silenced one. Clicking as
        // soon as the window appears would cancel during the login in all rows. The test for an
        // empty journal must come first, as constLast() needs at least one entry.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            const QStringList journal = space.journal();
            if (journal.isEmpty() || !journal.constLast().startsWith(command))
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "ProgressionEnvoi" && w->isVisible())
                    if (auto* b = w->findChild<QPushButton*>("Annuler"); b && b->isEnabled())
                        QTest::mouseClick(b, Qt::LeftButton);
        });
        watch.start(100);
        FtpClient client;
        // Created before the connection so that one window with its button spans the login, the
        // folder step and the upload. Declared after the client it refers to, it is also destroyed
        // before it.
        TransferProgress progress(nullptr, client, "Essai");
        QString message;
        bool cancelled = false;
        // A cancellation comes back in two ways: connectionSequence shows the message itself,
        // returns false and leaves the reason in lastCancelled(), while the folder step and the
        // upload throw an FtpError that carries both. The test brings them to the same two
        // variables.
        if (!connectionSequence(nullptr, client)) {
            message = Dialogs::lastMessage();
            cancelled = client.lastCancelled();
        } else {
            try {
                ForceFtpDirectories(client, "../Quenela_A_B_C/D/");
                // As after a registration: a new session for the upload.
                QVERIFY(connectionSequence(nullptr, client));
                client.upload(local.path() + "/page.html", "../Quenela_A_B_C/D/page.html");
            } catch (const FtpError& e) {
                message = e.message();
                cancelled = e.cancelled();
            }
        }
        QVERIFY2(message.startsWith(kSendCancelled), qPrintable(message));
        QVERIFY(cancelled);
        QCOMPARE(readFile(remote + "page.html"), QByteArray("ancienne\r\n"));
        // In the rename row the new file had been sent whole under its temporary name, so
        // cancelling must also remove that copy.
        QCOMPARE(QDir(remote).entryList(QDir::Files | QDir::Hidden), QStringList{"page.html"});
    }

    void settingsFileAsDeployed() {
        {
            // The inner block matters: QSettings writes its changes when it is destroyed, so the
            // file is complete before load() reads it.
            QSettings q(fixture::configHome().path() + "/Orvane/Orvane_Maitre.conf",
                        QSettings::IniFormat);
            q.clear();
            q.setValue("publication/hote", "ftp.ecole.fr:2121");
            q.setValue("publication/utilisateur", "classe");
            q.setValue("publication/adresse_publique", "http://www.ecole.fr/");
            q.setValue("publication/tls_obligatoire", true);
            q.setValue("publication/delai_blocage", 0); // never: that would freeze again
            q.setValue("programmes/navigateur", "/usr/bin/firefox");
            q.setValue("programmes/page_aide", "/srv/aide.htm");
        }
        QCOMPARE(settingsFilePath(), fixture::configHome().path() + "/Orvane/Orvane_Maitre.conf");
        const PublicationSettings s = PublicationSettings::load();
        // The single setting "ftp.ecole.fr:2121" is split into host and port.
        QCOMPARE(s.host, QString("ftp.ecole.fr"));
        QCOMPARE(s.port, 2121);
        QCOMPARE(s.user, QString("classe"));
        // The final slash is dropped on loading, because folder paths are appended with a slash of
        // their own and the links would otherwise contain two.
        QCOMPARE(s.publicUrl, QString("http://www.ecole.fr"));
        QVERIFY(s.requireTls);
        QCOMPARE(s.stallSeconds, 1);
        QCOMPARE(s.browser, QString("/usr/bin/firefox"));
        // The help page is given as a plain path and comes back as a file address that a browser
        // can open.
        QCOMPARE(helpPageAddress(), QString("file:///srv/aide.htm"));
    }

    // A hand-edited settings file: an address that could break out of the
    // class page's links is not used, and the teacher is told.
    void handEditedPublicAddressIsNotUsed() {
        LocalWebSpace space;
        QVERIFY(space.start());
        fixture::useWebSpace(space);
        // The temporary QSettings object ends with this statement and so writes the file before
        // load() runs. Going around PublicationSettings imitates an edit by hand, which the
        // dialog's own checks would have refused.
        QSettings(settingsFilePath(), QSettings::IniFormat)
            .setValue("publication/adresse_publique", "http://x\"><script>alert(1)</script>");
        const PublicationSettings s = PublicationSettings::load();
        // load() empties the address it will not use; connectionSequence then refuses to start and
        // quotes the text from the file, so the teacher can see what to correct.
        QVERIFY(s.publicUrl.isEmpty());
        FtpClient client;
        QVERIFY(!connectionSequence(nullptr, client));
        QCOMPARE(Dialogs::shownMessages().size(), 1);
        QVERIFY2(Dialogs::lastMessage().startsWith("L'adresse publique « http://x\"><script>") &&
                     Dialogs::lastMessage().endsWith("« Réglages de publication »."),
                 qPrintable(Dialogs::lastMessage()));
        QVERIFY(space.journal().isEmpty()); // nothing sent with it
        // Wherever an address is written into a page, it stays inside the quotes.
        ClassIndex c{"http://h/\"><b", "A", "B", "C", "N", "P", "m", {"X_y_z"}};
        const QStringList lines = orvane::classIndexLines({"<a href="}, {}, c);
        QCOMPARE(lines.value(1).left(30), QString("\"http://h/&quot;&gt;&lt;b/Quen"));
        QVERIFY(lines.value(2).startsWith("<a href=\"http://h/&quot;&gt;&lt;b/Quenela_A_B_C/"));
    }

    void settingsDialog_data() {
        // An empty message marks the row that must be saved; the others give the beginning of the
        // refusal, which names the field at fault. 99999 is refused because a port cannot exceed
        // 65535.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::newRow("good") << "ftp.ecole.fr"
                              << "http://www.ecole.fr/"
                              << "";
        QTest::newRow("host with a path") << "ftp.ecole.fr/x"
                                          << "http://www.ecole.fr"
                                          << "Le serveur FTP";
        QTest::newRow("bad port") << "ftp.ecole.fr:99999"
                                  << "http://www.ecole.fr"
                                  << "Le serveur FTP";
        QTest::newRow("address without scheme") << "ftp.ecole.fr"
                                                << "www.ecole.fr"
                                                << "L'adresse publique";
        QTest::newRow("address leaving the link's quotes") << "ftp.ecole.fr"
                                                           << "http://x\"><script>alert(1)</script>"
                                                           << "L'adresse publique";
    }
    void settingsDialog() {
        QFETCH(QString, host);
        QFETCH(QString, url);
        QFETCH(QString, message);
        // Starting from blank settings lets the last check of the refused rows work: an empty host
        // afterwards proves that nothing was saved, not even the fields that were correct.
        PublicationSettings{}.save();
        PublicationSettingsDialog d;
        d.findChild<QLineEdit*>("hote")->setText(host);
        d.findChild<QLineEdit*>("utilisateur")->setText("classe");
        d.findChild<QLineEdit*>("motDePasse")->setText("secret");
        d.findChild<QLineEdit*>("adressePublique")->setText(url);
        QCOMPARE(d.findChild<QSpinBox*>("delaiBlocage")->value(), 30);
        d.findChild<QSpinBox*>("delaiBlocage")->setValue(45);
        QCOMPARE(d.save(), message.isEmpty());
        const QString conf = QString::fromUtf8(readFile(settingsFilePath()));
        // Checked for good and refused rows alike: the password must not reach the settings file.
        QVERIFY(!conf.contains("secret"));
        if (message.isEmpty()) {
            QCOMPARE(PublicationSettings::load().publicUrl, QString("http://www.ecole.fr"));
            QCOMPARE(PublicationSettings::load().stallSeconds, 45);
            bool ok = false;
            // obtain() finds the password that save() handed over and so asks nothing, as the
            // empty list of prompts confirms. It is looked up by the same user and host setting as
            // in the dialog.
            QCOMPARE(ftppassword::obtain(nullptr, "classe", "ftp.ecole.fr", &ok),
                     QString("secret"));
            QVERIFY(Dialogs::askedPrompts().isEmpty());
            QVERIFY(d.findChild<QLineEdit*>("motDePasse")->text().isEmpty());
        } else {
            QVERIFY(Dialogs::lastMessage().startsWith(message));
            QVERIFY(PublicationSettings::load().host.isEmpty());
        }
    }
};

// The teacher's program in a child process, so that a test can kill it:
// publishes the folder with the settings the test wrote.
int publishAsTheTeacher(int argc, char** argv) {
    // A QApplication and not a core one, because publishing shows a progress window. The arguments
    // are the pupil's folder, the remote address and the password, in that order after
    // "--publier".
    QApplication app(argc, argv);
    fixture::prepareRun();
    const PublicationSettings s = PublicationSettings::load();
    // Remembering the password stands in for the teacher having typed it. Without it the child
    // would stop at a prompt that nobody answers and never reach the rename the test waits for.
    ftppassword::remember(s.user, s.hostSetting(), QString::fromUtf8(argv[4]));
    FtpClient client;
    return publishPupilFolder(nullptr, client, QString::fromUtf8(argv[2]),
                              QString::fromUtf8(argv[3]))
                       .status == UploadOutcome::Done
               ? 0
               : 1;
}

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] exists when it is read. Any other command line goes on
    // to Qt Test, which keeps its usual options.
    if (argc == 5 && qstrcmp(argv[1], "--publier") == 0)
        return publishAsTheTeacher(argc, argv);
    // The returned folder is not used: the call is made for its effect, before QApplication
    // exists. The child's branch has already returned by then, since it must read the settings its
    // parent saved.
    fixture::configHome();
    QApplication app(argc, argv);
    TestPublication t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_publication.moc"
