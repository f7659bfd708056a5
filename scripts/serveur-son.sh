#!/bin/bash
# A sound server of its own for the benchmarks and tests of the read-aloud:
# PulseAudio on a null sink (22,050 Hz mono, espeak-ng's own rate, so nothing
# is resampled), with its own runtime folder and socket, as root too.
#   scripts/serveur-son.sh demarrer DOSSIER   starts it, prints the variables
#                                             that its clients need (eval them)
#   scripts/serveur-son.sh arreter DOSSIER    stops it (the pid kept in DOSSIER)
# The null sink's monitor (orvane_null.monitor) gives back what it plays. A
# server left behind by a program that died stops by itself once it has had
# no client for 20 s.
set -euo pipefail
what="${1:-}"
dir="${2:-}"
if [ -z "$what" ] || [ -z "$dir" ]; then
    echo "usage: $0 demarrer|arreter DOSSIER" >&2
    exit 2
fi
case "$dir" in
*[[:space:]\;\'\"\$\`]*)
    echo "le dossier du serveur de son ne doit avoir ni espace ni signe du shell : $dir" >&2
    exit 2
    ;;
esac
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

environment() {
    echo "export PULSE_SERVER=unix:$dir/native"
    echo "export PULSE_COOKIE=$dir/cookie"
    echo "export PULSE_CLIENTCONFIG=$dir/client.conf"
    echo "export PULSE_SINK=orvane_null"
}

case "$what" in
demarrer)
    command -v pulseaudio >/dev/null || {
        echo "pulseaudio est absent (scripts/dependances.sh l'installe)" >&2
        exit 1
    }
    mkdir -p "$dir/run" "$dir/state"
    chmod 700 "$dir/run"
    cat >"$dir/serveur.pa" <<PA
load-module module-null-sink sink_name=orvane_null rate=22050 channels=1 format=s16le
set-default-sink orvane_null
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native
PA
    # No client may start a server of its own behind our back.
    echo "autospawn = no" >"$dir/client.conf"
    rm -f "$dir/native"
    XDG_RUNTIME_DIR="$dir/run" PULSE_STATE_PATH="$dir/state" HOME="$dir" \
        setsid pulseaudio --daemonize=no --exit-idle-time=20 -n -F "$dir/serveur.pa" \
        --use-pid-file=no --log-target=file:"$dir/serveur.log" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/pid"
    eval "$(environment)"
    for _ in $(seq 100); do
        if pactl info >/dev/null 2>&1; then
            environment
            exit 0
        fi
        kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
        sleep 0.1
    done
    echo "le serveur de son ne démarre pas (voir $dir/serveur.log)" >&2
    kill "$(cat "$dir/pid")" 2>/dev/null || true
    exit 1
    ;;
arreter)
    if [ -f "$dir/pid" ]; then
        pid="$(cat "$dir/pid")"
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
    ;;
*)
    echo "usage: $0 demarrer|arreter DOSSIER" >&2
    exit 2
    ;;
esac
