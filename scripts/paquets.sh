#!/bin/bash
# Builds the two Debian packages, orvane-maitre and orvane-lecteur, in
# ./build-paquets (or $ORVANE_BUILD_PAQUETS) and lists their contents.
#   bash scripts/paquets.sh            build and list
#   bash scripts/paquets.sh --essayer  also unpack both into a temporary
#                                      root and start each program from its
#                                      launcher under Xvfb, HOME in a temporary folder
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVANE_BUILD_PAQUETS:-$SRC/build-paquets}"

cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
rm -f "$BUILD"/orvane-*.deb
(cd "$BUILD" && cpack -G DEB)

for deb in "$BUILD"/orvane-*.deb; do
    echo
    echo "=== $deb"
    dpkg-deb --field "$deb"
    dpkg-deb --contents "$deb" | awk '{print $NF}'
done

if [ "${1:-}" = "--essayer" ]; then
    essai="$(mktemp -d)"
    trap 'rm -rf "$essai"' EXIT
    for deb in "$BUILD"/orvane-*.deb; do dpkg-deb -x "$deb" "$essai/racine"; done
    export HOME="$essai/maison" XDG_CONFIG_HOME="$essai/maison/.config"
    mkdir -p "$XDG_CONFIG_HOME"
    for lanceur in orvane-maitre orvane-lecteur; do
        echo
        echo "=== $lanceur sous Xvfb"
        # A started window keeps running: after 8 s, show where it runs and stop it.
        xvfb-run -a sh -c '"$1" & p=$!; sleep 8
            kill -0 $p 2>/dev/null || { echo "arrêté seul" >&2; exit 1; }
            echo "en marche : $(readlink /proc/$p/exe) dans $(readlink /proc/$p/cwd)"
            kill $p; wait $p || true' sh "$essai/racine/usr/bin/$lanceur"
    done
    echo
    find "$HOME/Documents" | sort
fi
