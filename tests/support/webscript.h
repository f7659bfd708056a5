#pragma once
// What the tests of pages in a web view share: text pages built from the
// real page templates with their style sheet, the words the reader finds in
// a text, running a script and waiting for its value, and noting every
// address a page asks for.

#include "common/textfile.h"

#include <QDir>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInterceptor>
#include <QtTest>

namespace webpage {

// The page templates the teacher's program copies into every pupil folder.
inline QString reserveFolder() {
    return QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/");
}

// A text page as the teacher's program saves it from the templates: the
// head, the logo line, `before` (when given), each text line with its
// "<br>", the foot.
inline QStringList textPage(const QString& logo, const QStringList& text,
                            const QString& before = QString()) {
    QStringList lines = orvane::readLines(reserveFolder() + QStringLiteral("entete.html"));
    lines << QStringLiteral("<img src=\"%1\"  width=\"70\" height= \"70\">").arg(logo);
    if (!before.isEmpty())
        lines << before;
    for (const QString& l : text)
        lines << l + QStringLiteral("<br>");
    return lines << orvane::readLines(reserveFolder() + QStringLiteral("FinFichier.html"));
}

// The templates' style sheet into `folder`, its marking lines 47 and 48 set.
inline void writeStyleSheet(const QString& folder, const QString& line47,
                            const QString& line48 = QString()) {
    QStringList css = orvane::readLines(reserveFolder() + QStringLiteral("style.css"));
    while (css.size() < 71)
        css << QString();
    css[46] = line47;
    css[47] = line48;
    QDir().mkpath(folder);
    orvane::writeLines(QDir(folder).filePath(QStringLiteral("style.css")), css);
}

// The words of a text as the reader counts them: letters and digits, joined
// by hyphens or an apostrophe.
inline QStringList wordsOf(const QString& text) {
    static const QRegularExpression word(
        QStringLiteral("[\\p{L}\\p{N}]+(?:(?:-+|['\\x{2019}])[\\p{L}\\p{N}]+)*"));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured();
    return words;
}

} // namespace webpage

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
