#!/bin/bash
# The phonetic engine on a page of 1,000,000 words drawn from wfrench (mostly
# distinct: 327,000 different words), and the start of the letter-rule
# commands on a page of 10,000 words, each paired under farm-bench with
# another build of Orvane_Marquage (the one before a change):
#   bench/phonetic_page.sh OTHER_ORVANE_MARQUAGE [BUILD_FOLDER] [RUNS]
set -euo pipefail
other="$1"
build="${2:-build}"
runs="${3:-5}"
tool="$build/maitre/marking/Orvane_Marquage"
work="$(mktemp -d /dev/shm/phonetic_page.XXXXXX)"
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/word_pages.py" "$work" m1:1000000:wfrench k10:10000:wfrench
cmp <("$tool" page sons "$work/m1.html") <("$other" page sons "$work/m1.html")
echo "== page sons, 1M words: this build (A) against the other (B)"
farm-bench -n "$runs" --timeout 600 \
    --vs "sh -c 'exec $other page sons $work/m1.html >/dev/null'" \
    -- sh -c "exec $tool page sons $work/m1.html >/dev/null"
for marking in syllabes-couleurs phrases-couleurs; do
    echo "== page $marking, 10,000 words: this build (A) against the other (B)"
    farm-bench -n 30 --vs "sh -c 'exec $other page $marking $work/k10.html >/dev/null'" \
        -- sh -c "exec $tool page $marking $work/k10.html >/dev/null"
done
