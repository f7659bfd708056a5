#pragma once
// The class code in the pupil's reader. A web space that answers 401 for a
// protected class makes the web view ask for credentials: the reader asks
// the pupil once for « Le code de la classe », keeps it for that class (in
// the system keyring, or for the run without one) and gives it, without
// asking again, for user « classe ». Only requests to the public base
// address's scheme, host and port get it; any other site gets nothing.

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QAuthenticator;
class QWebEnginePage;
class QWidget;

namespace orvane::reader {

inline const QString kWrongCodeText =
    QStringLiteral("Ce code ne marche pas. Demande-le à ton enseignant.");
inline const QString kProtectedClassText =
    QStringLiteral("Cette classe est protégée par un code : demande-le à ton enseignant.");

class ClassCodeAsker : public QObject {
    Q_OBJECT
public:
    // baseUrl gives the public base address as it stands ("http://host:port").
    ClassCodeAsker(QWebEnginePage* page, QWidget* window, std::function<QString()> baseUrl);

    // Same scheme, host and port (the scheme's default port when none).
    static bool sameOrigin(const QUrl& url, const QUrl& base);
    // The class a page belongs to: "host:port/Quenela_…", empty outside one.
    static QString classKey(const QUrl& url);

    // True once the pupil cancelled the question for the page being loaded.
    bool cancelledThisLoad() const { return m_cancelled; }

    // Keyring switch for tests (nothing waits on a desktop service): the one
    // switch of common/keyring.h.
    static void setKeyringEnabled(bool enabled);

private:
    void answer(const QUrl& url, QAuthenticator* auth);
    QString ask(bool again);
    bool knownCode(const QString& key, QString* code);
    void keep(const QString& key, const QString& code);
    void drop(const QString& key);

    QWidget* m_window;
    std::function<QString()> m_baseUrl;
    QHash<QString, QString> m_given; // address -> code given during this load
    bool m_asking = false;
    bool m_cancelled = false;
};

// The page shown when the pupil gives no code.
QString protectedClassPageHtml();

} // namespace orvane::reader
