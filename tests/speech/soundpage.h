#pragma once
// A pupil's page in « Sons en couleurs » on the local web space, marked by
// the real engine as the editor marks it ([o], [ɑ̃], [wa], silent letters in
// grey, liaisons), for the pictures and measures of the syllable lit as it
// is heard.

#include "common/dialogs.h"
#include "common/textfile.h"
#include "lecteur/lecteur.h"
#include "maitre/marking/soundmarking.h"
#include "tests/support/localwebspace.h"
#include "tests/support/webscript.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace soundpage {

// A reading text of the CE1 in six lines.
inline const QStringList kText = {
    QStringLiteral("Les enfants jouent au bord de l'eau avec leurs amis."),
    QStringLiteral("Le roi a vu trois oiseaux sur le grand bateau blanc."),
    QStringLiteral("Ils mangent des gâteaux chauds en attendant le soir."),
    QStringLiteral("Maman prend son manteau : il fait froid dehors !"),
    QStringLiteral("Le petit chat de Léa dort sur le tapis du salon."),
    QStringLiteral("Demain, les écoliers iront voir l'éléphant au zoo.")};

inline orvane::soundcolours::Choice choice() {
    orvane::soundcolours::Choice c;
    for (const char* api : {"o", "ɑ̃", "wa"})
        c.sounds.emplace_back(api, "");
    c.silentLetters = c.liaisons = true;
    orvane::soundcolours::completeColours(c);
    return c;
}

// Writes `name`.html with `text` into the pupil folder `folder` (on the web
// space's disc) with its style sheet and pictures; false when it cannot.
inline bool writePage(const QString& folder, const QString& name, const QStringList& text) {
    QDir().mkpath(folder);
    const QString reserve = webpage::reserveFolder();
    webpage::writeStyleSheet(folder, orvane::kSoundColoursMarker);
    QStringList css = orvane::readLines(QDir(folder).filePath(QStringLiteral("style.css")));
    css[20] = QStringLiteral(" font-size: 160%; ");
    css[23] = QStringLiteral(" line-height: 48px; ");
    orvane::writeLines(QDir(folder).filePath(QStringLiteral("style.css")), css);
    QFile::copy(reserve + QStringLiteral("fond.jpg"),
                QDir(folder).filePath(QStringLiteral("fond.jpg")));
    QFile::copy(reserve + QStringLiteral("Cartes/bateau.jpg"),
                QDir(folder).filePath(QStringLiteral("bateau.jpg")));
    try {
        const QByteArray bytes = orvane::markSoundPageBytes(
            choice(), orvane::pageBytes(webpage::textPage(QStringLiteral("bateau.jpg"), text)));
        QFile f(QDir(folder).filePath(name + QStringLiteral(".html")));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    } catch (...) {
        return false;
    }
}

// A pupil's folder on a local web space of its own, the reader's settings
// (base address included) in a folder of their own, dialogs in test mode.
class PupilSpace {
public:
    // False when the web space does not start.
    bool start() {
        qputenv("XDG_CONFIG_HOME", m_settings.filePath(QStringLiteral("config")).toUtf8());
        QDir::setCurrent(m_settings.path());
        orvane::Dialogs::setTestMode(true);
        if (!m_space.start())
            return false;
        orvane::reader::writeBaseUrlSetting(m_space.publicBaseUrl());
        return true;
    }
    // The page `name` with `text`, written on the web space; its address
    // (empty when it cannot be written).
    QString page(const QString& name, const QStringList& text) {
        const QString pupil = QStringLiteral("/Quenela_LYON_ECOLE_CM1/Martin_Lea_MAIL/");
        if (!writePage(m_space.root() + pupil, name, text))
            return QString();
        return m_space.publicBaseUrl() + pupil + name + QStringLiteral(".html");
    }

private:
    QTemporaryDir m_settings;
    LocalWebSpace m_space;
};

} // namespace soundpage
