#!/bin/bash
# Prepares a demo workspace in $1 (default ./demo): the teacher's workspace
# with its reserve, the local web space folder, and publication settings
# pointing at the local web space (in $1/config), and a reader data folder.
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
DEMO="${1:-$SRC/demo}"
mkdir -p "$DEMO/atelier" "$DEMO/espace-web"
DEMO="$(cd "$DEMO" && pwd)" # the web space's folder is given as an absolute path
# A fresh reserve each time: choosing a logo takes its card out of reserve/Cartes.
rm -rf "$DEMO/atelier/reserve"
cp -r "$SRC/resources/reserve" "$DEMO/atelier/reserve"
# Files supplied with the program in the workspace root (the waiting page).
cp -r "$SRC/resources/atelier/." "$DEMO/atelier/"

# The demo has settings of its own (scripts/demarrer.sh points XDG_CONFIG_HOME at
# them), so it never publishes to a school's real web space. Only the keys the
# demo needs are written: what the programs remembered (the reader's zoom and
# ruler, the teacher's other settings) stays from one start to the next.
CONF="$DEMO/config/Orvane"
mkdir -p "$CONF"
/usr/bin/python3 "$SRC/scripts/reglages-ini.py" "$CONF/Orvane_Maitre.conf" publication \
    hote=127.0.0.1:2121 utilisateur=anonymous adresse_publique=http://127.0.0.1:8080 \
    tls_obligatoire=false dossier_compte="$DEMO/espace-web"
/usr/bin/python3 "$SRC/scripts/reglages-ini.py" "$CONF/Orvane_Lecteur.conf" publication \
    adresse_publique=http://127.0.0.1:8080

# The pupil's data folder for the reader's demo.
mkdir -p "$DEMO/lecteur"
cp "$SRC/resources/lecteur/TTSReader.html" "$DEMO/lecteur/"
