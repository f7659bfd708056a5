/*
 * Builds a picture of the class from the disk by comparing, for each pupil, the publishable files
 * with the publication record. classState() keeps the order of the class's pupils and gives one
 * state for each; toPublishCaption() turns such a state into the words shown to the user.
 */
#include "maitre/classview/classstate.h"

#include "common/pupilnames.h"
#include "common/workspace.h"
#include "maitre/publication/publishable.h"
#include "maitre/publication/publishrecord.h"

#include <QFileInfo>

namespace orvane {

namespace {

// The files that go with a page: its ".txt" copy and its ".jpg" logo.
bool belongsToPage(const QString& file, const QString& page) {
    // The page name must end with ".html", which pupilState() checks before it calls this.
    const QString base = page.chopped(5); // ".html"
    return file == page || file == base + QStringLiteral(".txt") ||
           file == base + QStringLiteral(".jpg");
}

PupilState pupilState(const QString& folder, const QString& identity, const QString& shown) {
    PupilState p{identity, shown, {}, {}, QFileInfo::exists(folder + kPublicationRecord)};
    const QStringList needed = publishableFiles(folder);
    p.toPublish = filesToPublish(folder, needed);
    const QVector<PublishedFile> record = readPublicationRecord(folder);
    for (const QString& name : needed) {
        // The contents page gets no text entry, but it can still appear in toPublish, so a pupil
        // may have files to send while no text is marked.
        if (!name.endsWith(QLatin1String(".html")) || name == QLatin1String("_Tablematieres.html"))
            continue;
        TextState t{name, QFileInfo(folder + name).lastModified(), {}, false};
        for (const PublishedFile& f : record)
            if (f.name == name)
                t.published = f.sentAt.toLocalTime();
        // A text is marked when one of its companions is due: "Le loup.jpg" in the list marks "Le
        // loup.html".
        for (const QString& file : p.toPublish)
            t.toPublish = t.toPublish || belongsToPage(file, name);
        p.texts << t;
    }
    return p;
}

} // namespace

QList<PupilState> classState(const ClassContext& c) {
    // Shown names are matched to pupils by position, so both lists must keep the same order.
    const QStringList shown = distinctShownNames(shownPupilNames(c.pupilsFolder, c.pupils));
    QList<PupilState> out;
    for (qsizetype i = 0; i < c.pupils.size(); ++i)
        out << pupilState(pupilFolder(c.pupilsFolder, c.pupils[i]), c.pupils[i], shown.value(i));
    return out;
}

QString toPublishCaption(const PupilState& p) {
    // Tested first because, without a record, an empty list means there is nothing to send yet,
    // not that the pupil is up to date.
    if (!p.everPublished)
        return p.toPublish.isEmpty() ? QStringLiteral("aucun texte")
                                     : QStringLiteral("jamais publié : tout est à publier");
    if (p.toPublish.isEmpty())
        return QStringLiteral("à jour");
    return QStringLiteral("à publier : ") + p.toPublish.join(QStringLiteral(", "));
}

} // namespace orvane
