/*
 * Answers a web space's requests for credentials with the code of the class. The page's
 * authenticationRequired signal leads to answer(), which lets only addresses of the base origin
 * inside a class folder through. The code comes from the secret store under the class's key or,
 * failing that, from the pupil, and is stored before it is handed over. What each address was
 * given is remembered until the next load starts, which is how a refused code is recognised.
 */
#include "lecteur/classcode/classcodeasker.h"

#include "common/dialogs.h"
#include "common/keyring.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>

namespace orvane::reader {

namespace {

const QString kService = QStringLiteral("Orvane_Lecteur code de classe");
const QString kUser = QStringLiteral("classe");

} // namespace

void ClassCodeAsker::setKeyringEnabled(bool enabled) {
    secretstore::setEnabled(enabled);
}

ClassCodeAsker::ClassCodeAsker(QWebEnginePage* page, QWidget* window,
                               std::function<QString()> baseUrl)
    : QObject(page), m_window(window), m_baseUrl(std::move(baseUrl)) {
    connect(page, &QWebEnginePage::authenticationRequired, this, &ClassCodeAsker::answer);
    // Both last for one load only: reloading the page lets the question come back after a cancel.
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_given.clear();
        m_cancelled = false;
    });
}

// A base without a host matches nothing, so no code leaves before a base address is set.
bool ClassCodeAsker::sameOrigin(const QUrl& url, const QUrl& base) {
    // A missing port and the default one written out count as equal: http without a port and http
    // with :80 both give 80.
    const auto port = [](const QUrl& u) {
        return u.port(u.scheme() == QLatin1String("https") ? 443 : 80);
    };
    return url.scheme() == base.scheme() && !base.host().isEmpty() &&
           url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && port(url) == port(base);
}

QString ClassCodeAsker::classKey(const QUrl& url) {
    // The path begins with a slash, so field 0 is empty and field 1 is the first folder.
    const QString first = url.path().section(QLatin1Char('/'), 1, 1);
    if (!first.startsWith(QLatin1String("Quenela_")))
        return QString();
    // A URL without a port gets 0 here. The result is the key in the secret store, so another
    // format would no longer find the codes already kept.
    return QStringLiteral("%1:%2/%3").arg(url.host().toLower()).arg(url.port(0)).arg(first);
}

QString protectedClassPageHtml() {
    return QStringLiteral("<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
                          "<title>Classe protégée</title></head><body style=\"font-family: "
                          "Andika, sans-serif; font-size: 28px; margin: 2em\"><p>%1</p></body>"
                          "</html>")
        .arg(kProtectedClassText.toHtmlEscaped());
}

void ClassCodeAsker::answer(const QUrl& url, QAuthenticator* auth) {
    // Nothing filled in: the request goes on without credentials.
    const QUrl base(m_baseUrl ? m_baseUrl() : QString());
    const QString key = classKey(url);
    if (!sameOrigin(url, base) || key.isEmpty())
        return;
    while (m_asking) { // several requests at once: one question
        QEventLoop wait;
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (m_cancelled)
        return;
    // The same address asking again after a code: that code is wrong.
    // Several addresses asking at once all get the one code.
    QString code;
    const bool known = knownCode(key, &code);
    // An address new to this load has no entry in m_given and so takes the stored code without a
    // question. If the stored code has been replaced since this address got its own, the two
    // differ and the new one is tried before asking.
    const bool again = known && m_given.value(url.toString()) == code;
    if (again)
        drop(key);
    if (!known || again) {
        m_asking = true;
        code = ask(again);
        m_asking = false;
        // A cancelled dialog and an empty entry look the same here; both stop further questions
        // until the next load.
        if (code.isEmpty()) {
            m_cancelled = true;
            return;
        }
        keep(key, code);
    }
    // Recorded for stored and typed codes alike: without it a wrong code would be offered again at
    // each request.
    m_given.insert(url.toString(), code);
    auth->setUser(kUser);
    auth->setPassword(code);
}

QString ClassCodeAsker::ask(bool again) {
    // Large friendly type: the question inherits its parent's font.
    QWidget* parent = m_window;
    // Never shown, it only lends its font; it lives on the stack because getText has returned
    // before it goes.
    QWidget bigType(m_window);
    QFont font = bigType.font();
    // A font sized in pixels reports -1 points and so gets 18 too; one of 24 points stays at 24.
    font.setPointSize(qMax(font.pointSize(), 18));
    bigType.setFont(font);
    if (m_window)
        parent = &bigType;
    bool ok = false;
    const QString typed =
        orvane::Dialogs::getText(parent, QStringLiteral("Le code de la classe"),
                                 again ? kWrongCodeText + QStringLiteral("\nLe code de la classe :")
                                       : QStringLiteral("Le code de la classe :"),
                                 QString(), &ok, true);
    // " AbC " becomes "abc", so capitals typed by the pupil make no difference.
    return ok ? typed.trimmed().toLower() : QString();
}

bool ClassCodeAsker::knownCode(const QString& key, QString* code) {
    return secretstore::recall(kService, key, code);
}

void ClassCodeAsker::keep(const QString& key, const QString& code) {
    secretstore::keep(kService, key, code);
}

void ClassCodeAsker::drop(const QString& key) {
    secretstore::drop(kService, key);
}

} // namespace orvane::reader
