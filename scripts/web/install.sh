#!/usr/bin/env bash
# Installs what the web build needs and is missing: emscripten and chromium
# (for the browser tests), without their recommends, and the Debian source
# packages of the web libraries into $GLIMMORA_WEB_SOURCES. The deb-src entry
# it adds for that is removed again afterwards.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/env.sh"

need=()
command -v emcc >/dev/null || need+=(emscripten)
[ -x /usr/lib/chromium/chromium ] || need+=(chromium)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
command -v python3 >/dev/null || need+=(python3)
command -v make >/dev/null || need+=(make)
command -v cmake >/dev/null || need+=(cmake)
[ -d /usr/src/googletest ] || need+=(googletest)
[ -d /usr/include/rapidjson ] || need+=(rapidjson-dev)
[ -f /usr/include/x86_64-linux-gnu/curl/curl.h ] || [ -f /usr/include/curl/curl.h ] || need+=(libcurl4-openssl-dev)
/usr/bin/python3 -c "import fontTools.subset" 2>/dev/null || need+=(python3-fonttools)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web: missing ${need[*]}; run: sudo apt-get install -y --no-install-recommends ${need[*]}" >&2
    exit 1
  fi
  echo "web: installing ${need[*]}"
  apt-get install -y --no-install-recommends "${need[@]}"
fi

# Debian source packages of the libraries built with emcc.
packages=(libsdl2 libsdl2-ttf libsdl2-mixer libsdl2-image freetype zlib libspng pugixml sqlite3)
missing=()
for p in "${packages[@]}"; do
  [ -f "$GLIMMORA_WEB_SOURCES/$p.unpacked" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "web: the source packages ${missing[*]} are missing; run this script as root once" >&2
  exit 1
fi
list=/etc/apt/sources.list.d/glimmora-web-src.sources
cleanup() {
  rm -f "$list"
  apt-get update -qq || true
}
trap cleanup EXIT
# The machine's own sources, as deb-src.
for f in /etc/apt/sources.list.d/debian.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f"
done >"$list"
if [ ! -s "$list" ]; then
  echo "Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" >"$list"
fi
apt-get update -qq
command -v dpkg-source >/dev/null || apt-get install -y --no-install-recommends dpkg-dev
mkdir -p "$GLIMMORA_WEB_SOURCES"
cd "$GLIMMORA_WEB_SOURCES"
for p in "${missing[@]}"; do
  rm -rf "$p" "$p.dl"
  mkdir "$p.dl"
  (cd "$p.dl" && apt-get source --download-only -qq "$p" 2>/dev/null && dpkg-source -x ./*.dsc ../"$p" >/dev/null)
  rm -rf "$p.dl"
  touch "$p.unpacked"
  echo "web: unpacked $p"
done
