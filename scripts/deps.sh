#!/usr/bin/env bash
# Installs, on Debian 12, the packages that building, running and testing need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  binutils srecord
  qt6-base-dev libgl-dev qt6-translations-l10n
  fonts-dejavu-core
  dpkg-dev desktop-file-utils lintian shared-mime-info xdg-utils libglib2.0-bin
  xvfb openbox xdotool imagemagick
  g++-mingw-w64-x86-64-posix wine64 googletest nsis
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
