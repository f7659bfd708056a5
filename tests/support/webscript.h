#pragma once
// What the tests of pages in a web view share: running a script and waiting
// for its value, and noting every address a page asks for.

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInterceptor>
#include <QtTest>

// The script's value in the page (main world unless told); an invalid value,
// with a warning, when the page has not answered within timeoutMs.
inline QVariant runScript(QWebEnginePage* page, const QString& script,
                          quint32 world = QWebEngineScript::MainWorld, int timeoutMs = 90000) {
    QVariant result;
    bool done = false;
    page->runJavaScript(script, world, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        qWarning("no answer from the page to: %s", qPrintable(script.left(80)));
    return result;
}

// Every address the page asks for, in order (set it on the page's profile).
class RequestLog : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override { urls << info.requestUrl(); }
    QList<QUrl> urls;
};
