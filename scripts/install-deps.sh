#!/usr/bin/env bash
# Installs every Debian package the build, the game, the content pipeline and the tests need.
# Idempotent: packages already present are left as they are.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev libfuzzer-14-dev
  # engine libraries
  libsdl2-dev libepoxy-dev libgl-dev libpugixml-dev zlib1g-dev libminizip-dev liblzo2-dev
  libboost-dev libopenal-dev libopenal1 libvorbis-dev libstb-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev locales
  # display and pixels under test
  xvfb xauth x11-apps x11-utils x11-xkb-utils xdotool python3-minimal libgl1-mesa-dri libglx-mesa0
  # captures cut and converted by some end-to-end scripts (convert)
  imagemagick
  # fonts that SDL's X11 message box draws its text with
  xfonts-base
  # content pipeline and fixtures
  zip unzip sox libsox-fmt-base librsvg2-bin fonts-dejavu-core
  # the installed menu entry's check
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
