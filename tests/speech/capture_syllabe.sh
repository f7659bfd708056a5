#!/bin/sh
# Makes docs/syllabe.png: the reader reading a page in « Sons en couleurs »
# aloud, the word lit and the band under the syllable being said, on a
# 1920 x 1080 screen.
# Usage: tests/speech/capture_syllabe.sh BUILD_FOLDER (from the source root).
set -e
build=$(cd "$1" && pwd)
QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$build/tests/speech/capture_syllabe" "$(pwd)/docs/syllabe.png"
