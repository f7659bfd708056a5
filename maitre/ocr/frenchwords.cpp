#include "maitre/ocr/frenchwords.h"

#include <QFile>

namespace orvane::ocr {

const FrenchWords& FrenchWords::system() {
    static const FrenchWords words(QStringLiteral("/usr/share/dict/french"));
    return words;
}

bool FrenchWords::contains(const QString& word) const {
    std::call_once(m_loaded, [this] {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly))
            m_lines = '\n' + file.readAll() + '\n';
        m_lines.replace("\r\n", "\n");
    });
    if (word.isEmpty() || word.contains(QLatin1Char('\n')))
        return false;
    // A few look-ups a page: a scan of the list is quicker than building an index.
    for (const QString& form : {word, word.toLower()})
        if (m_lines.contains('\n' + form.toUtf8() + '\n'))
            return true;
    return false;
}

} // namespace orvane::ocr
