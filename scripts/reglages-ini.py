#!/usr/bin/python3
"""Sets some keys of one section of an INI settings file and keeps the rest.

    reglages-ini.py FICHIER SECTION CLE=VALEUR...

Every other line of the file (other keys, other sections, what the programs
remembered) stays as it was; a missing file or section is created. The file
is replaced in one step, so a cut never leaves it half written.
"""
import os
import sys
import tempfile


def main():
    if len(sys.argv) < 4 or any("=" not in a for a in sys.argv[3:]):
        sys.exit(__doc__)
    path, section = sys.argv[1], sys.argv[2]
    wanted = dict(a.split("=", 1) for a in sys.argv[3:])
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        lines = []

    out, current, pending = [], None, dict(wanted)

    def flush():
        # Keys still to write go at the end of their section, before its blank lines.
        if current == section and pending:
            tail = []
            while out and not out[-1].strip():
                tail.append(out.pop())
            out.extend("%s=%s" % kv for kv in pending.items())
            out.extend(tail)
            pending.clear()

    for line in lines:
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            flush()
            current = stripped[1:-1]
        elif current == section and "=" in stripped:
            key = stripped.split("=", 1)[0].strip()
            if key in wanted:
                if key in pending:
                    out.append("%s=%s" % (key, pending.pop(key)))
                continue  # a repeated key goes
        out.append(line)
    flush()
    if pending:
        if out and out[-1].strip():
            out.append("")
        out.append("[%s]" % section)
        out.extend("%s=%s" % kv for kv in pending.items())

    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    os.replace(tmp, path)


if __name__ == "__main__":
    main()
