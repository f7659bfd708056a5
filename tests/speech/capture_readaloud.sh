#!/bin/sh
# Makes docs/lecture.png: the reader reading a marked page aloud, the spoken
# word lit, on a 1920 x 1080 screen.
# Usage: tests/speech/capture_readaloud.sh BUILD_FOLDER (from the source root).
set -e
build=$(cd "$1" && pwd)
QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$build/tests/speech/capture_readaloud" "$(pwd)/docs/lecture.png"
