#!/bin/bash
# Installs, builds and runs every test. The tests start their own FTP and
# HTTP servers on 127.0.0.1 and run the windows offscreen. The marking tests
# and the tool's checks run on every kernel the processor has, and again with
# the plain C++ kernel forced (the *_portable entries, ORVANE_KERNEL=portable).
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVANE_BUILD:-$SRC/build}"
bash "$SRC/scripts/dependances.sh"
bash "$SRC/scripts/construire.sh"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
cd "$BUILD"
ctest --output-on-failure --timeout 600 -j2 "$@"
