#pragma once
// « Tout publier »: the whole class on one connection. For each pupil only
// the files « à publier » (the table of contents last) and that pupil's
// clean-up; then the online folders of removed pupils are removed; the
// rebuilt class page goes last. One progress window, one summary at the
// end; no browser is opened.

#include "maitre/classview/classstate.h"

#include <QStringList>

class QWidget;

namespace orvane {

class FtpClient;

struct PublishAllOutcome {
    bool connected = false;
    bool cancelled = false;
    QStringList sent;          // « IDENTITY : file », in the order sent
    QStringList failed;        // « IDENTITY : the error's text »
    QStringList removedOnline; // identities whose online folder was removed
    bool classPageSent = false;
    QString summary; // shown to the teacher at the end
};

// Writes the class page (classFolder + "index.html") from the class's
// pupils and their shown names; gives its path. Throws FileError.
QString writeClassPage(const ClassContext& c);

// Messages go through Dialogs: the connection's own, then the summary.
PublishAllOutcome publishAll(QWidget* parent, FtpClient& client, const ClassContext& c);

// « Publier pour ces élèves »: the same for the given pupils only (their
// pupil folders in `pupilsFolder`, theirs online in `remoteClassFolder`,
// "../Quenela_…/"); no class page, nothing removed online.
PublishAllOutcome publishPupils(QWidget* parent, FtpClient& client, const QString& pupilsFolder,
                                const QString& remoteClassFolder, const QStringList& identities);

} // namespace orvane
