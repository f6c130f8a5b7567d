#!/usr/bin/env bash
# Checks that every SDL_mixer and SDL_image function the desktop opens by
# name (src/engine/sound/mixer_api.cpp, src/engine/render/sdl_image_api.cpp)
# is in the browser build's linked table (src/engine/system/shared_library_web.cpp),
# where a missing one turns sound or pictures off in the page only.
#
# Usage: scripts/check_web_symbols.sh [SRC_DIR]
set -u
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
table="$src/engine/system/shared_library_web.cpp"
missing=0
for name in $(grep -ohE '"(Mix|IMG)_[A-Za-z_]+"' "$src/engine/sound/mixer_api.cpp" "$src/engine/render/sdl_image_api.cpp" | tr -d '"' | sort -u); do
    if ! grep -q "GLIMMORA_SYMBOL($name)" "$table"; then
        echo "missing from the browser build's table: $name (add GLIMMORA_SYMBOL($name) to $table)"
        missing=$((missing + 1))
    fi
done
echo "$missing function(s) missing from the browser build's table"
[ "$missing" -eq 0 ]
