#!/bin/sh
# The typical road (registration, import, layout, publication, the reader on
# the page) inside a network namespace that has only the loopback interface,
# with every connect() of every process recorded: each one must go to
# 127.0.0.1 (or ::1), where the only thing listening is the test's local web
# space. Needs root for the namespace; skipped (77) with its reason otherwise.
set -eu
BIN="$1"
skip() { echo "IGNORÉ : $*"; exit 77; }
fail() { echo "ÉCHEC : $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || skip "un espace réseau isolé (unshare -n) demande les droits root"
for tool in unshare strace ip; do
    command -v "$tool" >/dev/null || skip "$tool manque (scripts/dependances.sh l'installe)"
done
unshare -n true 2>/dev/null || skip "unshare -n est refusé ici (conteneur sans CAP_SYS_ADMIN ?)"

LOG="$(mktemp -d)"
trap 'rm -rf "$LOG"' EXIT
# shellcheck disable=SC2016
unshare -n sh -c '
    ip link set lo up
    exec strace -f -qq --seccomp-bpf -e trace=connect -e signal=none -o "$1/connect" "$2" typicalRoad
' sh "$LOG" "$BIN" >"$LOG/sortie" 2>&1 || { cat "$LOG/sortie"; fail "le parcours a échoué dans l'espace isolé"; }

grep -E 'sa_family=AF_INET6?[,}]' "$LOG/connect" >"$LOG/reseau" || true
[ -s "$LOG/reseau" ] || fail "aucune connexion réseau enregistrée : le traçage n'a rien vu"
# Every address is the loopback one...
grep -vE 'inet_addr\("127\.0\.0\.1"\)|inet_pton\(AF_INET6, "::1"' "$LOG/reseau" >"$LOG/ailleurs" || true
if [ -s "$LOG/ailleurs" ]; then
    cat "$LOG/ailleurs" >&2
    fail "connexions vers d'autres adresses que celles de l'espace web local"
fi
# ...and something listened there: nothing else than the local web space runs
# in this namespace, so a refused connection went to something else.
if grep -q 'ECONNREFUSED' "$LOG/reseau"; then
    grep 'ECONNREFUSED' "$LOG/reseau" >&2
    fail "connexions vers des ports où l'espace web local n'écoute pas"
fi
echo "$(wc -l <"$LOG/reseau") connexions, toutes vers l'espace web local (127.0.0.1)"
