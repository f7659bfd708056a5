/*
 * Queues renames, then carries them out as one group, keeping a count of finished moves that says
 * how far to go back after a failure. The free functions work out the class folder, its bin and
 * the dated folder that a removal is moved into.
 */
#include "maitre/classroom/filemoves.h"

#include "common/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

void FileMoves::add(const QString& from, const QString& to, bool optional) {
    // exists() follows links, so a dangling link needs its own test: it is queued all the same,
    // and run() then stops on it.
    if (optional && !QFileInfo::exists(from) && !QFileInfo(from).isSymLink())
        return;
    m_moves.append({from, to});
}

void FileMoves::run() {
    for (const auto& [from, to] : std::as_const(m_moves)) {
        QString problem;
        if (!QFileInfo::exists(from))
            problem = QStringLiteral("« %1 » est introuvable.").arg(QDir::toNativeSeparators(from));
        else if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            problem = QStringLiteral("« %1 » existe déjà.").arg(QDir::toNativeSeparators(to));
        else if (!QDir().rename(from, to))
            problem = QStringLiteral("« %1 » n'a pas pu être déplacé vers « %2 ».")
                          .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
        // undo() can throw as well; its list of files left behind then replaces this message.
        if (!problem.isEmpty()) {
            undo();
            throw FileError(problem + QStringLiteral(" Rien n'a été changé."));
        }
        // If the third move fails, this is 2, and undo() puts back the second, then the first.
        ++m_done;
    }
}

void FileMoves::undo() {
    QStringList stuck;
    for (; m_done > 0; --m_done) {
        const auto& [from, to] = m_moves.at(m_done - 1);
        if (!QDir().rename(to, from))
            stuck << QDir::toNativeSeparators(to);
    }
    if (!stuck.isEmpty())
        throw FileError(
            QStringLiteral("Ces fichiers n'ont pas pu être remis à leur place : « %1 ».")
                .arg(stuck.join(QStringLiteral(" », « "))));
}

QString classFolderOf(const QString& pupilsFolder) {
    // cleanPath() drops the final "/", so the last one left is the one before "lecteurs":
    // "/V_E_C/lecteurs/" becomes "/V_E_C/lecteurs", then "/V_E_C/".
    QString folder = QDir::cleanPath(pupilsFolder);
    return folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1);
}

QString binFolder(const QString& classFolder) {
    return classFolder + QStringLiteral("corbeille/");
}

QString binEntryFolder(const QString& classFolder, const QString& identity, const QDateTime& when) {
    return binFolder(classFolder) + identity + QLatin1Char('-') +
           when.toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('/');
}

} // namespace orvane
