#pragma once
// A group of file or folder moves done as renames, all or none: when one
// fails, those already done are renamed back.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace orvane {

class FileMoves {
public:
    // Moves `from` to `to` when the move is run; a missing `from` is left
    // out when `optional` is true.
    void add(const QString& from, const QString& to, bool optional = false);
    // Renames every move in order. Throws FileError (French, naming the
    // file) when a source is missing or a target exists or a rename fails;
    // everything is then where it was.
    void run();
    // Renames back every move run() did, last first. Throws FileError when
    // one cannot be put back.
    void undo();

private:
    QList<QPair<QString, QString>> m_moves;
    qsizetype m_done = 0;
};

// The class folder of a pupils folder ("…/V_E_C/lecteurs/" gives "…/V_E_C/").
QString classFolderOf(const QString& pupilsFolder);
// The class's bin: classFolder + "corbeille/".
QString binFolder(const QString& classFolder);
// Where one removal goes: bin + identity + "-YYYYMMDDHHMMSS/" for the time
// given (local time).
QString binEntryFolder(const QString& classFolder, const QString& identity, const QDateTime& when);

} // namespace orvane
