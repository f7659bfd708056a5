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
python3 - "$work" <<'PY'
import random, sys
draw = random.Random(7)
book = ("le petit chat dort dehors ils jouent au bateau avec la montagne une école table "
        "chantent grand courant maison enfant soleil lion pays famille papillon théâtre poème "
        "noël oiseau chapeau ami forêt loup court vers ses amis fleur jardin").split()
wfrench = [w.strip() for w in open("/usr/share/dict/french", encoding="utf-8") if w.strip()]
for name, words in (("livre", book), ("wfrench", wfrench)):
    lines, n = [], 0
    while n < 100000:
        lines.append(" ".join(draw.choice(words) for _ in range(12)) + ".<br>")
        n += 12
    page = ["<html>", "<!--DEBUT-->", '<img src="a.jpg"><br>'] + lines + ["<!--FIN-->", "</html>"]
    with open(f"{sys.argv[1]}/{name}.html", "wb") as f:
        f.write(("\r\n".join(page) + "\r\n").encode("cp1252", errors="xmlcharrefreplace"))
PY
for page in livre wfrench; do
    for marking in syllabes-couleurs lettres-muettes; do
        echo "== $page, $marking --prononciation (A) against the letter rules (B)"
        farm-bench -n "$runs" --timeout 600 \
            --vs "sh -c 'exec $tool page $marking $work/$page.html >/dev/null'" \
            -- sh -c "exec $tool page $marking $work/$page.html --prononciation >/dev/null"
    done
done
