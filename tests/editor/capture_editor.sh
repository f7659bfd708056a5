#!/bin/sh
# Makes docs/editeur.png: the editor on a marked page, on a 1920 x 1080 screen.
# Usage: tests/editor/capture_editor.sh BUILD_FOLDER (from the source root).
set -e
build=$(cd "$1" && pwd)
src=$(pwd)
ws=$(mktemp -d)
mkdir -p "$ws/reserve/Cartes"
for f in style.css entete.html FinFichier.html fond.jpg; do
    git show "resources:resources/reserve/$f" >"$ws/reserve/$f"
done
card=$(git ls-tree -r --name-only resources -- resources/reserve/Cartes | head -1)
git show "resources:$card" >"$ws/reserve/Cartes/carte.jpg"
cd "$ws"
QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$build/tests/editor/capture_editor" "$src/docs/editeur.png"
rm -rf "$ws"
