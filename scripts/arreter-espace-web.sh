#!/bin/bash
# Stops the demo's local web space started by scripts/espace-web-demo.sh: only
# the process whose id that script recorded, and only if it is still that server.
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
DEMO="${1:-${ORVANE_DEMO:-$SRC/demo}}"
PIDFILE="$DEMO/espace-web.pid"
if [ ! -f "$PIDFILE" ]; then
    echo "Aucun espace web local lancé par Orvane ($PIDFILE absent)."
    exit 0
fi
PID="$(tr -dc '0-9' <"$PIDFILE")"
# A recorded id may have been given to another process since: check its command line.
if [ -n "$PID" ] && tr '\0' ' ' <"/proc/$PID/cmdline" 2>/dev/null | grep -q 'espace_web\.py'; then
    kill "$PID"
    for _ in $(seq 50); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
    echo "Espace web local arrêté."
else
    echo "L'espace web local n'était plus lancé."
fi
rm -f "$PIDFILE" "$DEMO/espace-web.etat"
