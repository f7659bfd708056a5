#pragma once
// The class at a glance: each pupil's texts, when each was last changed and
// last published, and what is « à publier ». Read from the pupil folders
// and their publication records; nothing is written.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// What the class view and « Tout publier » are given by the registry.
struct ClassContext {
    QString town, school, classe; // as stored (folded)
    QString classFolder;          // ends with "/"
    QString pupilsFolder;         // classFolder + "lecteurs/"
    QStringList pupils;           // the class page's pupil folder names, in order
};

struct TextState {
    QString page;        // "Le loup.html"
    QDateTime changed;   // the page's last change
    QDateTime published; // when it was last sent; invalid when never
    bool toPublish = false;
};

struct PupilState {
    QString identity;
    QString shownName; // as the class page shows it
    QList<TextState> texts;
    QStringList toPublish; // every file of the pupil « à publier »
    bool everPublished = false;
};

QList<PupilState> classState(const ClassContext& c);

// « à publier : A.html, style.css », « à jour » or « jamais publié ».
QString toPublishCaption(const PupilState& p);

} // namespace orvane
