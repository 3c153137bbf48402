#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# The only install step: the README and .ci/run both call it.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git python3
  clang libclang-rt-14-dev lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libvorbis-dev zlib1g-dev
  librsvg2-dev sox
  libpugixml-dev libchipmunk-dev
  protobuf-compiler libprotobuf-dev
  libcurl4-openssl-dev libssl-dev
  libsecret-1-dev dbus-x11 gnome-keyring
  libsqlite3-dev libsodium-dev libcpp-httplib-dev
  fonts-wqy-microhei
  xdg-utils
  xvfb
)
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
