#!/bin/sh
# Makes docs/classe.png: the class view on a 1920 x 1080 screen.
# Usage: tests/classview/capture_classe.sh BUILD_FOLDER (from the source root).
set -e
build=$(cd "$1" && pwd)
xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$build/tests/classview/capture_classe" "$(pwd)/docs/classe.png"
