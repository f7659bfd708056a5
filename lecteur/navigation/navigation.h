#pragma once
// What the reader's web view may open, and what the pupil sees when a class
// page or a table of contents cannot be loaded.

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineLoadingInfo;

namespace orvane::reader {

// --- schemes --------------------------------------------------------------

// The web view follows web addresses only: a link to smb:, mailto:, file: or
// an unknown scheme would otherwise start a desktop program on one click.
bool isWebAddress(const QUrl& url);

// The short French message shown when a link is refused. It quotes nothing
// of the page: a page must not be able to speak through the reader's boxes.
QString refusedLinkMessage();

// Web page of the reader's view: refuses every navigation that is not http
// or https, and starts no external program for it. The page's own alert,
// confirm and prompt boxes are never shown, and a refusal is told at most
// once per page load.
class ReaderPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit ReaderPage(QObject* parent = nullptr);

signals:
    // Emitted after the navigation was refused, outside the engine's call.
    void linkRefused(const QUrl& url);

private slots:
    void newLoad();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // The engine itself stops a remote page's file: links before asking;
    // it says so only on the console.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;

private:
    void refuse(const QUrl& url);
    bool m_refusedThisLoad = false;
};

// --- loading outcome ------------------------------------------------------

struct LoadOutcome {
    enum Kind {
        Started,     // a load began; nothing to say yet
        Loaded,      // the page is shown as the server sent it
        HttpError,   // the server answered with an error status (404, 500...)
        Unreachable, // no answer: server down, name unknown, connection cut
        Stopped,     // replaced by another load before it ended
    };
    Kind kind = Started;
    int httpStatus = 0; // for HttpError
};

// The engine reports an HTTP error page as loaded; the status code tells.
LoadOutcome loadOutcome(const QWebEngineLoadingInfo& info);

// --- failure page ---------------------------------------------------------

// What the pupil asked for when the page failed.
struct FailedRequest {
    bool pupilToc = false; // else the class page
    QString town, school, classe;
    QString nom, prenom, mail; // when pupilToc
    LoadOutcome outcome;
};

QString failurePageTitle(const FailedRequest& request);
// A small French page (whole HTML document, names escaped).
QString failurePageHtml(const FailedRequest& request);
// The French page shown in place of a page or resource that grew past the
// reader's size cap.
QString tooLargePageHtml();
QString tooLargePageTitle(); // « Page trop grande »

// Script that replaces the document shown with that page, in place, so that
// the history keeps one entry for the failed address.
QString replaceDocumentScript(const QString& html);

} // namespace orvane::reader
