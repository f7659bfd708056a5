#!/bin/bash
# The syllable lit as it is heard, through a sound server of the bench's own
# (PulseAudio on a null sink, scripts/serveur-son.sh), stopped at the end:
#   bench/syllables_heard.sh [BUILD_FOLDER] [PAIRS] [SPEED]
set -euo pipefail
build="${1:-build}"
pairs="${2:-3}"
speed="${3:-0.9}"
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap '"$here/scripts/serveur-son.sh" arreter "$work/son"; rm -rf "$work"' EXIT
eval "$("$here/scripts/serveur-son.sh" demarrer "$work/son")"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QTWEBENGINE_DISABLE_SANDBOX=1 \
    "$build/bench/orvane_measure_syllables" "$pairs" "$speed"
