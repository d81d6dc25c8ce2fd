#!/usr/bin/env bash
# Installs what the game needs when it is missing, builds the game alone (not the tests or the
# benchmarks) and runs it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh game
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DBADMINTON_TESTS=OFF -DBADMINTON_BENCH=OFF
fi
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target badminton
exec "$BUILD_DIR/app/badminton" "$@"
