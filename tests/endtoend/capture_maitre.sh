#!/bin/sh
# Makes docs/maitre.png (the registry after three registrations) and
# docs/import.png (the import form with a text pasted) on a 1920 x 1080 screen.
# Usage: tests/endtoend/capture_maitre.sh BUILD_FOLDER (from the source root).
set -e
build=$(cd "$1" && pwd)
src=$(pwd)
QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$build/tests/endtoend/capture_maitre" "$src/docs/maitre.png" "$src/docs/import.png"
