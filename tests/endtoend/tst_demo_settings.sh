#!/bin/sh
# Starting the demonstration again writes only the settings it needs: what
# the programs remembered in between (the reader's zoom and ruler, the
# teacher's other settings) stays.
set -eu
SRC="$1"
DEMO="$(mktemp -d)"
trap 'rm -rf "$DEMO"' EXIT
fail() { echo "ÉCHEC : $*" >&2; exit 1; }

bash "$SRC/scripts/preparer-demo.sh" "$DEMO" >/dev/null
CONF="$DEMO/config/Orvane"
grep -qx 'adresse_publique=http://127.0.0.1:8080' "$CONF/Orvane_Lecteur.conf" || fail "adresse du lecteur"
grep -qx 'hote=127.0.0.1:2121' "$CONF/Orvane_Maitre.conf" || fail "hôte du maître"

# What the programs write between two starts (as QSettings writes it), and
# a demo key changed by hand.
cat >>"$CONF/Orvane_Lecteur.conf" <<'CONF'

[confort]
zoom=1.5
regle=true
CONF
sed -i 's|^adresse_publique=.*|adresse_publique=http://ailleurs.example|' "$CONF/Orvane_Lecteur.conf"
cat >>"$CONF/Orvane_Maitre.conf" <<'CONF'
delai_blocage=45

[programmes]
navigateur=/usr/bin/firefox
CONF

bash "$SRC/scripts/preparer-demo.sh" "$DEMO" >/dev/null
for kept in 'zoom=1.5' 'regle=true' '[confort]'; do
    grep -qxF "$kept" "$CONF/Orvane_Lecteur.conf" || fail "« $kept » perdu dans Orvane_Lecteur.conf"
done
for kept in 'delai_blocage=45' 'navigateur=/usr/bin/firefox'; do
    grep -qxF "$kept" "$CONF/Orvane_Maitre.conf" || fail "« $kept » perdu dans Orvane_Maitre.conf"
done
[ "$(grep -c '^adresse_publique=' "$CONF/Orvane_Lecteur.conf")" = 1 ] || fail "adresse en double"
grep -qx 'adresse_publique=http://127.0.0.1:8080' "$CONF/Orvane_Lecteur.conf" || fail "adresse non remise"
for needed in 'hote=127.0.0.1:2121' 'utilisateur=anonymous' 'tls_obligatoire=false'; do
    grep -qxF "$needed" "$CONF/Orvane_Maitre.conf" || fail "« $needed » manquant"
done
# The key stays in its section.
awk '/^\[/{s=$0} /^delai_blocage=/{print s}' "$CONF/Orvane_Maitre.conf" | grep -qx '\[publication\]' \
    || fail "delai_blocage hors de [publication]"
echo "réglages de la démonstration gardés"
