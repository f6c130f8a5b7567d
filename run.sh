#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# --web: the browser version, built and served on 127.0.0.1 (scripts/web/build.sh).
if [ "${1:-}" = "--web" ]; then
  exec bash "$here/scripts/web/build.sh" --serve
fi
build="${GLIMMORA_BUILD_DIR:-$here/build}"
bash "$here/scripts/setup.sh"
# CMake's own progress lines show the build going; the first one takes a few minutes.
echo "glimmora: building in $build (the first build takes a few minutes)"
bash "$here/scripts/build.sh"
echo "glimmora: starting the game: $build/src/app/glimmora $*"
exec "$build/src/app/glimmora" "$@"
