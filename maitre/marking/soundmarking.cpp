/*
 * Turns a page's bytes into a page marked by sound or by pronunciation, and keeps a pupil's
 * choices in one settings file. Both page functions give markPageFile() a callback that passes
 * lines, bounds and output to the marking code, along with the one shared engine. The settings are
 * read and written as a whole, so a function that changes one half first reads the other from the
 * file. Reading also repairs what it finds: unlisted sounds are dropped and bad colours replaced.
 */
#include "maitre/marking/soundmarking.h"

#include "common/htmltext.h"
#include "common/textfile.h"
#include "phonetics/phonetics.h"
#include "maitre/marking/spokenmarkings.h"

#include <QFile>
#include <QRegularExpression>

namespace orvane {

namespace {

// One engine for the program: its word cache keeps marking again fast.
phonetics::Engine& engine() {
    // Built at the first marking, not at program start. The language guards only this construction
    // between threads, not the calls made on the engine afterwards.
    static phonetics::Engine engine;
    return engine;
}

} // namespace

QByteArray markSoundPageBytes(const soundcolours::Choice& choice, const QByteArray& page) {
    // The callback holds choice by reference, so it must run before this call returns.
    return markPageFile(page, [&choice](byteengine::FileLines& lines,
                                        const byteengine::PageBounds& bounds,
                                        byteengine::ByteOutput& output) {
        soundcolours::markSoundPage(choice, lines, bounds, output, engine());
    });
}

QByteArray markSpokenPageBytes(Marking m, MarkingModes modes, const QByteArray& page) {
    WordMarking kind;
    // kind has no value until wordMarkingOf() returns true, so the throw must come before the
    // callback that reads it.
    if (!spokenmarking::wordMarkingOf(m, kind))
        throw PageError(QStringLiteral("Ce marquage ne se fait pas selon la prononciation."));
    return markPageFile(page, [&](byteengine::FileLines& lines,
                                  const byteengine::PageBounds& bounds,
                                  byteengine::ByteOutput& output) {
        spokenmarking::markSpokenPage(kind, modes, lines, bounds, output, engine());
    });
}

bool choiceMarks(const soundcolours::Choice& choice) {
    return !choice.sounds.empty() || choice.silentLetters || choice.liaisons || choice.bdpq;
}

// The file: "muettes=1", "liaisons=0", "bdpq=0", then a line "son=API;#RRGGBB"
// a sound, in the order chosen; then "prononciation=1", "orales=0".
PupilChoices readPupilChoices(const QString& pupilFolder) {
    PupilChoices kept;
    soundcolours::Choice& choice = kept.sounds;
    // A heading such as "[Sons]" has no "=": the whole line becomes the key, matches no branch and
    // is skipped.
    for (const QString& line : readLinesIfExists(pupilFolder + kSoundChoiceFile)) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        // Only "1" switches an option on; any other value, even an empty one, switches it off.
        const bool on = value == QLatin1String("1");
        if (key == QLatin1String("muettes"))
            choice.silentLetters = on;
        else if (key == QLatin1String("liaisons"))
            choice.liaisons = on;
        else if (key == QLatin1String("bdpq"))
            choice.bdpq = on;
        else if (key == QLatin1String("prononciation"))
            kept.modes = on ? kept.modes | kByPronunciation : kept.modes & ~kByPronunciation;
        else if (key == QLatin1String("orales"))
            kept.modes = on ? kept.modes | kOralSyllables : kept.modes & ~kOralSyllables;
        else if (key == QLatin1String("son")) {
            // The colour after the last ";" (the references end with one).
            const qsizetype cut = value.lastIndexOf(QLatin1Char(';'));
            // "&#596;;#0072B2" is cut at its second ";", giving the reference and then the colour.
            // Without any ";" cut is -1, and both parts are the whole value: "o" stays a sound,
            // and its colour "o" fails the check below and is replaced.
            const std::string api = decodeCharacterReferences(value.left(cut)).toStdString();
            const std::string colour = value.mid(cut + 1).toStdString();
            if (soundcolours::soundNamed(api))
                choice.sounds.emplace_back(api, colour);
        }
    }
    // Oral syllables only by pronunciation.
    if (!(kept.modes & kByPronunciation))
        kept.modes = 0;
    // A colour that is not one is given again.
    for (auto& sound : choice.sounds)
        if (!QRegularExpression(QStringLiteral("^#[0-9A-Fa-f]{6}$"))
                 .match(QString::fromStdString(sound.second))
                 .hasMatch())
            sound.second.clear();
    // Must follow the loop that empties bad colours, since it fills only empty ones, and needs the
    // full list to see which colours are taken.
    soundcolours::completeColours(choice);
    return kept;
}

void writePupilChoices(const QString& pupilFolder, const PupilChoices& kept) {
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    const soundcolours::Choice& choice = kept.sounds;
    QStringList lines{QStringLiteral("[Sons]"),
                      QStringLiteral("muettes=") + flag(choice.silentLetters),
                      QStringLiteral("liaisons=") + flag(choice.liaisons),
                      QStringLiteral("bdpq=") + flag(choice.bdpq)};
    // The order of the list is the order of the file, and reading appends in that order, so the
    // choice comes back as it was arranged.
    for (const auto& [api, colour] : choice.sounds)
        lines << QStringLiteral("son=") + toHtmlAnsiSafe(QString::fromStdString(api)) +
                     QLatin1Char(';') + QString::fromStdString(colour);
    // Both modes are written as they stand, but "orales=1" beside "prononciation=0" is read back
    // as no mode at all.
    lines << QStringLiteral("[Syllabes]")
          << QStringLiteral("prononciation=") + flag(kept.modes & kByPronunciation)
          << QStringLiteral("orales=") + flag(kept.modes & kOralSyllables);
    writeLines(pupilFolder + kSoundChoiceFile, lines);
}

soundcolours::Choice readSoundChoice(const QString& pupilFolder) {
    return readPupilChoices(pupilFolder).sounds;
}

void writeSoundChoice(const QString& pupilFolder, const soundcolours::Choice& choice) {
    // writePupilChoices() writes both halves, so without this read the modes would go back to 0.
    PupilChoices kept = readPupilChoices(pupilFolder);
    kept.sounds = choice;
    writePupilChoices(pupilFolder, kept);
}

void writeMarkingModes(const QString& pupilFolder, MarkingModes modes) {
    // Here the sounds are the half to save: they are read, completed with colours and written back
    // with the new modes.
    PupilChoices kept = readPupilChoices(pupilFolder);
    kept.modes = modes;
    writePupilChoices(pupilFolder, kept);
}

} // namespace orvane
