#!/usr/bin/env bash
# Configures the web tree (emcc, the cached web libraries) in $GLIMMORA_WEB_BUILD (default build-web/).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$here/env.sh"
build="${GLIMMORA_WEB_BUILD:-$root/build-web}"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DCMAKE_BUILD_TYPE=Release -DGLIMMORA_WERROR=ON -DGLIMMORA_WEB_PREFIX="$GLIMMORA_WEB_PREFIX" "$@"
