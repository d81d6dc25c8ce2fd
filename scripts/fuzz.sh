#!/usr/bin/env bash
# Builds the fuzz targets (clang, build-fuzz/) and runs each for as long as asked, JOBS at a
# time, from the committed seeds plus what earlier runs found. Prints executions and findings
# per target; exits non-zero when any target found something (kept in build-fuzz/fuzz/findings/).
#   scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 600 shape_file armature
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
shift || true
BUILD_DIR=${BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
scripts/deps.sh
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DBADMINTON_FUZZ=ON
fi
cmake --build "$BUILD_DIR" -j "$JOBS"

TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=($(ls fuzz/corpus))
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
OUT="$BUILD_DIR/fuzz"
LOGS="$OUT/logs"
mkdir -p "$LOGS" "$OUT/findings"

run_one() {
  local name=$1
  mkdir -p "$OUT/corpus/$name"
  "$OUT/fuzz_$name" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$OUT/findings/$name-" "$OUT/corpus/$name" "fuzz/corpus/$name" >"$LOGS/$name.log" 2>&1 || true
}

running=0
for name in "${TARGETS[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-16s %14s %10s %9s\n' target executions exec/s findings
for name in "${TARGETS[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$LOGS/$name.log" | grep -o '[0-9]*$' || echo "?")
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$LOGS/$name.log" | grep -o '[0-9]*$' || echo "?")
  found=$(find "$OUT/findings" -name "$name-*" | wc -l)
  printf '%-16s %14s %10s %9s\n' "$name" "${runs:-?}" "${rate:-?}" "$found"
  if [ "$found" -ne 0 ] || grep -q 'ERROR: \|deadly signal' "$LOGS/$name.log"; then status=1; fi
done
exit $status
