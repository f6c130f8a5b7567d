# Sourced by the figure scripts: starts an Xvfb display of their own, exports
# DISPLAY, and removes the display and $TMP on exit. Needs TMP set.
DISP=:$((150 + RANDOM % 100))
Xvfb "$DISP" -screen 0 1280x1024x24 -nolisten tcp > "$TMP/xvfb.log" 2>&1 &
XVFB=$!
trap 'kill $XVFB 2> /dev/null; rm -rf "$TMP"' EXIT
export DISPLAY=$DISP
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISP#:}" ] && break; sleep 0.1; done
