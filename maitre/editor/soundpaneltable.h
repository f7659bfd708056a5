#pragma once
// The fixed controls of the « Sons en couleurs » panel, one row each; the
// panel's layouts place them. One row of the panel a sound follows them.

#include "common/controls.h"

#include <QSize>

namespace orvane {

FormTable soundPanelTable();
// The colour swatch beside each sound.
inline constexpr QSize kSoundSwatchSize(28, 20);

} // namespace orvane
