// What the class code costs against the local web space, in one run and
// paired: a publication of a small pupil folder with the class public, then
// the same with the class protected (the rule looked up online before the
// files go), in turn; and turning the code on (rule sent, checked over HTTP).
// Prints the medians in milliseconds.
#include "bench/benchfigures.h"
#include "common/dialogs.h"
#include "maitre/protection/classcode.h"
#include "maitre/protection/classprotection.h"
#include "maitre/protection/classsettings.h"
#include "maitre/publication/publication.h"
#include "maitre/publication/settings.h"
#include "tests/support/localwebspace.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace orvane;

namespace {
const QString kClass = QStringLiteral("Quenela_A_B_C");

double publishOnce(const QString& pupil, const QString& remote) {
    FtpClient client;
    QElapsedTimer t;
    t.start();
    publishPupilFolder(nullptr, client, pupil, remote);
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    Dialogs::setTestMode(true);
    ftppassword::setKeyringEnabled(false);
    setBrowserHookForTests([](const QString&) {});
    LocalWebSpace space;
    if (!space.start())
        return 1;
    PublicationSettings s;
    s.setHostSetting(space.ftpHost());
    s.user = space.options().user;
    s.publicUrl = space.publicBaseUrl();
    s.accountFolder = space.root();
    s.save();
    ftppassword::remember(s.user, s.hostSetting(), space.options().password);
    installClassCode();
    QTemporaryDir ws;
    const QString pupil = ws.path() + QStringLiteral("/eleve/");
    writeBenchFile(pupil + "_Tablematieres.html", "<a href=\"A.html\">A</a><img src=\"A.jpg\">");
    writeBenchFile(pupil + "A.html", QByteArray(20000, 'a'));
    writeBenchFile(pupil + "A.jpg", QByteArray(30000, 'j'));
    writeBenchFile(pupil + "style.css", "body { }");
    writeBenchFile(space.root() + "/" + kClass + "/index.html", "<p>classe</p>");
    const QString remote = QStringLiteral("../") + kClass + QStringLiteral("/D/");
    QDir().mkpath(space.root() + "/" + kClass + "/D");
    const ClassPlace place = classcode::placeOf(s, kClass);
    const QString code = proposeClassCode();
    classcode::remember(s.hostSetting(), kClass, code);
    std::vector<double> open, closed, turnOn;
    for (int i = 0; i < 15; ++i) {
        classcode::setEnabled(kClass, false);
        open.push_back(publishOnce(pupil, remote));
        FtpClient client;
        connectionSequence(nullptr, client);
        QElapsedTimer t;
        t.start();
        protectClass(client, place, code);
        turnOn.push_back(double(t.nsecsElapsed()) / 1e6);
        classcode::setEnabled(kClass, true);
        closed.push_back(publishOnce(pupil, remote));
        unprotectClass(client, place);
    }
    std::printf("publication, class public:    %.1f ms (median of %zu)\n", benchMedian(open),
                open.size());
    std::printf("publication, class protected: %.1f ms\n", benchMedian(closed));
    std::printf("turning the code on (rule sent, checked over HTTP): %.1f ms\n",
                benchMedian(turnOn));
    return 0;
}
