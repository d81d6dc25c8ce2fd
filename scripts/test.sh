#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
#   scripts/test.sh              normal build in build/ (GCC)
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/ (clang)
# A last argument `build` or `suite` does only that half (CI times them apart).
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE=0
if [ "${1:-}" = "--sanitize" ]; then
  SANITIZE=1
  shift
fi
STEP=${1:-all}
case "$STEP" in
  all | build | suite) ;;
  *) echo "usage: scripts/test.sh [--sanitize] [build|suite]" >&2; exit 2 ;;
esac
scripts/deps.sh
if [ "$SANITIZE" = 1 ]; then
  export BUILD_DIR=${BUILD_DIR:-build-asan}
  # Clang here, GCC in the normal build: CI sees both compilers' warnings, and clang brings
  # libFuzzer for the fuzz targets.
  export CC=clang CXX=clang++
  # A build folder made with another compiler cannot switch; start it again.
  if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$BUILD_DIR/CMakeCache.txt"; then
    echo "$BUILD_DIR was configured with another compiler; configuring it again with clang"
    rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
  fi
  # The fast unwinder records where each allocation came from: our code keeps its frame pointers,
  # and an allocation SDL makes still has SDL's frame on top for the suppressions to match. (The
  # slow one, fast_unwind_on_malloc=0, walks through driver frames too, at twice the suite's time;
  # the tests run SDL's dummy drivers, which leave nothing to walk through.)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  BUILD_ARGS=(-DBADMINTON_SANITIZE=ON -DBADMINTON_BENCH=OFF)
else
  export BUILD_DIR=${BUILD_DIR:-build}
  export CC=gcc CXX=g++
  # A folder scripts/play.sh configured for the game alone gets its tests and benchmarks back.
  if [ -f "$BUILD_DIR/CMakeCache.txt" ] && grep -q '^BADMINTON_TESTS:BOOL=OFF' "$BUILD_DIR/CMakeCache.txt"; then
    cmake -S . -B "$BUILD_DIR" -DBADMINTON_TESTS=ON -DBADMINTON_BENCH=ON
  fi
  BUILD_ARGS=()
fi
if [ "$STEP" != suite ]; then
  scripts/build.sh "${BUILD_ARGS[@]}"
fi
if [ "$STEP" != build ]; then
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${JOBS:-$(nproc)}"
fi
