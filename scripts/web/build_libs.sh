#!/usr/bin/env bash
# Builds the web libraries once with emcc into $GLIMMORA_WEB_PREFIX from the
# Debian source packages install.sh unpacked: zlib, libspng, pugixml, SQLite,
# FreeType, SDL2, SDL2_ttf, SDL2_mixer (MP3), SDL2_image and GoogleTest, all
# static and without threads. A stamp holding the version below marks a
# finished prefix.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/env.sh"
# Raise when what is built here changes: a prefix of another version is built again.
version=1
stamp="$GLIMMORA_WEB_PREFIX/.built"
sum="$version"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$sum" ]; then exit 0; fi
echo "web: building the web libraries into $GLIMMORA_WEB_PREFIX (about three minutes, once)"
src="$GLIMMORA_WEB_SOURCES"
work="$GLIMMORA_WEB_CACHE/work"
prefix="$GLIMMORA_WEB_PREFIX"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/lib/cmake"
jobs="${GLIMMORA_WEB_JOBS:-6}"
cflags="-O2"
log="$work/log"
: >"$log"

step() { echo "web:   $1"; }
fail() { echo "web: building $1 failed; the last lines of $log:" >&2; tail -30 "$log" >&2; exit 1; }
# emcc on a list of sources into one static library.
archive() {
  local lib="$1"; shift
  local objs=()
  for f in "$@"; do
    local o="$work/obj/$lib/$(basename "${f%.*}").o"
    mkdir -p "$(dirname "$o")"
    objs+=("$o")
    echo "emcc $f" >>"$log"
    emcc $cflags ${EXTRA_FLAGS:-} -c "$f" -o "$o" >>"$log" 2>&1 &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  done
  wait
  emar rcs "$prefix/lib/$lib.a" "${objs[@]}" >>"$log" 2>&1
}
emcmake_build() {
  local name="$1" dir="$2"; shift 2
  mkdir -p "$work/$name"
  (emcmake cmake -S "$dir" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
     -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
     -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" "$@" &&
   cmake --build "$work/$name" --parallel "$jobs" && cmake --install "$work/$name") >>"$log" 2>&1 || fail "$name"
}
pc() {  # name version libs [requires]
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $1 for the web build
Version: $2
Requires: ${4:-}
Libs: -L\${libdir} $3
Cflags: -I\${includedir}
PC
}

step zlib
( cd "$src/zlib" && EXTRA_FLAGS="-DHAVE_UNISTD_H -DHAVE_STDARG_H" archive libz adler32.c compress.c crc32.c deflate.c gzclose.c \
    gzlib.c gzread.c gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c ) || fail zlib
cp "$src/zlib/zlib.h" "$src/zlib/zconf.h" "$prefix/include/"
pc zlib 1.2.13 -lz

step libspng
( cd "$src/libspng" && EXTRA_FLAGS="-I$prefix/include" archive libspng spng/spng.c ) || fail libspng
cp "$src/libspng/spng/spng.h" "$prefix/include/"
pc spng 0.7.3 -lspng zlib

step pugixml
( cd "$src/pugixml" && archive libpugixml src/pugixml.cpp ) || fail pugixml
cp "$src/pugixml/src/pugixml.hpp" "$src/pugixml/src/pugiconfig.hpp" "$prefix/include/"

step sqlite
# The single-file form, made by SQLite's own build (tclsh), then compiled
# without threads or extension loading.
mkdir -p "$work/sqlite"
( cd "$work/sqlite" && "$src/sqlite3/configure" --disable-tcl >>"$log" 2>&1 && make sqlite3.c >>"$log" 2>&1 ) || fail sqlite
( cd "$work/sqlite" && EXTRA_FLAGS="-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0" \
    archive libsqlite3 sqlite3.c ) || fail sqlite
cp "$work/sqlite/sqlite3.h" "$prefix/include/"
pc sqlite3 3.40.1 -lsqlite3

step freetype
emcmake_build freetype "$src/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"  # our zlib: its own copy would clash with it

step SDL2
emcmake_build sdl2 "$src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
  -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON

step SDL2_ttf
emcmake_build sdl2_ttf "$src/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dfreetype_DIR="$prefix/lib/cmake/freetype" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

step SDL2_mixer
emcmake_build sdl2_mixer "$src/libsdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF

step SDL2_image
emcmake_build sdl2_image "$src/libsdl2-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF

step GoogleTest
emcmake_build googletest /usr/src/googletest -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

# pkg-config files for the SDL libraries whose own builds write none here.
pc SDL2_ttf 2.20.1 "-lSDL2_ttf -lfreetype" sdl2
pc SDL2_mixer 2.6.2 -lSDL2_mixer sdl2
pc SDL2_image 2.6.3 -lSDL2_image sdl2
sed -i 's|^Cflags: .*|Cflags: -I${includedir} -I${includedir}/SDL2|' "$prefix"/lib/pkgconfig/SDL2_*.pc

# libcurl's headers only: the engine names its types; the web build has no libcurl.
curl_h="$(dirname "$(find /usr/include -path '*curl/curl.h' | head -1)")"
cp -r "$curl_h" "$prefix/include/curl"

# RapidJSON is header-only: Debian's headers as they are.
cp -r /usr/include/rapidjson "$prefix/include/"

echo "$sum" >"$stamp"
echo "web: libraries ready in $prefix"
