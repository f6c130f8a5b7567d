#!/usr/bin/env bash
# The rules-model soak and determinism tests under AddressSanitizer + UBSan.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${GLIMMORA_ASAN_BUILD_DIR:-$root/build-asan}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMMORA_ASAN=ON -DGLIMMORA_CONTENT=OFF -DGLIMMORA_BENCH=OFF
cmake --build "$build" --target test_model_soak_test test_model_determinism_test -j"$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$build/tests/model/test_model_soak_test"
"$build/tests/model/test_model_determinism_test"
