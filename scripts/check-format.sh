#!/usr/bin/env bash
# Fails when a tracked C++ source does not match .clang-format; the files are named.
#   scripts/check-format.sh          check (what CI runs)
#   scripts/check-format.sh --fix    reformat them in place
# CHECK_FORMAT_ROOT names another git checkout to check (the tests use a scratch one).
set -euo pipefail
cd "${CHECK_FORMAT_ROOT:-$(dirname "$0")/..}"
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
git rev-parse --is-inside-work-tree >/dev/null || { echo "check-format: not a git checkout: $PWD" >&2; exit 1; }
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.cc' '*.c' '*.h' '*.hpp' '*.inl')
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$CLANG_FORMAT" -i
  exit 0
fi
# One clang-format run per batch; -Werror makes each mismatch an error that names the file.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$CLANG_FORMAT" --dry-run -Werror 2>"$report"; then
  names=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' "$report" | sed -E 's/:[0-9]+:[0-9]+: error$//' | sort -u || true)
  if [ -n "$names" ]; then
    sed 's/^/not formatted: /' <<<"$names" >&2
  else
    cat "$report" >&2  # clang-format failed some other way; show what it said
  fi
  echo "Run scripts/check-format.sh --fix (clang-format -i) on these files." >&2
  exit 1
fi
echo "Formatting: ${#files[@]} files match .clang-format"
