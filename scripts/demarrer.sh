#!/bin/bash
# Installs, builds, starts the local web space and opens the teacher's
# program on a ready demo workspace (./demo/atelier).
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVANE_BUILD:-$SRC/build}"
DEMO="${ORVANE_DEMO:-$SRC/demo}"
bash "$SRC/scripts/dependances.sh"
# Only the two programs: the tests and benchmarks are built by scripts/tester.sh.
bash "$SRC/scripts/construire.sh" Orvane_Maitre Orvane_Lecteur
bash "$SRC/scripts/preparer-demo.sh" "$DEMO"

bash "$SRC/scripts/espace-web-demo.sh" "$DEMO"
export XDG_CONFIG_HOME="$DEMO/config"

cd "$DEMO/atelier"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No screen (a server, a CI machine): the program runs on a virtual one.
    echo "Aucun écran : Orvane_Maitre démarre sur un écran virtuel (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$BUILD/maitre/Orvane_Maitre"
fi
exec "$BUILD/maitre/Orvane_Maitre"
