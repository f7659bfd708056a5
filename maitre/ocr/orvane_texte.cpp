// Orvane_Texte FICHIER... : prints the text the import form would receive
// from photos, scans or PDF files (UTF-8, one paragraph a line). With
// --doutes each word the recogniser doubts is written between [[ and ]].

#include "maitre/ocr/pagereader.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

QString withDoubts(const orvane::ocr::ReadText& text) {
    QString out = text.text;
    for (auto it = text.doubts.crbegin(); it != text.doubts.crend(); ++it) {
        out.insert(it->start + it->length, QStringLiteral("]]"));
        out.insert(it->start, QStringLiteral("[["));
    }
    return out;
}

int fail(const QString& message) {
    std::fputs((message + QLatin1Char('\n')).toUtf8().constData(), stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    const bool doubts = files.removeAll(QStringLiteral("--doutes")) > 0;
    if (files.isEmpty())
        return fail(QStringLiteral("Usage : Orvane_Texte [--doutes] FICHIER...\n"
                                   "Écrit le texte lu sur des photos, des scans ou des PDF."));
    try {
        const orvane::ocr::ReadText text = orvane::ocr::readFiles(files);
        const QString out = (doubts ? withDoubts(text) : text.text) + QLatin1Char('\n');
        std::fputs(out.toUtf8().constData(), stdout);
        for (const QString& note : orvane::ocr::readingNotes(text))
            std::fputs((note + QLatin1Char('\n')).toUtf8().constData(), stderr);
    } catch (const orvane::ocr::ReadError& error) {
        return fail(error.message());
    } catch (const orvane::ocr::ReadCancelled&) {
        return fail(QStringLiteral("Lecture annulée."));
    }
    return 0;
}
