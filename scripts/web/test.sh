#!/usr/bin/env bash
# The web build's tests: builds the site (build.sh), the engine-free suites
# (base, model, audio, platform, progress) with emcc and runs them under
# node through CTest, then the browser tests in headless Chromium against
# the site on loopback (tests/web). Needs the desktop tree built (its
# program draws the reference frames and summaries).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$here/env.sh"
build="${GLIMMORA_WEB_BUILD:-$root/build-web}"
jobs="${GLIMMORA_WEB_JOBS:-6}"
start=$(date +%s)
bash "$here/build.sh"
echo "web: building the engine-free suites"
cmake --build "$build" --parallel "$jobs" --target tests_base tests_model tests_audio tests_platform tests_progress
(cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 600 -L '^(base|model|audio|platform|progress)$')
echo "web: browser tests"
# The invite panel's test talks to the desktop tree's friends service.
cmake --build "${GLIMMORA_BUILD_DIR:-$root/build}" --parallel "$jobs" --target friends-server
if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
GLIMMORA_WEB_SITE="$build/site" GLIMMORA_DESKTOP="${GLIMMORA_BUILD_DIR:-$root/build}/src/app/glimmora" \
  node --test --test-concurrency=1 "$root/tests/web/"
echo "web: tests done in $(( $(date +%s) - start )) s"
