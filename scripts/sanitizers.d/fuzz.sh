#!/usr/bin/env bash
# The libFuzzer targets (ASan + UBSan, reports fatal) built in their own tree
# with clang, each run briefly from the regression pictures and its own corpus.
# GLIMMORA_FUZZ_SECONDS sets the time per target (default 25).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${GLIMMORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${GLIMMORA_FUZZ_SECONDS:-25}"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMMORA_FUZZ=ON -DGLIMMORA_CONTENT=OFF
cmake --build "$build" -j"${GLIMMORA_JOBS:-$(nproc)}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  # Seeds: a few whole files of each kind, and for pictures the PNGs that
  # once made decoding loop for ever.
  seeds=()
  [ -d "$root/fuzz/seeds/$name" ] && seeds+=("$root/fuzz/seeds/$name")
  [ "$name" = fuzz_image ] && seeds+=("$root/tests/engine/data/png-hang")
  echo "== $name for ${seconds}s"
  # -timeout: one input taking longer than this is a hang and fails the job.
  (cd "$build" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/$name-" "$corpus" "${seeds[@]}")
done
