#pragma once
// « Sons en couleurs » for the editor: the same page code as Orvane_Marquage
// (soundcolours.h) on the page lines the editor holds, the marking cycle of
// the other markings (the work file, the one-level undo copy, the style
// sheet's colour line), and the teacher's choices kept per pupil.

#include "maitre/marking/marking.h"
#include "maitre/marking/markingcycle.h"
#include "maitre/marking/soundcolours.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvane {

// The settings file of the pupil folder that keeps the panel's choices. It
// stays on the teacher's computer.
inline const QString kSonsIni = QStringLiteral("sons.ini");
inline const QString kMarqueSons = formatText(pageformat::kMarqueSons);

// The page that « Sons en couleurs » builds from the page file's bytes.
// Throws PageError.
QByteArray markSoundPageBytes(const sons::Choix& choix, const QByteArray& page);

// Whether a choice colours, greys or marks anything at all.
bool choixActif(const sons::Choix& choix);

// Apply path, as appliquerMarquage: the page marked from pageLines goes over
// the page. autreActif: another marking (or this one) is on, so the undo
// copy already holds the page before any marking and stays; otherwise the
// shown page becomes the undo copy. The style sheet's dash line is emptied
// and its colour line says this marking is on. Throws PageError (nothing
// changed) or FileError.
void appliquerSons(const QString& cheminW, const QString& pagePath, const QStringList& pageLines,
                   const sons::Choix& choix, QStringList& css, bool autreActif);
// Remove path: the undo copy back, the colour line emptied.
void oterSons(const QString& cheminW, const QString& pagePath, QStringList& css);
// Whether the style sheet says this marking is on.
bool sonsActifs(const QStringList& css);

// The choices kept in the pupil folder (ending with "/"); none when the file
// is missing or unreadable. Writing throws FileError.
sons::Choix lireChoixSons(const QString& pupilFolder);
void ecrireChoixSons(const QString& pupilFolder, const sons::Choix& choix);

} // namespace orvane
