// A protected page against a public one in the reader's web view, paired in
// one run: the same page of the local web space, once in a public class and
// once in a class behind a code (the code known, given without asking), in
// turn, each in a fresh page; from load() to loadFinished. Prints the medians
// in milliseconds and the median of the pairs' differences.
#include "bench/benchfigures.h"
#include "common/dialogs.h"
#include "lecteur/classcode/classcodeasker.h"
#include "maitre/protection/classcode.h"
#include "tests/support/fullhdscreen.h"
#include "tests/support/localwebspace.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <algorithm>
#include <cstdio>

namespace {
// One load in a page of its own (no credentials cached), in milliseconds.
double loadOnce(const QString& base, const QString& address) {
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    orvane::reader::ClassCodeAsker asker(&page, nullptr, [base] { return base; });
    QEventLoop loop;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    page.load(QUrl(address));
    loop.exec();
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    QTemporaryDir config;
    if (!prepareWebWindows(config))
        return 1;
    QApplication app(argc, argv);
    orvane::Dialogs::setTestMode(true);
    orvane::reader::ClassCodeAsker::setKeyringEnabled(false);
    LocalWebSpace space;
    if (!space.start())
        return 1;
    const QByteArray page = "<title>Texte</title><p>" + QByteArray(20000, 'a') + "</p>";
    const QString open = space.root() + "/Quenela_A_B_OUVERTE/D/";
    const QString shut = space.root() + "/Quenela_A_B_CODE/";
    writeBenchFile(open + "texte.html", page);
    writeBenchFile(shut + "D/texte.html", page);
    writeBenchFile(shut + ".htpasswd", ("classe:" + orvane::bcryptHash("abc234")).toUtf8());
    writeBenchFile(shut + ".htaccess",
                   orvane::withClassRule({}, "CODE", shut + ".htpasswd").join("\n").toUtf8());
    const QString base = space.publicBaseUrl();
    // The code asked once, as at the pupil's first start; then given from memory.
    orvane::Dialogs::queueAnswer("abc234");
    loadOnce(base, base + "/Quenela_A_B_CODE/D/texte.html");
    loadOnce(base, base + "/Quenela_A_B_OUVERTE/D/texte.html");
    std::vector<double> plain, coded, extra;
    for (int i = 0; i < 20; ++i) {
        plain.push_back(loadOnce(base, base + "/Quenela_A_B_OUVERTE/D/texte.html"));
        coded.push_back(loadOnce(base, base + "/Quenela_A_B_CODE/D/texte.html"));
        extra.push_back(coded.back() - plain.back());
    }
    std::printf("public page:    %.1f ms (median of %zu)\n", benchMedian(plain), plain.size());
    std::printf("protected page: %.1f ms\n", benchMedian(coded));
    std::printf("difference, pair by pair: %.1f ms (median)\n", benchMedian(extra));
    return 0;
}
