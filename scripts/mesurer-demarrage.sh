#!/bin/bash
# Start-up time and memory of the three windows, measured (not tested):
#   - teacher's program, from start to its registry window shown;
#   - layout editor, from start to its page shown, through the program
#     bench/orvane_editor_startup when it is built (it is started in a copy
#     of the teacher's workspace: "ecole.txt", a class with pupils, "reserve/"; it makes
#     its own pupil page from the reserve, opens the editor on it, and calls
#     orvane::quitAfterShownIfAsked on the web view when the page has loaded);
#   - reader, from start to the pupil's table of contents shown, read from a
#     local web space (scripts/espace_web.py on free ports).
# Each program is asked to end once its window is shown
# (ORVANE_QUITTER_APRES_AFFICHAGE=1, see common/gui.h): the time is from just
# before the start to the "ORVANE_AFFICHE" line it then writes; peak resident
# memory of the program's own process comes from /usr/bin/time -v. One more
# run samples the proportional memory (PSS) of the whole process tree, the
# WebEngine helper processes included.
#
#   bash scripts/mesurer-demarrage.sh [RUNS]        (5 runs by default)
#
# Runs under Xvfb unless DISPLAY is set. Targets on the reference machine:
# window shown in under 1.5 s, under 300 MB resident.
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVANE_BUILD:-$SRC/build}"
RUNS="${1:-5}"
CIBLE_MS=1500
CIBLE_MO=300

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi

