#include "maitre/import/stagedfiles.h"

#include "common/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace orvane {

namespace {

const QString kWorkPrefix = QStringLiteral(".enregistrement-");

std::filesystem::path fsPath(const QString& path) {
    return QFileInfo(path).filesystemFilePath();
}

bool renameOver(const QString& source, const QString& target) {
    std::error_code error;
    std::filesystem::rename(fsPath(source), fsPath(target), error);
    return !error;
}

QString commitError(const QString& path) {
    return QStringLiteral("Impossible de mettre en place le fichier « %1 » : rien n'a été "
                          "enregistré.")
        .arg(QFileInfo(path).filePath());
}

} // namespace

StagedFiles::StagedFiles(QString folder) : m_folder(std::move(folder)) {
    // Work files only ever hold copies: the targets stay whole at every
    // instant of a commit, so leftovers of a killed save can go.
    const QStringList stale =
        QDir(m_folder).entryList({kWorkPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : stale)
        QFile::remove(m_folder + name);
}

StagedFiles::~StagedFiles() {
    if (m_committed)
        return;
    for (const Entry& entry : m_entries) {
        QFile::remove(entry.staged);
        if (!entry.backup.isEmpty())
            QFile::remove(entry.backup);
    }
}

void StagedFiles::stage(const QString& target,
                        const std::function<void(const QString& path)>& write) {
    const QString number = QString::number(m_entries.size() + 1);
    Entry entry;
    entry.target = target;
    entry.staged = m_folder + kWorkPrefix + number + QStringLiteral(".tmp");
    entry.backup = m_folder + kWorkPrefix + number + QStringLiteral(".old");
    m_entries.append(entry);
    try {
        write(entry.staged);
    } catch (const FileError& error) {
        // The teacher knows the file by its own name, not by the work file's.
        QString message = error.message();
        message.replace(QFileInfo(entry.staged).filePath(), QFileInfo(target).filePath());
        throw FileError(message);
    }
}

void StagedFiles::commit() {
    keepOldFiles();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (!renameOver(m_entries.at(i).staged, m_entries.at(i).target)) {
            putBack(i);
            throw FileError(commitError(m_entries.at(i).target));
        }
    }
    m_committed = true;
    for (const Entry& entry : m_entries)
        if (entry.existed)
            QFile::remove(entry.backup);
}

// A second name (a hard link, or a copy where the file system has none) for
// every target about to be replaced, made before any target changes.
void StagedFiles::keepOldFiles() {
    for (Entry& entry : m_entries) {
        entry.existed = QFileInfo::exists(entry.target);
        if (!entry.existed)
            continue;
        std::error_code error;
        std::filesystem::create_hard_link(fsPath(entry.target), fsPath(entry.backup), error);
        if (error)
            copyOver(entry.target, entry.backup);
    }
}

// The first `done` entries are in place: their old files go back.
void StagedFiles::putBack(qsizetype done) {
    for (qsizetype i = done - 1; i >= 0; --i) {
        Entry& entry = m_entries[i];
        if (!entry.existed)
            QFile::remove(entry.target);
        else if (!renameOver(entry.backup, entry.target))
            entry.backup.clear(); // the only old copy left: kept under its hidden name
    }
}

} // namespace orvane
