#!/usr/bin/env bash
# serve.sh [SITE]: serves the web build's static site on 127.0.0.1 (plain
# files, no special headers) and prints its address.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
site="${1:-$(cd "$here/../.." && pwd)/build-web/site}"
port="${GLIMMORA_WEB_PORT:-8080}"
echo "web: serving $site at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
