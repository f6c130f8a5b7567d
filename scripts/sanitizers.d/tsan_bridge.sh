#!/usr/bin/env bash
# The host bridge under ThreadSanitizer: the JVM bridge test (host threads
# answering into the registry, native threads calling the host) and the
# registry test, and the picture decoder and texture reloader workers, in
# their own build tree.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${GLIMMORA_TSAN_BUILD_DIR:-$root/build-tsan}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMMORA_TSAN=ON -DGLIMMORA_CONTENT=OFF -DGLIMMORA_BENCH=OFF
cmake --build "$build" --target test_host_jvm_bridge test_host_java_cpp_bridge_test \
  test_host_image_download_test test_host_dynamic_sprite_test -j"$(nproc)"
# The JVM is not instrumented: its own threads synchronise in ways TSan cannot
# see. The suppressions cover libjvm frames only; see the file.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/host/tsan_jvm.supp}"
"$build/tests/host/test_host_java_cpp_bridge_test"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/tests/host/test_host_image_download_test"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/tests/host/test_host_dynamic_sprite_test"
"$build/tests/host/jvm/test_host_jvm_bridge"
