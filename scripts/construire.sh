#!/bin/bash
# Configures and builds Orvane in ./build (or $ORVANE_BUILD).
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVANE_BUILD:-$SRC/build}"
cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
