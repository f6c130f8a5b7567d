#!/usr/bin/env bash
# Installs what is missing, builds everything (content included), runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
cd "${GLIMMORA_BUILD_DIR:-$here/build}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
