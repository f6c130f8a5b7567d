#!/usr/bin/env bash
# Checks that every C and C++ file in the repository matches .clang-format.
#
# Usage: scripts/check_format.sh [--fix]
# Prints each file that differs and the count; exits 1 if there is any.
# --fix rewrites them in place instead.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top" || exit 2
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null 2>&1; then
    echo "check_format: $formatter not found (install the clang-format package)" >&2
    exit 2
fi
mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' 2>/dev/null)
if [ ${#files[@]} -eq 0 ]; then
    echo "check_format: no C or C++ files found under $top (not a git checkout?)" >&2
    exit 2
fi
if [ "${1:-}" = "--fix" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" -i
    exit 0
fi
bad=0
while IFS= read -r f; do
    echo "not formatted: $f (scripts/check_format.sh --fix rewrites it)"
    bad=$((bad + 1))
done < <(printf '%s\0' "${files[@]}" |
    xargs -0 -n 20 -P "$(nproc)" sh -c 'for f; do "$0" --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$formatter" |
    sort)
echo "$bad of ${#files[@]} file(s) differ from .clang-format"
[ "$bad" -eq 0 ]
