#include "maitre/publication/publishable.h"

#include "common/htmltext.h"
#include "common/textfile.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <functional>

namespace orvane {

namespace {

const QString kTocPage = QStringLiteral("_Tablematieres.html");
const QString kStyleSheet = QStringLiteral("style.css");

// The address as a path: references and percent-encoding undone, no
// "?query" or "#place".
QString addressPath(const QString& address) {
    QString name = decodeCharacterReferences(address).trimmed();
    name = name.left(name.indexOf(QLatin1Char('#')));
    name = name.left(name.indexOf(QLatin1Char('?')));
    return QUrl::fromPercentEncoding(name.toUtf8());
}

// A plain file name of the same folder, or empty.
QString localName(const QString& address) {
    const QString name = addressPath(address);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return QString();
    return name;
}

// A local address that points outside the folder: "../x.jpg", "/etc/x",
// "C:\\x.jpg", "file:///x". Web addresses and sub-folders are not.
bool leadsOut(const QString& address) {
    const QString path = addressPath(address);
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(path);
    if (m.hasMatch() && m.captured(1).size() > 1)
        return m.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
    if (m.hasMatch() || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        return true; // a drive letter or an absolute path
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    return path.split(separator).contains(QStringLiteral(".."));
}

bool isPicture(const QString& name) {
    static const QRegularExpression picture(QStringLiteral("\\.(jpe?g|png|gif|webp|svg|bmp|ico)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return picture.match(name).hasMatch();
}

} // namespace

// The whole name must match one of the alternatives, in upper or lower case: "style.css.a1B2c3" is
// private, "style.css" is not.
bool isPrivateFileName(const QString& name) {
    static const QRegularExpression privateName(
        QStringLiteral(
            "^(\\..*"                             // hidden
            "|ListeImages\\.txt"                  // the teacher's local paths
            "|sons\\.ini"                         // the teacher's choices of sounds
            "|_Tablematieres\\.txt"               // the list the page is built from
            "|entete\\.html|FinFichier\\.html"    // page templates
            "|TexteAlire.*\\.html"                // the editor's working and undo pages
            "|.*\\.bak"                           // copies
            "|.*\\.[A-Za-z0-9]+\\.[A-Za-z0-9]{6}" // "style.css.XXXXXX": a write cut short
            ")$"),
        QRegularExpression::CaseInsensitiveOption);
    return privateName.match(name).hasMatch();
}

namespace {

// Every address of the attributes href, src and background and of url(),
// raw, in order.
QStringList referencedAddresses(const QString& pageText) {
    static const QRegularExpression attribute(
        QStringLiteral("\\b(?:href|src|background)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"
                       "|url\\(\\s*(?:\"([^\"]*)\"|'([^']*)'|([^)]*))\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = attribute.globalMatch(pageText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString value;
        for (int group = 1; group <= 6 && value.isNull(); ++group)
            value = m.captured(group);
        out << value;
    }
    return out;
}

// The walk from the table of contents, with the checks given.
QStringList publishableFrom(const std::function<bool(const QString&)>& usable,
                            const std::function<QString(const QString&)>& pageText) {
    QStringList out{kTocPage}; // moved last below
    const auto add = [&](const QString& name) {
        if (usable(name) && !out.contains(name))
            out << name;
    };
    const auto addUsed = [&](const QString& text) {
        for (const QString& used : referencedNames(text))
            if (isPicture(used) || used.endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
                add(used);
    };
    QStringList pages;
    const QString toc = pageText(kTocPage);
    for (const QString& name : referencedNames(toc)) {
        if (isPicture(name)) {
            add(name);
        } else if (name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) && usable(name)) {
            add(name);
            pages << name;
            const QString base = name.left(name.size() - 5);
            add(base + QStringLiteral(".txt"));
            add(base + QStringLiteral(".jpg"));
        }
    }
    addUsed(toc);
    for (const QString& page : std::as_const(pages))
        addUsed(pageText(page));
    add(kStyleSheet);
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out[i].endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
            addUsed(pageText(out[i]));
    // Sent last: the table of contents never links a page not yet online.
    out.move(0, out.size() - 1);
    return out;
}

} // namespace

QStringList referencedNames(const QString& pageText) {
    QStringList names;
    for (const QString& address : referencedAddresses(pageText)) {
        const QString name = localName(address);
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QStringList publishableFiles(const QString& pupilFolder, QStringList* leftOut) {
    QStringList refused;
    const auto note = [&](const QString& name) {
        if (!refused.contains(name))
            refused << name;
    };
    // A link (or shortcut) would publish whatever it points to.
    const auto usable = [&](const QString& name) {
        const QFileInfo info(pupilFolder + name);
        if (isPrivateFileName(name))
            return false;
        if (info.isSymLink() || info.isJunction()) {
            note(name);
            return false;
        }
        return info.isFile();
    };
    const auto pageText = [&](const QString& name) {
        const QString text = readLinesIfExists(pupilFolder + name).join(QLatin1Char('\n'));
        for (const QString& address : referencedAddresses(text))
            if (leadsOut(address))
                note(address.trimmed());
        return text;
    };
    QStringList out;
    if (usable(kTocPage))
        out = publishableFrom(usable, pageText);
    if (leftOut)
        *leftOut = refused;
    return out;
}

QString leftOutMessage(const QStringList& leftOut) {
    if (leftOut.isEmpty())
        return QString();
    QStringList quoted;
    for (const QString& name : leftOut)
        quoted << QStringLiteral("« %1 »").arg(name);
    return QStringLiteral("Ces fichiers ne sont pas publiés, car ce sont des liens ou des chemins "
                          "qui sortent du dossier de l'élève : %1. Remplacez-les par les fichiers "
                          "eux-mêmes, copiés dans le dossier de l'élève.")
        .arg(quoted.join(QStringLiteral(", ")));
}

} // namespace orvane
