#pragma once
// The markings of the layout editor, by name (no Qt needed).

namespace orvane {

enum class Marquage { SyllabesCouleurs, SyllabesTirets, LettresMuettes, PhrasesCouleurs, Son };

// The three markings that cut lines into words.
enum class MarquageMots { SyllabesCouleurs, SyllabesTirets, LettresMuettes };

} // namespace orvane
