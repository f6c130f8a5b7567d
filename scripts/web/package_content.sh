#!/usr/bin/env bash
# package_content.sh CONTENT STAGING SITE: copies the content tree to
# STAGING with every font (Debian's fontTools, hence /usr/bin/python3) cut down to the characters the game draws (the
# printable ASCII and Latin-1 letters, which friends' names also use, and the
# few signs the game's texts hold), then packs STAGING into SITE/content.data
# with its loader SITE/content.js (mounted at /content in the page), and the
# music apart into SITE/music.data and SITE/music.js.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/env.sh"
content="$1" staging="$2" site="$3"
[ -d "$content/fonts" ] || { echo "web: no content tree in $content" >&2; exit 1; }
stamp="$staging/.packed"
if [ -f "$stamp" ] && [ -f "$site/content.data" ] && [ -z "$(find "$content" -newer "$stamp" -print -quit)" ]; then
  exit 0
fi
rm -rf "$staging"
mkdir -p "$staging" "$site"
cp -r "$content/." "$staging/"
# Licence texts stay beside their fonts on the host, not in the package.
find "$staging/fonts" -name '*.LICENSE.txt' -delete
unicodes="U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030,U+2039-203A,U+20AC,U+2122,U+2190-2193,U+2212,U+2713,U+2715"
for font in "$staging"/fonts/*.[tT][tT][fF]; do
  # The same outlines, hinting and kerning: text is drawn as on the desktop.
  /usr/bin/python3 -m fontTools.subset "$font" --unicodes="$unicodes" --layout-features='*' --output-file="$font.sub" 2>/dev/null
  mv "$font.sub" "$font"
done
# The music (over a megabyte a piece) is not needed for the first frame: a
# second package the page loads after it.
rm -rf "$staging.music"
mkdir -p "$staging.music/audio"
mv "$staging/audio/music" "$staging.music/audio/"
python3 /usr/share/emscripten/tools/file_packager.py "$site/content.data" --preload "$staging@/content" \
  --js-output="$site/content.js" >/dev/null 2>&1
python3 /usr/share/emscripten/tools/file_packager.py "$site/music.data" --preload "$staging.music@/content" \
  --js-output="$site/music.js" >/dev/null 2>&1
touch "$stamp"
