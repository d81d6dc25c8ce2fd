#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with, when any is missing.
#   scripts/deps.sh        everything: the game, its tests, benchmarks, sanitizer and JNI builds
#   scripts/deps.sh game   only what building and running the game takes (scripts/play.sh)
set -euo pipefail

# The game: compiler and build tools, its libraries, the fonts and sound encoders its
# resources are generated with.
PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libsqlite3-dev sqlite3 libpugixml-dev nlohmann-json3-dev libcairo2-dev libcli11-dev zlib1g-dev
  fonts-dejavu-core fonts-wqy-microhei
  libenet-dev
  vorbis-tools lame sox
)
if [ "${1:-all}" != "game" ]; then
  PACKAGES+=(
    # clang builds the sanitizer build; its sanitizer and libFuzzer runtimes are only recommended.
    clang libclang-rt-dev clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    openjdk-17-jdk-headless   # javac, java and jni.h: the JNI host and its Java test
    # Looking at the real window without a display: Xvfb, xdotool to resize it and press keys,
    # xwd and netpbm to save what it shows as PNG.
    xvfb xdotool x11-apps netpbm
  )
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
