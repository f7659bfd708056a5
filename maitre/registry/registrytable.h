#pragma once
// The pupil registry's controls: one row each, in creation order.

#include "common/controls.h"

namespace orvane {

// Places in pixels of the registry's fixed client area, 939 x 623.
FormTable registryTable();
inline constexpr QSize kRegistrySize(939, 623);

} // namespace orvane
