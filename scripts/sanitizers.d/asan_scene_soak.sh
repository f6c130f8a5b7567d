#!/usr/bin/env bash
# Bot games through the real scenes (glimmora-sim --scene: the play scene,
# the game-over panel's replay button, the desktop program's loop, recording
# on) under AddressSanitizer + UBSan, sized for CI: a few short runs. Each
# run is a child process, so LeakSanitizer checks every one at its exit.
# A failing run prints the script to replay it with.
# The longer nightly soak: GLIMMORA_SCENE_GAMES=1000 (see the README).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${GLIMMORA_ASAN_BUILD_DIR:-$root/build-asan}"
games="${GLIMMORA_SCENE_GAMES:-16}"
per_run="${GLIMMORA_SCENE_PER_RUN:-8}"
frames="${GLIMMORA_SCENE_FRAMES:-6000}"
# The same tree and options as the model soak, so the two share one build.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMMORA_ASAN=ON -DGLIMMORA_CONTENT=OFF -DGLIMMORA_BENCH=OFF
cmake --build "$build" --target glimmora-sim glimmora-content -j"${GLIMMORA_JOBS:-$(nproc)}"
# The content tree where that build looks for it by default (the generator
# keeps files that did not change).
ASAN_OPTIONS=detect_leaks=0 "$build/tools/content/glimmora-content" --out "$build/content" >/dev/null
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$build/tools/sim/glimmora-sim" --scene --seed 1 --games "$games" --per-run "$per_run" --frames "$frames" \
  --window 480x864 --scripts "$build/scene-scripts" | grep -v '^summary '
