// Arbitrary UTF-16 text through the syllable splitter, the line scanner and
// the five markings. First byte: bit 0 frames the text as a page (start and
// end markers), the rest is the text, two bytes per code unit.
#include "marking.h"
#include "markingstream.h"
#include "phrases_reference.h"
#include "replace_reference.h"
#include "syllabify.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

void checkReplacements(const QString& text) {
    using orvane::detail::placeholdersIn;
    using orvane::detail::placeholdersOut;
    // Placeholders come out as the marks they stand for, whatever the text holds.
    for (bool muet : {false, true}) {
        const QString in = placeholdersIn(text, muet);
        if (placeholdersOut(in, muet) != text)
            __builtin_trap();
        for (QChar c : in)
            if (c == u'-' || c == u',' || c == u'.' || c == u':')
                __builtin_trap();
    }
    static const char16_t* const pairs[][2] = {
        {u"-", u"#4"},  {u",", u"#1"},    {u".", u"#2"},       {u":", u"#3"},  {u"-", u" #4"},
        {u",", u" #1"}, {u".", u" #2"},   {u":", u" #3"},      {u"#4", u"-"},  {u"#1", u","},
        {u"#2", u"."},  {u"#3", u":"},    {u" #4", u"-"},      {u" #1", u","}, {u" #2", u"."},
        {u" #3", u":"}, {u"-", u"#7"},    {u"\u00AB", u"-#6"}, {u"!", u"-#4"}, {u"?", u"-#1"},
        {u".", u"-#2"}, {u"...", u"-#5"}, {u"\u2026", u"-#5"}, {u"#6", u"\""}, {u"#5", u"..."}};
    for (const auto& pair : pairs) {
        const QString src = QString::fromUtf16(pair[0]);
        const QString dest = QString::fromUtf16(pair[1]);
        if (orvane::AnsiReplaceStr(text, src, dest) != replaceRestartLoop(text, src, dest))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    std::vector<char16_t> units((size - 1) / 2);
    if (!units.empty())
        std::memcpy(units.data(), data + 1, units.size() * 2);
    const QString text = QString::fromUtf16(units.data(), qsizetype(units.size()));

    QStringList syllables;
    orvane::Syllabify(syllables, text);
    if (syllables.isEmpty())
        __builtin_trap();
    for (auto kind : {orvane::MarquageMots::SyllabesCouleurs, orvane::MarquageMots::SyllabesTirets,
                      orvane::MarquageMots::LettresMuettes})
        if (const auto marked = orvane::MiseCouleur(text, kind);
            marked && marked->contains(orvane::kMarque) && !text.contains(orvane::kMarque))
            __builtin_trap(); // a placeholder left in the page
    if (text.size() <= 512)
        checkReplacements(text);

    QStringList lines = text.split(QLatin1Char('\n'));
    if (mode & 1) {
        lines.prepend(QStringLiteral("<img src=\"logo.jpg\"  width=\"70\" height= \"70\">"));
        lines.prepend(QStringLiteral("<!--DEBUT-->"));
        lines.append(QStringLiteral("<!--FIN-->"));
    }
    const QString son = lines.first().left(8);
    for (auto m : {orvane::Marquage::SyllabesCouleurs, orvane::Marquage::SyllabesTirets,
                   orvane::Marquage::LettresMuettes, orvane::Marquage::PhrasesCouleurs,
                   orvane::Marquage::Son}) {
        try {
            const QStringList whole = orvane::construirePage(m, lines, son);
            // Streamed in pieces, the page is the page built whole; sentences
            // agree with the replacement passes they replace.
            orvane::SourceListe source(lines);
            orvane::SortieListe streamed;
            orvane::marquerPage(m, source, orvane::bornesPage(lines), son, streamed);
            if (streamed.lignes() != whole)
                __builtin_trap();
            if (m == orvane::Marquage::PhrasesCouleurs &&
                whole != phrases_reference::pagePhrasesCouleurs(lines))
                __builtin_trap();
        } catch (const orvane::PageError&) {
            if (mode & 1)
                __builtin_trap(); // a framed page is always accepted
        }
    }
    return 0;
}
