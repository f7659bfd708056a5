#pragma once
// What the reader window does, as plain functions on strings and files:
// the web-space addresses, the two record files, the base URL setting and
// the web view sizes.

#include <QString>

class QSettings;

namespace orvane::reader {

// --- setting --------------------------------------------------------------

// Public base URL of the web space, kept by QSettings (organisation "Orvane",
// application "Orvane_Lecteur", group "publication", key "adresse_publique").
// Empty when missing.
QString readBaseUrlSetting();

// The reader's settings file (Orvane/Orvane_Lecteur), for every setting it keeps.
QSettings readerSettings();
void writeBaseUrlSetting(const QString& baseUrl);

// Checks a typed base URL and gives it in the form the web view shows it
// ("http://host[:port]", no final "/"). Empty result: *error holds the
// French message.
QString normaliseBaseUrl(const QString& typed, QString* error);

// --- addresses ------------------------------------------------------------

// Base URL + "/Quenela_": every class address starts with it.
QString webSpacePrefix(const QString& baseUrl);

// The town and class fields as the teacher names folders (LES PRÉS -> LES_PRES).
QString placeFieldText(const QString& typed);
// The school field: the school's folder name as the teacher's program makes it
// (a leading word "ECOLE" dropped).
QString schoolFieldText(const QString& typed);

QString classIndexAddress(const QString& prefix, const QString& town, const QString& school,
                          const QString& classe);
QString pupilTocAddress(const QString& prefix, const QString& town, const QString& school,
                        const QString& classe, const QString& nom, const QString& prenom,
                        const QString& mail);

struct Pupil {
    QString nom;
    QString prenom;
    QString mail;
};

// NOM_PRENOM_MAIL split at its first and second "_"; a missing "_" gives an
// empty part before it and keeps the whole rest.
Pupil splitIdentity(const QString& identity);

// True when the teacher's program could have made these folder names: each
// is already folded as the teacher's program folds it and passes its
// folder-name check. Anything else (a letter no record file can hold, a line
// break) would be written back as another name: the records keep the old one.
bool recordablePupil(const Pupil& pupil);
bool recordableClass(const QString& town, const QString& school, const QString& classe);

// What an address shown in the address field names.
struct AddressMatch {
    bool pupilToc = false;   // a pupil's table of contents: remember the pupil
    bool classIndex = false; // a class index page: remember the school
    Pupil pupil;             // when pupilToc
};
AddressMatch classifyAddress(const QString& address, const QString& prefix);

// --- record files ---------------------------------------------------------

// Paths of "ecole.txt" and "lecteur.txt" in the data folder (the current
// directory, read afresh).
QString ecolePath();
QString lecteurPath();

// --- text-to-speech page --------------------------------------------------

// "TTSReader.html" in the data folder, else beside the program; empty when
// neither holds it.
QString findTtsPage(const QString& dataFolder, const QString& programFolder);

// --- web view size --------------------------------------------------------

// screen x value / 100, capped at screen x capPercent / 100.
int trackedSize(int screenSize, int value, int capPercent);

} // namespace orvane::reader
