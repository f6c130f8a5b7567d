#!/usr/bin/env bash
# Runs every sanitizer job in scripts/sanitizers.d/ (each builds its own tree).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
shopt -s nullglob
for job in "$here"/sanitizers.d/*.sh; do
  echo "== sanitizer job: $(basename "$job")"
  bash "$job"
done
