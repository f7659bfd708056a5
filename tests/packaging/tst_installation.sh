#!/bin/sh
# tst_installation.sh BUILD_DIR SOURCE_DIR
# Installs the "maitre" and "lecteur" components (what each Debian package
# holds) into temporary prefixes, checks the installed files and desktop
# entries, and runs the launchers with HOME in a temporary folder.
set -eu
build=$1
src=$2
tmp=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
unset ORVANE_QUITTER_APRES_AFFICHAGE XDG_DOCUMENTS_DIR || true

echec() {
    echo "ÉCHEC : $*" >&2
    exit 1
}
attendu() { [ -e "$1" ] || echec "absent : $1"; }
exclu() { [ ! -e "$1" ] || echec "ne devrait pas être installé : $1"; }

# Every file of resources/SOURCE is installed, unchanged, in share/orvane/TARGET.
installe_comme_source() {
    [ -d "$src/resources/$2" ] || return 0
    (cd "$src/resources/$2" && find . -type f) | while IFS= read -r f; do
        cmp -s "$src/resources/$2/$f" "$1/share/orvane/$3/$f" || echec "$3/$f mal installé"
    done
}

# The entry is valid, starts the installed launcher and names an installed icon.
entree_bureau() {
    fichier="$1/share/applications/$2.desktop"
    attendu "$fichier"
    desktop-file-validate "$fichier" || echec "$2.desktop invalide"
    grep -qx "Exec=$2" "$fichier" || echec "$2.desktop ne lance pas $2"
    [ -x "$1/bin/$2" ] || echec "lanceur $2 absent"
    icone=$(sed -n 's/^Icon=//p' "$fichier")
    attendu "$1/share/icons/hicolor/scalable/apps/$icone.svg"
}

# Small stand-ins for pages and templates not written yet in this tree.
bouche_trou() {
    [ -e "$1" ] || { mkdir -p "$(dirname "$1")" && echo "$2" >"$1"; }
}

# lance PREFIX LAUNCHER PROGRAM FOLDER: runs the launcher, waits until it
# has become PROGRAM running in FOLDER, then stops it.
lance() {
    sh "$1/bin/$2" >"$tmp/$2.log" 2>&1 &
    pid=$!
    programme=$(readlink -f "$1/bin/$3")
    i=0
    while :; do
        kill -0 "$pid" 2>/dev/null || { cat "$tmp/$2.log" >&2; echec "$2 s'est arrêté"; }
        if [ "$(readlink /proc/$pid/exe 2>/dev/null)" = "$programme" ]; then break; fi
        i=$((i + 1))
        [ $i -lt 600 ] || echec "$2 n'a pas lancé $3"
        sleep 0.1
    done
    [ "$(readlink /proc/$pid/cwd)" = "$(readlink -f "$4")" ] || echec "$3 n'est pas lancé dans $4"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
}

# --- Installed trees, one per package -------------------------------------
m="$tmp/maitre"
l="$tmp/lecteur"
cmake --install "$build" --prefix "$m" --component maitre >/dev/null
cmake --install "$build" --prefix "$l" --component lecteur >/dev/null

attendu "$m/bin/Orvane_Maitre"
exclu "$m/bin/Orvane_Lecteur"
exclu "$m/share/orvane/lecteur"
installe_comme_source "$m" reserve reserve
installe_comme_source "$m" atelier atelier
entree_bureau "$m" orvane-maitre
exclu "$m/share/applications/orvane-lecteur.desktop"

attendu "$l/bin/Orvane_Lecteur"
exclu "$l/bin/Orvane_Maitre"
exclu "$l/share/orvane/reserve"
installe_comme_source "$l" lecteur lecteur
entree_bureau "$l" orvane-lecteur
exclu "$l/share/applications/orvane-maitre.desktop"

bouche_trou "$m/share/orvane/reserve/style.css" "body { }"
bouche_trou "$m/share/orvane/reserve/Cartes/chat.jpg" "jpg"
bouche_trou "$m/share/orvane/atelier/travaux.html" "<html></html>"
bouche_trou "$l/share/orvane/lecteur/TTSReader.html" "<html></html>"

# --- Teacher: first start, then the teacher's files are kept --------------
export HOME="$tmp/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$XDG_CONFIG_HOME"
atelier="$HOME/Documents/Orvane/Atelier"
lance "$m" orvane-maitre Orvane_Maitre "$atelier"
(cd "$m/share/orvane/reserve" && find . -type f) | while IFS= read -r f; do
    cmp -s "$m/share/orvane/reserve/$f" "$atelier/reserve/$f" || echec "réserve incomplète : $f"
done
cmp -s "$m/share/orvane/atelier/travaux.html" "$atelier/travaux.html" || echec "travaux.html non copié"

echo "à moi" >"$atelier/reserve/style.css"
echo "à moi" >"$atelier/travaux.html"
echo "1" >"$atelier/ecole.txt"
rm -r "$atelier/reserve/Cartes"
lance "$m" orvane-maitre Orvane_Maitre "$atelier"
grep -qx "à moi" "$atelier/reserve/style.css" || echec "style.css de l'enseignant écrasé"
grep -qx "à moi" "$atelier/travaux.html" || echec "travaux.html de l'enseignant écrasé"
grep -qx "1" "$atelier/ecole.txt" || echec "ecole.txt touché"
[ -n "$(ls "$atelier/reserve/Cartes")" ] || echec "cartes manquantes non recopiées"

# --- Reader: the documents folder named by the desktop's user dirs --------
# "$HOME" stays literal: xdg-user-dirs writes it so.
printf 'XDG_DOCUMENTS_DIR="$HOME/Mes documents"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
dossier="$HOME/Mes documents/Orvane/Lecteur"
lance "$l" orvane-lecteur Orvane_Lecteur "$dossier"
cmp -s "$l/share/orvane/lecteur/TTSReader.html" "$dossier/TTSReader.html" || echec "TTSReader.html non copié"

# --- A documents folder that cannot be created: message, no program -------
export HOME="$tmp/bloque"
mkdir -p "$HOME"
echo "un fichier" >"$HOME/Documents"
rm -f "$XDG_CONFIG_HOME/user-dirs.dirs"
export XDG_CONFIG_HOME="$HOME/.config"
if sh "$l/bin/orvane-lecteur" >"$tmp/bloque.log" 2>&1; then echec "le lanceur aurait dû échouer"; fi
grep -q "impossible de créer le dossier du lecteur" "$tmp/bloque.log" || echec "message absent : $(cat "$tmp/bloque.log")"

echo "installation vérifiée"
