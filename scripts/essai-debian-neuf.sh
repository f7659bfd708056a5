#!/bin/bash
# Installs the packages built by scripts/paquets.sh on a fresh Debian 12
# (debootstrap in a temporary folder: needs root and the Debian mirror), then,
# as an ordinary user, starts each program as the desktop menu does (the Exec
# line of its desktop entry) under Xvfb, and checks that it runs in its folder
# of the user's documents.
#   bash scripts/paquets.sh && bash scripts/essai-debian-neuf.sh
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVANE_BUILD_PAQUETS:-$SRC/build-paquets}"
[ "$(id -u)" -eq 0 ] || { echo "À lancer en root (debootstrap, chroot)." >&2; exit 1; }
paquets=("$BUILD"/orvane-*.deb)
[ -e "${paquets[0]}" ] || { echo "Construire d'abord les paquets : bash scripts/paquets.sh" >&2; exit 1; }
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap

racine="$(mktemp -d /var/tmp/orvane-debian.XXXXXX)"
chmod 755 "$racine" # the root folder of the new system
nettoie() {
    umount "$racine/dev/shm" 2>/dev/null || true
    umount "$racine/proc" 2>/dev/null || true
    rm -rf --one-file-system "$racine"
}
trap nettoie EXIT

debootstrap --variant=minbase bookworm "$racine" "${MIROIR_DEBIAN:-http://deb.debian.org/debian}" >/dev/null
cp /etc/resolv.conf "$racine/etc/resolv.conf"
mount -t proc proc "$racine/proc"
mkdir -p "$racine/dev/shm"
mount -t tmpfs shm "$racine/dev/shm"
cp "${paquets[@]}" "$racine/tmp/"
chroot "$racine" sh -c 'apt-get update -q >/dev/null &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/orvane-*.deb >/dev/null &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xauth >/dev/null'
chroot "$racine" dpkg -l 'orvane-*' | grep '^ii'
chroot "$racine" useradd -m -s /bin/sh eleve

cat >"$racine/tmp/essai.sh" <<'EOF'
set -u
echec=0
for entree in orvane-maitre:Orvane_Maitre:Atelier orvane-lecteur:Orvane_Lecteur:Lecteur; do
    app=${entree%%:*}; reste=${entree#*:}; programme=${reste%%:*}; dossier=${reste#*:}
    commande=$(sed -n 's/^Exec=//p' "/usr/share/applications/$app.desktop")
    sh -c "exec $commande" >/dev/null 2>&1 &
    p=$!
    sleep 8
    if [ "$(readlink /proc/$p/exe)" = "/usr/bin/$programme" ] &&
        [ "$(readlink /proc/$p/cwd)" = "$HOME/Documents/Orvane/$dossier" ]; then
        echo "$app : $programme en marche dans ~/Documents/Orvane/$dossier"
    else
        echo "$app : ÉCHEC ($(readlink /proc/$p/exe) dans $(readlink /proc/$p/cwd))"
        echec=1
    fi
    kill $p 2>/dev/null
    wait $p 2>/dev/null
done
find "$HOME/Documents" | sort
exit $echec
EOF
chmod 755 "$racine/tmp/essai.sh"
chroot --userspec=eleve:eleve "$racine" env -i HOME=/home/eleve PATH=/usr/bin:/bin \
    xvfb-run -a sh /tmp/essai.sh
