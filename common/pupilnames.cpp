/*
 * Keeps the names teachers typed and works out the name to show for a pupil folder.
 * recordPupilName encodes each field before joining them with ";", and readPupilNames splits first
 * and decodes after, so a separator inside a name survives the round trip. shownPupilNames loads
 * the typed names and the register once each, then falls back folder by folder to the folder name
 * itself.
 */
#include "common/pupilnames.h"

#include "common/textfile.h"
#include "common/tocentries.h"
#include "common/workspace.h"

#include <QHash>
#include <QRegularExpression>
#include <utility>

namespace orvane {

namespace {

const QString kRegisterName = QStringLiteral("ListeLecteurs.txt");

// One field of "noms.txt": its separator, "&" and what the code page cannot
// hold become references, so that every name comes back as typed.
QString encodeField(const QString& typed) {
    // "&" is encoded as well as ";": a name typed as "&#59;" would otherwise come back as ";".
    QString out;
    for (QChar ch : typed) {
        if (ch == QLatin1Char('&') || ch == QLatin1Char(';') || ch == QLatin1Char('\r') ||
            ch == QLatin1Char('\n'))
            out += QStringLiteral("&#%1;").arg(ch.unicode());
        else
            out += ch;
    }
    // Runs last, because the loop above would encode the "&" of the references it adds.
    return toHtmlAnsiSafe(out);
}

// The fields of a line of "noms.txt": a ";" that ends a reference is part
// of its field.
QStringList splitFields(const QString& line) {
    static const QRegularExpression reference(QStringLiteral("&#[0-9]+;"));
    QStringList fields{QString()};
    for (qsizetype i = 0; i < line.size(); ++i) {
        // Anchored at i, so that a lone "&" does not pick up a reference further along the line.
        const QRegularExpressionMatch m =
            line.at(i) == QLatin1Char('&')
                ? reference.match(line, i, QRegularExpression::NormalMatch,
                                  QRegularExpression::AnchorAtOffsetMatchOption)
                : QRegularExpressionMatch();
        if (m.hasMatch()) {
            fields.last() += m.captured();
            // The loop's own ++i makes the last step. In "A&#59;B;C" the match at 1 is 5 long, i
            // becomes 5 and the scan resumes at "B", giving the fields "A&#59;B" and "C".
            i += m.capturedLength() - 1;
        } else if (line.at(i) == QLatin1Char(';')) {
            fields << QString();
        } else {
            fields.last() += line.at(i);
        }
    }
    return fields;
}

QString decodeField(const QString& stored) {
    return stored.contains(QLatin1Char('&')) ? decodeCharacterReferences(stored) : stored;
}

QString spaced(QString folded) {
    return folded.replace(QLatin1Char('_'), QLatin1Char(' '));
}

// Folder name -> shown name, from the register's "nom;prenom;classe;mail".
QHash<QString, QString> registerNames(const QString& pupilsFolder) {
    QHash<QString, QString> names;
    for (const QString& line : readLinesIfExists(pupilsFolder + kRegisterName)) {
        const QStringList f = line.split(QLatin1Char(';'));
        // The key is rebuilt with pupilIdentity so that it equals the folder name; the class,
        // f[2], plays no part. When two lines give one identity, the later one wins.
        if (f.size() == 4)
            names.insert(pupilIdentity(f[0], f[1], f[3]),
                         shownPupilName(spaced(f[1]), spaced(f[0])));
    }
    return names;
}

} // namespace

QString shownFolderName(const QString& folder) {
    const IdentityParts parts = splitIdentity(folder);
    // A folder name without "_" comes back whole in the mail part, so it is shown as it stands
    // rather than as a blank.
    if (parts.nom.isEmpty() && parts.prenom.isEmpty())
        return spaced(folder).simplified();
    return shownPupilName(spaced(parts.prenom), spaced(parts.nom));
}

QList<TypedPupilName> readPupilNames(const QString& pupilsFolder) {
    QList<TypedPupilName> names;
    for (const QString& line : readLinesIfExists(pupilsFolder + kPupilNamesName)) {
        const QStringList f = splitFields(line);
        if (f.size() == 3 && !f[0].isEmpty())
            names << TypedPupilName{decodeField(f[0]), decodeField(f[1]), decodeField(f[2])};
    }
    return names;
}

void recordPupilName(const QString& pupilsFolder, const TypedPupilName& name) {
    const QString path = pupilsFolder + kPupilNamesName;
    const QString entry = encodeField(name.folder) + QLatin1Char(';') + encodeField(name.prenom) +
                          QLatin1Char(';') + encodeField(name.nom);
    // The closing ";" keeps one folder name from matching a longer one that begins with it. Both
    // sides are compared in encoded form.
    const QString start = encodeField(name.folder) + QLatin1Char(';');
    // In the place of its earlier line, once.
    QStringList lines;
    // Set by the first matching line, which becomes the new entry; later matches are dropped, and
    // lines of other pupils are kept unparsed.
    bool placed = false;
    for (const QString& line : readLinesIfExists(path)) {
        if (!line.startsWith(start))
            lines << line;
        else if (!std::exchange(placed, true))
            lines << entry;
    }
    if (!placed)
        lines << entry;
    writeLines(path, lines);
}

QString shownPupilName(const QString& prenom, const QString& nom) {
    return (prenom + QLatin1Char(' ') + nom).simplified();
}

QStringList shownPupilNames(const QString& pupilsFolder, const QStringList& folders) {
    QHash<QString, QString> typed;
    for (const TypedPupilName& n : readPupilNames(pupilsFolder))
        typed.insert(n.folder, shownPupilName(n.prenom, n.nom));
    const QHash<QString, QString> registered = registerNames(pupilsFolder);
    QStringList shown;
    for (const QString& folder : folders) {
        QString name = typed.value(folder);
        // Also reached when a typed line exists but both its names are blank.
        if (name.isEmpty())
            name = registered.value(folder);
        shown << (name.isEmpty() ? shownFolderName(folder) : name);
    }
    return shown;
}

QStringList distinctShownNames(const QStringList& names) {
    QStringList out;
    for (const QString& name : names) {
        QString candidate = name;
        // The pupil's own name is checked only against those already given, a numbered one against
        // the whole list too: "Léa", "Léa", "Léa (2)" gives "Léa", "Léa (3)", "Léa (2)".
        for (int n = 2; out.contains(candidate) || (candidate != name && names.contains(candidate));
             ++n)
            candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
        out << candidate;
    }
    return out;
}

} // namespace orvane
