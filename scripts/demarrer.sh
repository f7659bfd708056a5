#!/bin/bash
# Installs, builds, starts the local web space and opens the teacher's
# program on a ready demo workspace (./demo/atelier).
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVANE_BUILD:-$SRC/build}"
DEMO="${ORVANE_DEMO:-$SRC/demo}"
bash "$SRC/scripts/dependances.sh"
bash "$SRC/scripts/construire.sh"
bash "$SRC/scripts/preparer-demo.sh" "$DEMO"

# Local web space: FTP on 2121, HTTP on 8080, both on 127.0.0.1.
if ! (exec 3<>/dev/tcp/127.0.0.1/2121) 2>/dev/null; then
    nohup /usr/bin/python3 "$SRC/scripts/espace_web.py" --racine "$DEMO/espace-web" \
        --ftp-port 2121 --http-port 8080 --anonyme --etat "$DEMO/espace-web.etat" \
        >"$DEMO/espace-web.log" 2>&1 &
    for _ in $(seq 50); do [ -f "$DEMO/espace-web.etat" ] && break; sleep 0.1; done
fi
echo "Espace web local : ftp://127.0.0.1:2121  http://127.0.0.1:8080"

cd "$DEMO/atelier"
exec "$BUILD/maitre/Orvane_Maitre"
