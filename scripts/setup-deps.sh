#!/usr/bin/env bash
# Installs the Debian packages Quillmoor needs to build, test and run,
# when any of them is missing, and any packages named as arguments (what one
# script needs beyond these). Safe to run repeatedly.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache mold pkg-config git python3 clang-format clang
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev
  qt6-image-formats-plugins qtkeychain-qt6-dev libgl-dev qt6-l10n-tools
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libswresample-dev libavdevice-dev ffmpeg
  libfontconfig-dev fonts-dejavu-core fonts-urw-base35
  libheif-dev libpoppler-qt6-dev
  libpipewire-0.3-dev libpipewire-0.3-0
  xvfb xauth dbus gnome-keyring
  breeze-icon-theme imagemagick
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
