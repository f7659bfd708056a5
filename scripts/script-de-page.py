#!/usr/bin/env python3
"""Copies the reader's page script (resources/lecteur/orvane-lecture.js) into
the page foot template (resources/reserve/FinFichier.html), between its
<script> and </script> lines, in Windows-1252 with CR LF line ends.
Run it after every change of the script; tst_pagebutton checks the copy."""
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent
js = (root / "resources/lecteur/orvane-lecture.js").read_text(encoding="ascii")
foot_path = root / "resources/reserve/FinFichier.html"
lines = foot_path.read_bytes().decode("cp1252").split("\r\n")
if lines and lines[-1] == "":
    lines.pop()
start, end = lines.index("<script>"), lines.index("</script>")
lines[start + 1:end] = js.rstrip("\n").split("\n")
foot_path.write_bytes(("\r\n".join(lines) + "\r\n").encode("cp1252"))
