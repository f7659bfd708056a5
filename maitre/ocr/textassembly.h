#pragma once
// From the words the recogniser placed on the pages to a text: one paragraph a
// line, words cut at a line end joined again, French spacing of punctuation,
// page numbers and running heads left out.

#include "maitre/ocr/frenchwords.h"
#include "maitre/ocr/ocrtypes.h"

#include <QStringList>

namespace orvane::ocr {

// Words whose confidence is below this are shown to the teacher as doubtful.
inline constexpr float kDoubtBelow = 70.0f;

// A page whose words' mean confidence is below this is hard to read: blur,
// shadow or a slant the teacher should know of.
inline constexpr float kHardToReadBelow = 85.0f;

// The word cut at a line end, its left half ending with the hyphen: joined
// when the joined word is French ("mai-" "son" -> "maison"), kept with its
// hyphen otherwise ("arc-en-" "ciel" -> "arc-en-ciel"). Punctuation around
// the halves is kept.
QString joinCutWord(const QString& left, const QString& right, const FrenchWords& words);

// True when `word` ends with a hyphen that may cut it at a line end.
bool endsWithCut(const QString& word);

// A recognised word split into what French spacing separates: "«Oui" gives
// "«", "Oui"; "vrai?»" gives "vrai", "?", "»"; "Non..." gives "Non…".
QStringList frenchPieces(const QString& word);

// Page numbers and running heads taken out of the pages (top and bottom lines
// made of a number, or of a short text with a number, or repeated at the top
// of several pages), and lone letters at a page's foot.
void dropPageFurniture(QList<OcrPage>& pages);

// The strip of the facing page taken out of a page: blocks of lines much
// narrower than the page's column (cut at the picture's edge), beside all of
// the page's own text.
void dropFacingStrip(OcrPage& page);

// Lines of flecks read as letters (mostly one or two letters, no French,
// unsure) taken out of the pages: the grain of a table, a page's edge.
bool isFleckLine(const OcrLine& line, const FrenchWords& words);

// A block the recogniser took for a picture is kept when at least half of
// its words are French; its words are then all doubtful.
bool keepNonText(OcrBlock& block, const FrenchWords& words, float doubtBelow = kDoubtBelow);

// The mean confidence of the words of the pages, 0 to 100.
float meanConfidence(const QList<OcrPage>& pages);

// The text of the pages, in order.
ReadText assembleText(const QList<OcrPage>& pages, const FrenchWords& words,
                      float doubtBelow = kDoubtBelow);

} // namespace orvane::ocr
