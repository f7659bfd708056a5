#!/bin/bash
# Installs everything Orvane needs to build, run and test on Debian 12.
# Works as root (no terminal needed) and as a user with sudo.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

PAQUETS=(
    build-essential cmake pkg-config git
    qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin qt6-image-formats-plugins
    libgl1-mesa-dev libcurl4-openssl-dev libcrypt-dev qtkeychain-qt6-dev gnome-keyring dbus-daemon dbus-bin
    python3 python3-pyftpdlib python3-openssl
    fonts-opendyslexic wfrench
    libbenchmark-dev clang libclang-rt-14-dev libhyphen-dev hyphen-fr ccache time
    qt6-multimedia-dev libespeak-ng-dev espeak-ng-data espeak-ng speech-dispatcher
    qt6-translations-l10n
    libtesseract-dev libleptonica-dev tesseract-ocr tesseract-ocr-fra tesseract-ocr-osd qt6-pdf-dev
    fonts-sil-andika fonts-dejavu-core fonts-urw-base35 strace
    xvfb xauth xdg-utils xdg-user-dirs desktop-file-utils
    strace iproute2
    pulseaudio pulseaudio-utils
)

manquants=()
for p in "${PAQUETS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
if [ "${#manquants[@]}" -gt 0 ]; then
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${manquants[@]}"
fi
