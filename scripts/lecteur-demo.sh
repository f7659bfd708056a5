#!/bin/bash
# Opens the pupil's reader on the demo's local web space (after scripts/demarrer.sh).
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVANE_BUILD:-$SRC/build}"
DEMO="${ORVANE_DEMO:-$SRC/demo}"
[ -d "$DEMO/config" ] || bash "$SRC/scripts/preparer-demo.sh" "$DEMO"
bash "$SRC/scripts/espace-web-demo.sh" "$DEMO"
export XDG_CONFIG_HOME="$DEMO/config"
cd "$DEMO/lecteur"
exec "$BUILD/lecteur/Orvane_Lecteur"