[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cibles=(Orvane_Maitre Orvane_Lecteur)
if cmake --build "$BUILD" --target help 2>/dev/null | grep -q orvane_editor_startup; then
    cibles+=(orvane_editor_startup)
fi
cmake --build "$BUILD" -j2 --target "${cibles[@]}" >/dev/null

tmp="$(mktemp -d)"
serveur=""
trap '[ -z "$serveur" ] || kill "$serveur" 2>/dev/null || true; rm -rf "$tmp"' EXIT
export HOME="$tmp/maison" XDG_CONFIG_HOME="$tmp/maison/.config" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_CONFIG_HOME/Orvane" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset ORVANE_QUITTER_APRES_AFFICHAGE

crlf() { printf '%s\r\n' "$@"; }

# --- Teacher's workspace: a class of 28 pupils and the reserve -----------
atelier="$tmp/atelier"
mkdir -p "$atelier"
[ -d "$SRC/resources/reserve" ] && cp -r "$SRC/resources/reserve" "$atelier/reserve"
[ -d "$SRC/resources/atelier" ] && cp -r "$SRC/resources/atelier/." "$atelier/"
crlf LYON JULES_FERRY CE1 >"$atelier/ecole.txt"
eleves="$atelier/LYON_JULES_FERRY_CE1/lecteurs"
mkdir -p "$eleves"
cp "$atelier/ecole.txt" "$eleves/ecole.txt"
for i in $(seq -w 1 28); do
    mkdir -p "$eleves/ELEVE${i}_Prenom${i}_eleve${i}@exemple.fr"
done

# --- Reader's folder and the web space it reads ----------------------------
web="$tmp/web"
identite="DUPONT_Marie_marie@exemple.fr"
classe="$web/Quenela_LYON_JULES_FERRY_CE1"
mkdir -p "$classe/$identite"
{
    echo "<html><head><meta charset=\"windows-1252\"><title>Table des matières</title></head><body>"
    for i in $(seq 1 12); do echo "<p><a href=\"Texte$i.html\">Texte $i</a></p>"; done
    echo "</body></html>"
} >"$classe/$identite/_Tablematieres.html"
echo "<html><body><a href=\"$identite/_Tablematieres.html\">DUPONT Marie</a></body></html>" >"$classe/index.html"
# The reader only reads over HTTP: the FTP side gets an account nobody knows.
/usr/bin/python3 "$SRC/scripts/espace_web.py" --racine "$web" --etat "$tmp/web.etat" \
    --utilisateur mesure --mot-de-passe "$(head -c 18 /dev/urandom | base64)" >"$tmp/web.log" 2>&1 &
serveur=$!
for _ in $(seq 100); do [ -s "$tmp/web.etat" ] && break; sleep 0.1; done
port=$(sed -n 's/^http=//p' "$tmp/web.etat")
[ -n "$port" ] || { echo "espace web local non démarré :" >&2; cat "$tmp/web.log" >&2; exit 1; }
printf '[publication]\nadresse_publique=http://127.0.0.1:%s\n' "$port" >"$XDG_CONFIG_HOME/Orvane/Orvane_Lecteur.conf"
lecteur="$tmp/lecteur"
mkdir -p "$lecteur"
[ -d "$SRC/resources/lecteur" ] && cp -r "$SRC/resources/lecteur/." "$lecteur/"
crlf LYON JULES_FERRY CE1 >"$lecteur/ecole.txt"
crlf DUPONT Marie marie@exemple.fr >"$lecteur/lecteur.txt"

# Sum of PSS (kB) over a process and its descendants, largest seen until it ends.
pss_arbre() {
    /usr/bin/python3 - "$1" <<'PY'
import os, sys, time
racine, pic = int(sys.argv[1]), 0
def enfants():
    parents = {}
    for p in os.listdir("/proc"):
        if p.isdigit():
            try:
                with open(f"/proc/{p}/stat") as f:
                    parents.setdefault(int(f.read().rsplit(")", 1)[1].split()[1]), []).append(int(p))
            except OSError:
                pass
    arbre, pile = [], [racine]
    while pile:
        p = pile.pop(); arbre.append(p); pile += parents.get(p, [])
    return arbre
while os.path.exists(f"/proc/{racine}"):
    total = 0
    for p in enfants():
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                total += sum(int(l.split()[1]) for l in f if l.startswith("Pss:"))
        except OSError:
            pass
    pic = max(pic, total)
    time.sleep(0.05)
print(pic)
PY
}

# mesure NAME FOLDER PROGRAM: RUNS timed starts, then one sampled start.
mesure() {
    # printf pads bytes, not letters: the name is padded here.
    local nom
    nom=$(LC_ALL=C.UTF-8 bash -c 'n=$1; printf "%s%*s" "$n" $((22 - ${#n})) ""' _ "$1")
    local dossier=$2 programme=$3 temps=() rss=0 i debut affiche r
    if [ ! -x "$programme" ]; then
        printf '%s non mesuré : %s absent\n' "$nom" "${programme#"$BUILD"/}"
        return
    fi
    for i in $(seq 0 "$RUNS"); do
        debut=$(date +%s%3N)
        (cd "$dossier" && ORVANE_QUITTER_APRES_AFFICHAGE=1 exec timeout 60 \
            /usr/bin/time -v -o "$tmp/time.txt" "$programme" >/dev/null 2>"$tmp/err.txt") &
        local pid=$!
        if [ "$i" -eq "$RUNS" ]; then pss=$(pss_arbre "$pid"); fi
        wait "$pid" || true
        affiche=$(sed -n 's/^ORVANE_AFFICHE //p' "$tmp/err.txt" | head -1)
        if [ -z "$affiche" ]; then
            printf '%s pas de signal d'"'"'affichage en 60 s (ORVANE_QUITTER_APRES_AFFICHAGE non branché ?)\n' "$nom"
            return
        fi
        [ "$i" -eq "$RUNS" ] && break
        temps+=($((affiche - debut)))
        r=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$tmp/time.txt")
        [ "$r" -gt "$rss" ] && rss=$r
    done
    local tri mediane max
    tri=$(printf '%s\n' "${temps[@]}" | sort -n)
    mediane=$(echo "$tri" | sed -n "$(((RUNS + 1) / 2))p")
    max=$(echo "$tri" | tail -1)
    printf '%s affichée en %5d ms (médiane, max %d) %s  RSS max %4d Mo %s  PSS arbre %4d Mo\n' \
        "$nom" "$mediane" "$max" "$([ "$mediane" -lt $CIBLE_MS ] && echo "ok" || echo "LENT")" \
        $((rss / 1024)) "$([ $((rss / 1024)) -lt $CIBLE_MO ] && echo "ok" || echo "LOURD")" $((pss / 1024))
}

echo "Démarrage jusqu'à la fenêtre affichée, $RUNS essais (cibles : < $CIBLE_MS ms, < $CIBLE_MO Mo)"
mesure "Maître (inscription)" "$atelier" "$BUILD/maitre/Orvane_Maitre"
cp -r "$atelier" "$tmp/editeur"
mesure "Éditeur (page)" "$tmp/editeur" "$BUILD/bench/orvane_editor_startup"
mesure "Lecteur (table)" "$lecteur" "$BUILD/lecteur/Orvane_Lecteur"
