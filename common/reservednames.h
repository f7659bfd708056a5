#pragma once
// The names the system keeps for itself in a pupil folder: a text may never
// take one, or saving it would replace a template, the table of contents or
// a work file, or give a page that is never published.

#include <QString>

namespace orvane {

// The message shown when a title is refused for that reason.
inline const QString kMsgReservedTitle =
    QStringLiteral("Ce titre est réservé par Orvane : choisissez-en un autre.");

// True when a text titled `title` (without ".html") would use a name of the
// system: a template, a list, a work page, or a name kept out of publication
// (starting with "." or "TexteAlire", ending with ".bak"). Letter case is
// ignored, as the file systems of the schools' computers ignore it.
bool isReservedTitle(const QString& title);

} // namespace orvane
