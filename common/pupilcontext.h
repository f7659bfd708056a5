#pragma once
// What one window of the teacher program hands to the next about the current
// pupil: the windows pass this along instead of reading each other's controls.

#include <QString>
#include <functional>

namespace orvane {

struct PupilContext {
    QString pupilFolder;  // local pupil folder, ends with "/"
    QString pagePath;     // the text page to lay out; empty before a save
    QString remoteFolder; // "../Quenela_" + class folder name + "/" + pupil folder name + "/"
    QString identity;     // NOM_PRENOM_MAIL, the pupil folder's name
    QString classe;       // the class as the registry shows it
    // Told when a text is being saved: the folder when the save begins, then
    // the folder and the page once its title is known (an empty page changes
    // nothing). The registry keeps them in its hidden fields; may be empty.
    std::function<void(const QString& pupilFolder, const QString& pagePath)> pageSaved;
};

} // namespace orvane
