#!/usr/bin/env python3
"""Text pages for the benchmarks, as the import saves them (Windows-1252, CR LF,
between the text markers), in sentences of twelve words drawn with a fixed
draw from a word list:
    word_pages.py FOLDER NAME:COUNT:SOURCE ...
SOURCE is "wfrench" (/usr/share/dict/french) or "livre" (a reading-book text:
a few hundred words again and again, as a class text is). The draw is shared
by the pages in the order given, so the same arguments give the same pages."""
import random
import sys

BOOK = ("le petit chat dort dehors ils jouent au bateau avec la montagne une école table "
        "chantent grand courant maison enfant soleil lion pays famille papillon théâtre poème "
        "noël oiseau chapeau ami forêt loup court vers ses amis fleur jardin").split()


def words_of(source):
    if source == "livre":
        return BOOK
    with open("/usr/share/dict/french", encoding="utf-8") as f:
        return [w.strip() for w in f if w.strip()]


def main(folder, specs):
    draw = random.Random(7)
    for spec in specs:
        name, count, source = spec.split(":")
        words = words_of(source)
        lines, n = [], 0
        while n < int(count):
            lines.append(" ".join(draw.choice(words) for _ in range(12)) + ".<br>")
            n += 12
        page = ["<html>", "<!--DEBUT-->", '<img src="a.jpg"><br>'] + lines + ["<!--FIN-->", "</html>"]
        with open(f"{folder}/{name}.html", "wb") as f:
            f.write(("\r\n".join(page) + "\r\n").encode("cp1252", errors="xmlcharrefreplace"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
