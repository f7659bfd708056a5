#pragma once
// Files of one save written beside their targets first and put in place
// together, so that a save that fails half-way leaves the folder as it was.

#include <QList>
#include <QString>

#include <functional>

namespace orvane {

class StagedFiles {
public:
    // `folder` ends with "/" and holds every target. Hidden work files that
    // a save killed earlier left there are removed first.
    explicit StagedFiles(QString folder);
    // Removes whatever was staged and not committed.
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // The new content of `target`, written by `write` (an ordinary helper)
    // at the path it is given: a hidden file of the folder. A FileError it
    // throws about that file names `target` instead.
    void stage(const QString& target, const std::function<void(const QString& path)>& write);

    // Puts every staged file in place, in the order staged, each with one
    // rename over its target. Throws FileError; when it throws, every target
    // is as it was before (the old file back, a new one gone).
    void commit();

private:
    struct Entry {
        QString target;
        QString staged;
        QString backup; // a second name of the old target while committing
        bool existed = false;
    };
    void keepOldFiles();
    void putBack(qsizetype done);

    QString m_folder;
    QList<Entry> m_entries;
    bool m_committed = false;
};

} // namespace orvane
