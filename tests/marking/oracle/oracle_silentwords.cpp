/*
 * Adapts the silentwords lookup and word list to Qt strings, keeping no state of its own.
 */
#include "maitre/marking/silentwords.h"
#include "tests/marking/oracle/oracle_marking.h"

namespace orvane::oracle {

bool consonneFinale(QStringView s) {
    return silentwords::consonneFinale(
        std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size())));
}

QStringList finalConsonantWords() {
    QStringList words;
    words.reserve(qsizetype(silentwords::list().size()));
    // Each length is passed because a view need not end in a null; fromUtf16 copies the
    // characters.
    for (std::u16string_view w : silentwords::list())
        words.append(QString::fromUtf16(w.data(), qsizetype(w.size())));
    return words;
}

} // namespace orvane::oracle
