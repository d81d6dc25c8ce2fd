#!/usr/bin/env bash
# Crash trials: starts the driver, kills it with SIGKILL at a random moment while it saves
# settings and database records, starts it again on the same folder and checks that every
# save that had returned before the kill is still there and that every file opens.
#
#   crash_trials.sh DRIVER RES_DIR [TRIALS] [SEED] [WINDOW_MS]
#
# With CRASH_MODE=ledger the driver buys items and collects rewards through the ledger instead,
# and the check asks that no kill left half a purchase or half a reward.
#
# CTest runs a few trials; run it by hand for many, e.g.
#   tests/crash/crash_trials.sh build/tests/crash/crash_trial_driver build/res 1000
# WINDOW_MS (default 60) is the span the kill falls in, measured from the start of the
# driver: start-up, the first copy of the database and the open check come first.
set -u
driver=${1:?driver}
res=${2:?resource folder}
trials=${3:-1000}
seed=${4:-1}
window=${5:-60}
mode=${CRASH_MODE:-}

work=$(mktemp -d /tmp/badminton-crash-XXXXXX)
trap 'rm -rf "$work"' EXIT
data=$work/data
journal=$work/journal.log
mkdir -p "$data"
: >"$journal"
RANDOM=$seed

failures=0
in_startup=0  # killed before its first save: while copying, opening, checking the files
in_save=0     # killed between the start and the end of a save
for ((trial = 1; trial <= trials; ++trial)); do
    lines_before=$(wc -l <"$journal")
    "$driver" "${mode}write" "$data" "$res" "$trial" >>"$journal" 2>"$work/write.err" &
    pid=$!
    delay=$((RANDOM % window))
    sleep "$(printf '0.%03d' "$delay")"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    if [ "$(wc -l <"$journal")" -eq "$lines_before" ]; then
        in_startup=$((in_startup + 1))
    elif tail -n 1 "$journal" | grep -q '^try '; then
        in_save=$((in_save + 1))
    fi
    # 137 is the kill; anything else means the driver stopped on its own (a failed save).
    if [ "$status" -ne 137 ]; then
        echo "trial $trial: the driver stopped by itself with status $status:"
        tail -n 5 "$work/write.err"
        failures=$((failures + 1))
    fi
    if ! "$driver" "${mode}check" "$data" "$res" "$journal" >>"$journal" 2>"$work/check.err"; then
        echo "trial $trial (killed after ${delay} ms):"
        grep -v '^checked' "$work/check.err" | tail -n 20
        failures=$((failures + 1))
    fi
done
saves=$(grep -c '^ok ' "$journal")
echo "crash trials: $trials trials ($in_startup killed in start-up, $in_save inside a save)," \
    "$saves saves acknowledged, $failures failures (seed $seed)"
[ "$failures" -eq 0 ]
