#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build} scripts/build.sh
exec "${BUILD_DIR:-build}/app/badminton" "$@"
