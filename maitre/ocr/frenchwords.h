#pragma once
// The French word list (Debian's wfrench) that decides whether the two halves
// of a word cut at a line end make one word. The list is read the first time
// a word is looked up: most pages have only a few cut words.

#include <QByteArray>
#include <QString>
#include <mutex>

namespace orvane::ocr {

class FrenchWords {
public:
    // The system list; when it is missing every cut word keeps its hyphen.
    static const FrenchWords& system();
    explicit FrenchWords(QString path) : m_path(std::move(path)) {}
    // Exact match first, then lower case.
    bool contains(const QString& word) const;

private:
    QString m_path;
    mutable std::once_flag m_loaded;
    mutable QByteArray m_lines; // "\n" + the list, one word a line, + "\n"
};

} // namespace orvane::ocr
