#!/usr/bin/env bash
# Runs every sanitizer job in scripts/sanitizers.d/ (each builds its own tree)
# and ends with one summary line.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
shopt -s nullglob
passed=0 failed=0
for job in "$here"/sanitizers.d/*.sh; do
  echo "== sanitizer job: $(basename "$job")"
  if bash "$job"; then
    passed=$((passed + 1))
  else
    echo "== sanitizer job failed: $(basename "$job")"
    failed=$((failed + 1))
  fi
done
echo "sanitizers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
