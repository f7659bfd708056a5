#!/bin/bash
# Starts the demo's local web space (FTP 127.0.0.1:2121, HTTP 127.0.0.1:8080,
# folder $1/espace-web) unless it already runs. It keeps running after the
# programs end; its process id is kept in $1/espace-web.pid, and
# scripts/arreter-espace-web.sh stops exactly that process.
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
DEMO="${1:-$SRC/demo}"
mkdir -p "$DEMO/espace-web"
if (exec 3<>/dev/tcp/127.0.0.1/2121) 2>/dev/null; then
    echo "Espace web local déjà lancé : ftp://127.0.0.1:2121  http://127.0.0.1:8080"
    exit 0
fi
rm -f "$DEMO/espace-web.etat"
nohup /usr/bin/python3 "$SRC/scripts/espace_web.py" --racine "$DEMO/espace-web" \
    --ftp-port 2121 --http-port 8080 --anonyme --etat "$DEMO/espace-web.etat" \
    >"$DEMO/espace-web.log" 2>&1 </dev/null &
echo $! >"$DEMO/espace-web.pid"
for _ in $(seq 100); do [ -f "$DEMO/espace-web.etat" ] && break; sleep 0.1; done
if [ ! -f "$DEMO/espace-web.etat" ]; then
    echo "L'espace web local n'a pas démarré : voir $DEMO/espace-web.log" >&2
    exit 1
fi
echo "Espace web local : ftp://127.0.0.1:2121  http://127.0.0.1:8080"
