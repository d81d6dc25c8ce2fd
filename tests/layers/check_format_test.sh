#!/usr/bin/env bash
# The format check fails on a file that does not match .clang-format and names it; --fix mends it.
#   check_format_test.sh <source tree>
set -euo pipefail
source_tree=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git -C "$scratch" init -q
cp "$source_tree/.clang-format" "$scratch/"
mkdir -p "$scratch/engine"
cp "$source_tree/tests/layers/fixtures/format/slip.cpp.txt" "$scratch/engine/Slip.cpp"
printf 'int fine() {\n    return 0;\n}\n' >"$scratch/Fine.cpp"
git -C "$scratch" add -A

if CHECK_FORMAT_ROOT=$scratch "$source_tree/scripts/check-format.sh" 2>"$scratch/err"; then
  echo "FAIL: a slip passed the check"; exit 1
fi
grep -qx 'not formatted: engine/Slip.cpp' "$scratch/err" || { echo "FAIL: the slip is not named:"; cat "$scratch/err"; exit 1; }
if grep -q 'Fine.cpp' "$scratch/err"; then echo "FAIL: a formatted file is named"; exit 1; fi
CHECK_FORMAT_ROOT=$scratch "$source_tree/scripts/check-format.sh" --fix
CHECK_FORMAT_ROOT=$scratch "$source_tree/scripts/check-format.sh" >/dev/null || { echo "FAIL: --fix left a slip"; exit 1; }
echo "format check: a slip fails and is named, --fix mends it"
