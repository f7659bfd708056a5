#include "tests/marking/oracle/oracle_syllabify.h"

#include <cstring>
#include <string>
#include <string_view>

namespace orvane::oracle {

namespace {

const char16_t* unitsOf(QStringView s) {
    return reinterpret_cast<const char16_t*>(s.utf16());
}

} // namespace

void syllableItems(QStringView s, std::vector<SyllableItem>& items) {
    SyllableItem* found = syllablecut::scratch(s.size());
    items.assign(found, found + syllablecut::cutWord(unitsOf(s), s.size(), found));
}

void Syllabify(SyllableViews& Syllables, QStringView s) {
    syllablecut::syllableViews(std::u16string_view(unitsOf(s), std::size_t(s.size())),
                               Syllables.items, Syllables.letters);
}

void Syllabify(QStringList& Syllables, QString s) {
    thread_local std::vector<SyllableItem> items;
    syllableItems(s, items);
    // The list is emptied and refilled; strings that the caller's list already
    // holds are written over in place, so a list reused word after word costs
    // no allocation once it has grown.
    const qsizetype count = qsizetype(items.size());
    if (Syllables.size() > count)
        Syllables.resize(count);
    while (Syllables.size() < count)
        Syllables.append(QString());
    const QChar* letters = s.constData();
    for (qsizetype k = 0; k < count; ++k) {
        const SyllableItem& item = items[std::size_t(k)];
        QString& out = Syllables[k];
        const qsizetype dash = item.dash ? 1 : 0;
        out.resize(dash + item.length);
        QChar* d = out.data();
        if (dash)
            d[0] = QLatin1Char('-');
        if (item.length > 0)
            std::memcpy(d + dash, letters + item.start, std::size_t(item.length) * sizeof(QChar));
    }
}

} // namespace orvane::oracle
