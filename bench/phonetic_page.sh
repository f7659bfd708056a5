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
python3 - "$work" <<'PY'
import random, sys
draw = random.Random(7)
wfrench = [w.strip() for w in open("/usr/share/dict/french", encoding="utf-8") if w.strip()]
for name, count in (("m1", 1000000), ("k10", 10000)):
    lines, n = [], 0
    while n < count:
        lines.append(" ".join(draw.choice(wfrench) for _ in range(12)) + ".<br>")
        n += 12
    page = ["<html>", "<!--DEBUT-->", '<img src="a.jpg"><br>'] + lines + ["<!--FIN-->", "</html>"]
    with open(f"{sys.argv[1]}/{name}.html", "wb") as f:
        f.write(("\r\n".join(page) + "\r\n").encode("cp1252", errors="xmlcharrefreplace"))
PY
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
