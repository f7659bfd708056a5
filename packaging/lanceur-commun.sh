# Shared by the launchers of both programs: copied into each one at build
# time (POSIX sh).

# The user's documents folder: xdg-user-dir answers $HOME when no documents
# folder is configured, so fall back to ~/Documents then.
dossier_documents() {
    docs=""
    if command -v xdg-user-dir >/dev/null 2>&1; then
        docs=$(xdg-user-dir DOCUMENTS 2>/dev/null || true)
    fi
    if [ -z "$docs" ] || [ "$docs" = "$HOME" ] || [ "$docs" = "$HOME/" ]; then
        docs="$HOME/Documents"
    fi
    printf '%s\n' "$docs"
}

# prepare_dossier FOLDER WHAT: creates FOLDER or stops with a French message.
prepare_dossier() {
    if ! mkdir -p "$1" 2>/dev/null || [ ! -w "$1" ]; then
        echo "Orvane : impossible de créer $2 « $1 » ou d'y écrire." >&2
        exit 1
    fi
}

# copie_manquants SOURCE TARGET: copies every file of SOURCE that TARGET
# lacks, sub-folders included; files already in TARGET are left alone
# (the same as cp -n, whose exit status differs between coreutils versions).
copie_manquants() {
    [ -d "$1" ] || return 0
    (cd "$1" && find . -type d) | while IFS= read -r d; do
        mkdir -p "$2/$d"
    done
    (cd "$1" && find . ! -type d) | while IFS= read -r f; do
        if [ ! -e "$2/$f" ] && [ ! -L "$2/$f" ]; then
            cp "$1/$f" "$2/$f"
        fi
    done
}
