#!/usr/bin/env bash
# The engine, board view, play scene, menus, panels, widgets and desktop
# program test suites under AddressSanitizer + UBSan: the scenes a player
# walks through (the scene soak covers bot games; these reach the menus,
# help pages, settings, the friends panel, every pop-up and the engine
# under them), each test in its own process.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${GLIMMORA_ASAN_BUILD_DIR:-$root/build-asan}"
suites=(engine board_view play shell widgets app)
# The same tree and options as the other ASan jobs, so they share one build.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMMORA_ASAN=ON -DGLIMMORA_CONTENT=OFF -DGLIMMORA_BENCH=OFF
# One goal a suite: make takes command-line goals one at a time, so a
# goal a test program would compile one file at a time.
targets=(glimmora-content)
for suite in "${suites[@]}"; do targets+=("tests_$suite"); done
cmake --build "$build" --target "${targets[@]}" -j"${GLIMMORA_JOBS:-$(nproc)}" > /dev/null
ASAN_OPTIONS=detect_leaks=0 "$build/tools/content/glimmora-content" --out "$build/content" > /dev/null
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
labels=$(IFS='|'; echo "${suites[*]}")
# Only failures (with their output) and the totals are printed.
ctest --test-dir "$build" -L "^($labels)\$" -j"${GLIMMORA_JOBS:-$(nproc)}" --output-on-failure --timeout 600 |
  grep -vE '^ +Start +[0-9]+:|Test +#[0-9]+: .* Passed'
