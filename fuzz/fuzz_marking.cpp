// Arbitrary UTF-16 text through the syllable splitter, the line scanner and
// the five markings. First byte: bit 0 frames the text as a page (start and
// end markers), the rest is the text, two bytes per code unit. The same
// bytes are then a Windows-1252 page file: the markings on its bytes (the
// command-line tool's) must write what the editor writes for its lines.
#include "common/codepage.h"
#include "maitre/marking/pageengine.h"
#include "tests/marking/oracle/oracle_marking.h"
#include "tests/marking/oracle/oracle_stream.h"
#include "tests/marking/oracle/oracle_syllabify.h"
#include "tests/marking/oracle/phrases_reference.h"
#include "tests/marking/oracle/replace_reference.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

void checkReplacements(const QString& text) {
    using orvane::oracle::detail::placeholdersIn;
    using orvane::oracle::detail::placeholdersOut;
    // Placeholders come out as the marks they stand for, whatever the text holds.
    for (bool silent : {false, true}) {
        const QString in = placeholdersIn(text, silent);
        if (placeholdersOut(in, silent) != text)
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
        if (orvane::oracle::AnsiReplaceStr(text, src, dest) != replaceRestartLoop(text, src, dest))
            __builtin_trap();
    }
}

// The page engine on the page's bytes with one kernel gives the reference's
// page, or refuses the page as the reference does.
bool sameAsReference(const orvane::kernels::Kernels& kernel, orvane::Marking m, std::string& bytes,
                     const QString& sound, bool refused, const std::string& expected) {
    FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
    char* outData = nullptr;
    std::size_t outSize = 0;
    FILE* out = open_memstream(&outData, &outSize);
    if (!in || !out)
        __builtin_trap();
    bool tookIt = false;
    try {
        orvane::byteengine::FileLines source(in, "page");
        const orvane::byteengine::PageBounds b = source.bounds();
        orvane::byteengine::ByteOutput output(out);
        orvane::byteengine::markPage(
            m, source, b, orvane::byteengine::soundFromUtf8(sound.toStdString()), output, kernel);
        tookIt = true;
    } catch (const orvane::byteengine::EngineError&) {
    }
    std::fclose(in);
    std::fclose(out);
    const std::string got(outData, outSize);
    std::free(outData);
    return tookIt != refused && (!tookIt || got == expected);
}

// The lines of a page file as the editor reads them: Windows-1252, split at
// CR LF, LF or CR.
QStringList pageLines(const std::string& bytes) {
    QStringList lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t p = bytes.find_first_of("\r\n", from);
        if (p == std::string::npos)
            p = bytes.size();
        std::u16string line(p - from, u'\0');
        orvane::decodeAnsiTo(QByteArrayView(bytes.data() + from, qsizetype(p - from)), line.data());
        lines.append(QString::fromStdU16String(line));
        from = p + 1;
        if (p < bytes.size() && bytes[p] == '\r' && from < bytes.size() && bytes[from] == '\n')
            ++from;
    }
    return lines;
}

void checkPageBytes(const std::uint8_t* data, std::size_t size, bool framed) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (framed)
        bytes = "<!--DEBUT-->\r\nlogo\r\n" + bytes + "\r\n<!--FIN-->\r\n";
    const QStringList lines = pageLines(bytes);
    const std::string soundBytes = bytes.substr(0, std::min<std::size_t>(bytes.size(), 3));
    const QString sound = pageLines(soundBytes).value(0);
    for (auto m : {orvane::Marking::SyllableColours, orvane::Marking::SyllableDashes,
                   orvane::Marking::SilentLetters, orvane::Marking::SentenceColours,
                   orvane::Marking::Sound}) {
        std::string expected;
        bool refused = false;
        try {
            for (const QString& line : orvane::oracle::buildPage(m, lines, sound)) {
                const std::size_t at = expected.size();
                expected.resize(at + std::size_t(line.size()) * orvane::kMaxAnsiBytesPerUnit);
                expected.resize(std::size_t(orvane::encodeAnsiTo(line, expected.data() + at, true) -
                                            expected.data()));
                expected += "\r\n";
            }
        } catch (const orvane::oracle::PageError&) {
            refused = true;
        }
        // Every kernel the processor has must give the reference's page.
        for (orvane::kernels::Kernel k : orvane::kernels::kAll)
            if (orvane::kernels::available(k) &&
                !sameAsReference(orvane::kernels::of(k), m, bytes, sound, refused, expected))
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
    orvane::oracle::Syllabify(syllables, text);
    if (syllables.isEmpty())
        __builtin_trap();
    for (auto kind : {orvane::WordMarking::SyllableColours, orvane::WordMarking::SyllableDashes,
                      orvane::WordMarking::SilentLetters})
        if (const auto marked = orvane::oracle::MiseCouleur(text, kind);
            marked && marked->contains(orvane::oracle::kMarkStandIn) &&
            !text.contains(orvane::oracle::kMarkStandIn))
            __builtin_trap(); // a placeholder left in the page
    if (text.size() <= 512)
        checkReplacements(text);

    QStringList lines = text.split(QLatin1Char('\n'));
    if (mode & 1) {
        lines.prepend(QStringLiteral("<img src=\"logo.jpg\"  width=\"70\" height= \"70\">"));
        lines.prepend(QStringLiteral("<!--DEBUT-->"));
        lines.append(QStringLiteral("<!--FIN-->"));
    }
    const QString sound = lines.first().left(8);
    for (auto m : {orvane::Marking::SyllableColours, orvane::Marking::SyllableDashes,
                   orvane::Marking::SilentLetters, orvane::Marking::SentenceColours,
                   orvane::Marking::Sound}) {
        try {
            const QStringList whole = orvane::oracle::buildPage(m, lines, sound);
            // Streamed in pieces, the page is the page built whole; sentences
            // agree with the replacement passes they replace.
            orvane::oracle::ListSource source(lines);
            orvane::oracle::ListOutput streamed;
            orvane::oracle::markPage(m, source, orvane::oracle::textBounds(lines), sound, streamed);
            if (streamed.lines() != whole)
                __builtin_trap();
            if (m == orvane::Marking::SentenceColours &&
                whole != phrases_reference::sentenceColourPage(lines))
                __builtin_trap();
        } catch (const orvane::oracle::PageError&) {
            if (mode & 1)
                __builtin_trap(); // a framed page is always accepted
        }
    }
    if (size <= 4096)
        checkPageBytes(data + 1, size - 1, mode & 1);
    return 0;
}
