#!/bin/bash
# « Orvane_Marquage page … --prononciation » on a page of 100,000 words, the
# whole process timed by farm-bench, paired with the letter rules' marking of
# the same page (the peer):  bench/spoken_page.sh [BUILD_FOLDER] [RUNS]
# Two pages: a reading-book text (a few hundred words again and again, as a
# class text is) and words drawn from wfrench (mostly distinct: each word
# goes through the phonetic engine, no cache helps).
set -euo pipefail
build="${1:-build}"
runs="${2:-10}"
tool="$build/maitre/marking/Orvane_Marquage"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/word_pages.py" "$work" livre:100000:livre wfrench:100000:wfrench
for page in livre wfrench; do
    for marking in syllabes-couleurs lettres-muettes; do
        echo "== $page, $marking --prononciation (A) against the letter rules (B)"
        farm-bench -n "$runs" --timeout 600 \
            --vs "sh -c 'exec $tool page $marking $work/$page.html >/dev/null'" \
            -- sh -c "exec $tool page $marking $work/$page.html --prononciation >/dev/null"
    done
done
