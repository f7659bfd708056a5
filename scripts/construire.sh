#!/bin/bash
# Configures and builds Orvane in ./build (or $ORVANE_BUILD): everything, or
# only the targets given (for example: construire.sh Orvane_Maitre).
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVANE_BUILD:-$SRC/build}"
cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$BUILD" -j"$(nproc)" --target "$@"
else
    cmake --build "$BUILD" -j"$(nproc)"
fi
