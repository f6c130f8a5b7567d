#!/usr/bin/env bash
# Configures and builds the Release tree in build/ (content included).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GLIMMORA_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLIMMORA_WERROR=ON "$@"
cmake --build "$build" --parallel "$(nproc)"
