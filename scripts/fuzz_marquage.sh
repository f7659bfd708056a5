#!/bin/bash
# Builds the marking fuzz target with clang in its own build folder and runs
# it on the committed corpus. Usage: fuzz_marquage.sh [SECONDS] (default 60).
# New inputs go to a temporary folder; a crash leaves its input in the build
# folder and makes the script fail.
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVANE_BUILD_FUZZ:-$SRC/build-fuzz}"
DUREE="${1:-60}"
cmake -S "$SRC/fuzz" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j2
TRAVAIL="$(mktemp -d)"
trap 'rm -rf "$TRAVAIL"' EXIT
"$BUILD/fuzz_marking" -max_total_time="$DUREE" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$BUILD/" -print_final_stats=1 "$TRAVAIL" "$SRC/fuzz/corpus"
