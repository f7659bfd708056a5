#pragma once
// The class view's controls: one row each, in creation order.

#include "common/controls.h"

namespace orvane {

FormTable classViewTable();
inline constexpr QSize kClassViewSize(900, 560);

} // namespace orvane
