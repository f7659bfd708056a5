/*
 * Decides what the web view may open and builds the French pages shown when a load goes wrong.
 * ReaderPage sorts navigations by scheme; what it turns away, and the local links the engine
 * blocks by itself, end in refuse, which emits linkRefused once per load. loadOutcome turns the
 * engine's report into a LoadOutcome, which, placed in a FailedRequest, picks the failure page's
 * wording. replaceDocumentScript makes the JavaScript that puts such a page into the view.
 */
#include "lecteur/navigation/navigation.h"

#include "lecteur/sizecap/sizecaprelay.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEngineLoadingInfo>

namespace orvane::reader {

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString refusedLinkMessage() {
    return QStringLiteral("Cette page a demandé d'ouvrir autre chose qu'une page web : le "
                          "lecteur ne l'ouvre pas.\nLe lecteur n'ouvre que les adresses "
                          "http:// ou https://.");
}

ReaderPage::ReaderPage(QObject* parent) : QWebEnginePage(parent) {
    // Each load start clears the flag that refuse sets, so the next page can have its own refusal
    // told.
    connect(this, &QWebEnginePage::loadStarted, this, &ReaderPage::newLoad);
    // Its pages reach the web through the reader's relay, which asks for its secret.
    SizeCapRelay::instance()->answerChallenges(this);
}

void ReaderPage::newLoad() {
    m_refusedThisLoad = false;
}

// A page's boxes would be modal boxes of the reader, with the page's words:
// none is shown. A confirm is refused, a prompt left unanswered; leaving a
// page is never held up.
void ReaderPage::javaScriptAlert(const QUrl&, const QString&) {}

bool ReaderPage::javaScriptConfirm(const QUrl&, const QString& msg) {
    // Looked up once, at the first call, so the translations must be installed by then. Context
    // and English text have to stay exactly those of the engine's own question on leaving a page,
    // or msg would not match and leaving would be refused.
    static const QString leaving = QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
    return msg == leaving;
}

bool ReaderPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}

bool ReaderPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isWebAddress(url))
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    // about:blank frames open nothing outside the page; keep them quiet.
    if (url.scheme() == QLatin1String("about"))
        return true;
    refuse(url);
    return false;
}

void ReaderPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString& message, int lineNumber,
                                          const QString& sourceID) {
    static const QString blocked = QStringLiteral("Not allowed to load local resource: ");
    if (level == ErrorMessageLevel && message.startsWith(blocked))
        refuse(QUrl(message.mid(blocked.size()).trimmed()));
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

void ReaderPage::refuse(const QUrl& url) {
    if (m_refusedThisLoad)
        return;
    // Set before the timer runs, so a second refusal in the same load returns above even while the
    // first still waits to be told. As the timer's context is this page, nothing is emitted once
    // the page is destroyed.
    m_refusedThisLoad = true;
    // Told after the engine's call has returned, never from inside it.
    QTimer::singleShot(0, this, [this, url] { emit linkRefused(url); });
}

LoadOutcome loadOutcome(const QWebEngineLoadingInfo& info) {
    LoadOutcome outcome;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        outcome.kind = LoadOutcome::Started;
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        outcome.kind = LoadOutcome::Stopped;
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // Tested before success or failure, because a server's error page can arrive as a
        // successful load: a success with status 404 gives HttpError and 404. A failure with code
        // -105 in a network domain goes on to Unreachable.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
            info.errorCode() >= 400) {
            outcome.kind = LoadOutcome::HttpError;
            outcome.httpStatus = info.errorCode();
        } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
            // An aborted load (-3) is one replaced by another, not a failure.
            outcome.kind = info.errorDomain() == QWebEngineLoadingInfo::InternalErrorDomain ||
                                   info.errorCode() == -3
                               ? LoadOutcome::Stopped
                               : LoadOutcome::Unreachable;
        } else {
            outcome.kind = LoadOutcome::Loaded;
        }
        break;
    }
    return outcome;
}

namespace {

// Escapes a name for the page's HTML, so that "<b>" appears as typed instead of turning the text
// bold. An empty name would leave a gap in the sentence.
QString shown(const QString& name) {
    return name.isEmpty() ? QStringLiteral("(vide)") : name.toHtmlEscaped();
}

// Expects Unreachable or HttpError: another kind goes on to the status texts and, with httpStatus
// still 0, would read "erreur 0".
QString reasonText(const FailedRequest& r) {
    if (r.outcome.kind == LoadOutcome::Unreachable)
        return QStringLiteral("Le serveur de l'espace web ne répond pas. Vérifie que l'ordinateur "
                              "est relié à Internet, puis réessaie.");
    if (r.outcome.httpStatus == 404)
        return r.pupilToc ? QStringLiteral("Cette table des matières n'existe pas sur l'espace "
                                           "web de la classe (erreur 404).")
                          : QStringLiteral("Cette classe n'existe pas sur l'espace web "
                                           "(erreur 404).");
    return QStringLiteral("Le serveur de l'espace web a répondu par une erreur (erreur %1).")
        .arg(r.outcome.httpStatus);
}

} // namespace

