# Shared settings of the web scripts (sourced).
if [ -z "${GLIMMORA_WEB_CACHE:-}" ]; then
  if [ -w /var/cache ]; then GLIMMORA_WEB_CACHE=/var/cache/glimmora-web; else GLIMMORA_WEB_CACHE="$HOME/.cache/glimmora-web"; fi
fi
export GLIMMORA_WEB_CACHE
export GLIMMORA_WEB_SOURCES="${GLIMMORA_WEB_SOURCES:-$GLIMMORA_WEB_CACHE/sources}"
export GLIMMORA_WEB_PREFIX="${GLIMMORA_WEB_PREFIX:-$GLIMMORA_WEB_CACHE/prefix}"
# emcc's own tools look for acorn and friends in Debian's node folder.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
