#pragma once
// Removing a pupil from a class and bringing them back: the pupil folder
// moves into the class's bin and back, nothing is deleted outright. The
// online folder follows at a class-wide publication.

#include <QDateTime>
#include <QList>
#include <QString>

namespace orvane {

class FtpClient;

// Moves pupilsFolder + identity into the class's bin, as
// bin/IDENTITY-YYYYMMDDHHMMSS/IDENTITY/. Gives the folder it now is.
// Throws FileError; the pupil folder is then where it was.
QString removePupil(const QString& pupilsFolder, const QString& identity,
                    const QDateTime& when = QDateTime::currentDateTime());

// A pupil removed earlier, as « Remettre un élève » lists it.
struct RemovedPupil {
    QString identity;
    QString folder;  // .../corbeille/IDENTITY-YYYYMMDDHHMMSS/IDENTITY/
    QDateTime when;  // when they were removed
    QString caption; // « IDENTITY (retiré le JJ/MM/AAAA à HH:MM) »
};
// The pupils in the class's bin, the latest removal first.
QList<RemovedPupil> removedPupils(const QString& pupilsFolder);

// Moves the removed pupil back into the pupils folder. Throws FileError
// (a pupil of that name is there again, one whose online folder would be
// the same, a failed move); nothing is then changed.
void restorePupil(const QString& pupilsFolder, const RemovedPupil& pupil);

// Removes a removed pupil's online folder ("../Quenela_A_B_C/D/"): its
// files, then the folder, on a client already connected. False when the
// web space had no such folder. Throws FtpError.
bool removeRemotePupilFolder(FtpClient& client, const QString& remotePupilFolder);

} // namespace orvane