// The outcome counts first: an unreachable server gives the same title for a class and a table of
// contents, since neither is known to be missing.
QString failurePageTitle(const FailedRequest& request) {
    if (request.outcome.kind == LoadOutcome::Unreachable)
        return QStringLiteral("Espace web injoignable");
    return request.pupilToc ? QStringLiteral("Table des matières introuvable")
                            : QStringLiteral("Classe introuvable");
}

QString failurePageHtml(const FailedRequest& r) {
    const QString classe = QStringLiteral("la classe <b>%1</b> de l'école <b>%2</b> à <b>%3</b>")
                               .arg(shown(r.classe), shown(r.school), shown(r.town));
    QString asked;
    if (r.pupilToc)
        asked = QStringLiteral("Tu as demandé la table des matières de <b>%1 %2</b> (%3), dans %4.")
                    .arg(shown(r.prenom), shown(r.nom), shown(r.mail), classe);
    else
        asked = QStringLiteral("Tu as demandé %1.").arg(classe);
    QString html = QStringLiteral(
        "<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
        "<meta name=\"orvane-page\" content=\"echec\"><title>%1</title><style>"
        "body{font-family:\"OpenDyslexic-Regular\",sans-serif;font-size:22px;line-height:1.7;"
        "color:#1e2a3a;background:#fffbe6;margin:40px;}"
        "h1{font-size:28px;color:#8a3b00;}p{max-width:40em;}"
        ".conseil{background:#ffffff;border-left:6px solid #008080;padding:12px 18px;}"
        "</style></head><body><h1>%2</h1><p>%3</p><p>%4</p>"
        "<p class=\"conseil\">Vérifie la ville, l'école et la classe avec ton enseignant.");
    // All four texts go in with a single arg call, which fills the markers in one pass. A name
    // typed as "%4" inside asked therefore stays as it is; with chained calls the reason would
    // land in its place.
    html = html.arg(failurePageTitle(r),
                    r.pupilToc ? QStringLiteral("Ta table des matières n'a pas pu être ouverte.")
                               : QStringLiteral("La page de la classe n'a pas pu être ouverte."),
                    asked, reasonText(r));
    // The advice paragraph is still open here, so this sentence joins it; the closing tags come
    // after.
    if (r.pupilToc)
        html += QStringLiteral("<br>Vérifie aussi ton nom, ton prénom et ton adresse.");
    html += QStringLiteral("</p></body></html>");
    return html;
}

QString tooLargePageTitle() {
    return QStringLiteral("Page trop grande");
}

// The 20 Mo is written out in the text and does not follow kSizeCap: change both together.
QString tooLargePageHtml() {
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
               "<meta name=\"orvane-page\" content=\"trop-grande\"><title>%1</title>"
               "<style>body{font-family:\"OpenDyslexic-Regular\",sans-serif;font-size:22px;"
               "line-height:1.7;color:#1e2a3a;background:#fffbe6;margin:40px;}"
               "h1{font-size:28px;color:#8a3b00;}p{max-width:40em;}</style></head><body>"
               "<h1>Cette page est trop grande.</h1>"
               "<p>La page demandée, ou un de ses fichiers, dépasse 20 Mo : le lecteur a arrêté de "
               "la charger pour que l'ordinateur reste utilisable.</p>"
               "<p>Reviens en arrière avec le bouton « &lt;&lt; » et demande de l'aide à ton "
               "enseignant.</p></body></html>")
        .arg(tooLargePageTitle());
}

QString replaceDocumentScript(const QString& html) {
    // QJsonDocument takes only an array or an object at its top, hence the array of one. Compact
    // output adds no spaces or line breaks, so a"b becomes ["a\"b"] and, with the brackets cut,
    // "a\"b": a JavaScript string literal in which the page's quotes, backslashes and line breaks
    // are escaped.
    QString quoted =
        QString::fromUtf8(QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact));
    quoted = quoted.mid(1, quoted.size() - 2); // the string alone, without [ ]
    // A page cut while it loads may have no root element yet, or only part of
    // one: the script replaces what is there and never throws.
    return QStringLiteral("(function(){try{var d=new DOMParser().parseFromString(%1,'text/html');"
                          "var e=document.importNode(d.documentElement,true);"
                          "var o=document.documentElement;"
                          "if(o)document.replaceChild(e,o);else document.appendChild(e);"
                          "return document.title;}catch(x){return '';}})()")
        .arg(quoted);
}

} // namespace orvane::reader
