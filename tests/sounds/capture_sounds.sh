#!/bin/sh
# Makes docs/sons-panneau.png, docs/sons-editeur.png, docs/sons-lecteur.png and
# docs/sons-tablette.png: « Sons en couleurs » in its panel, in the layout
# editor, in the reader and in a browser engine at 1024 x 768, on a
# 1920 x 1080 screen.
# Usage: tests/sounds/capture_sounds.sh BUILD_FOLDER (from the source root).
set -e
build=$(cd "$1" && pwd)
for what in panneau editeur lecteur tablette; do
    QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
        "$build/tests/sounds/capture_sounds" "$what" "$(pwd)/docs/sons-$what.png"
done
