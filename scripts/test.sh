#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
#   scripts/test.sh              normal build in build/ (GCC)
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/ (clang)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
if [ "${1:-}" = "--sanitize" ]; then
  export BUILD_DIR=${BUILD_DIR:-build-asan}
  # Clang here, GCC in the normal build: CI sees both compilers' warnings, and clang brings
  # libFuzzer for the fuzz targets.
  export CC=clang CXX=clang++
  # A build folder made with another compiler cannot switch; start it again.
  if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$BUILD_DIR/CMakeCache.txt"; then
    echo "$BUILD_DIR was configured with another compiler; configuring it again with clang"
    rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
  fi
  # The slow unwinder walks through driver frames, so the suppressions can match them.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  scripts/build.sh -DBADMINTON_SANITIZE=ON -DBADMINTON_BENCH=OFF
else
  export BUILD_DIR=${BUILD_DIR:-build}
  export CC=gcc CXX=g++
  # A folder scripts/play.sh configured for the game alone gets its tests and benchmarks back.
  if [ -f "$BUILD_DIR/CMakeCache.txt" ] && grep -q '^BADMINTON_TESTS:BOOL=OFF' "$BUILD_DIR/CMakeCache.txt"; then
    cmake -S . -B "$BUILD_DIR" -DBADMINTON_TESTS=ON -DBADMINTON_BENCH=ON
  fi
  scripts/build.sh
fi
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${JOBS:-$(nproc)}"
