#!/bin/bash
# Play-scene and start-up figures, and this game idle in its menu side by
# side with two Debian falling-block games (ltris, quadrapassel) under one
# Xvfb. Public tools only: Xvfb, /proc/PID/stat and /proc/PID/status.
#
#   bench/peers_figures.sh [BUILD_DIR]      (default: build)
#   PEERS_ONLY=1 bench/peers_figures.sh     the side-by-side table alone
#
# Figures:
#  - play-scene frame time, p50 / p99 / max over 10,000 frames of bot play
#    through the scene's buttons (glimmora-sim --scene), headless and in a
#    window (paced at 60 frames a second, so about three minutes);
#  - start-up to the first presented menu frame (exec to the trace line of
#    GLIMMORA_TRACE_FRAMES), RSS with the menu up, RSS after 100 games;
#  - the three games idle in their first screen for 10 s (after 2 s to come
#    up): CPU seconds in those 10 s and peak RSS; median of 3 runs each.
# The peers are installed with apt-get when missing (root), only to be
# measured.
set -u
BUILD=${1:-build}
BIN=$(realpath "$BUILD/src/app/glimmora")
SIM=$(realpath "$BUILD/tools/sim/glimmora-sim")
for b in "$BIN" "$SIM"; do [ -x "$b" ] || { echo "no $b; build first" >&2; exit 1; }; done
command -v Xvfb > /dev/null || { echo "needs Xvfb (apt-get install xvfb)" >&2; exit 1; }
. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/peer_setup.sh"

median() { sort -g | sed -n 2p; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2> /dev/null || echo 0; }
hwm_mib() { awk '/^VmHWM:/ {printf "%.1f\n", $2 / 1024}' "/proc/$1/status" 2> /dev/null; }
rss_mib() { awk '/^VmRSS:/ {printf "%.1f\n", $2 / 1024}' "/proc/$1/status" 2> /dev/null; }
field() { sed -n "s/.*$1 \([0-9.]*\) ms.*/\1/p"; }

# ---- idle side by side
idle() {  # name command...
    local name=$1
    shift
    "$@" > "$TMP/$name.log" 2>&1 &
    local pid=$!
    sleep 2
    local a; a=$(ticks $pid)
    sleep 10
    local b; b=$(ticks $pid)
    local peak; peak=$(hwm_mib $pid)
    if ! kill -0 $pid 2> /dev/null; then
        echo "$name stopped before the 10 s were up; its last lines:" >&2
        tail -5 "$TMP/$name.log" >&2
    fi
    kill $pid 2> /dev/null; wait $pid 2> /dev/null
    awk -v a="$a" -v b="$b" -v t="$TICK" -v p="$peak" 'BEGIN { printf "%.2f %s\n", (b - a) / t, p }'
}
row() {  # name command...
    local name=$1
    : > "$TMP/$name.runs"
    for _ in 1 2 3; do idle "$@" >> "$TMP/$name.runs"; done
    local cpu rss
    cpu=$(awk '{print $1}' "$TMP/$name.runs" | median)
    rss=$(awk '{print $2}' "$TMP/$name.runs" | median)
    printf "| %-12s | %14s | %13s |\n" "$name" "$cpu" "$rss"
}

table() {
    echo "idle in the first screen for 10 s under one Xvfb (1280x1024), median of 3:"
    echo "| game         | CPU s in 10 s  | peak RSS MiB  |"
    echo "| ------------ | -------------- | ------------- |"
    row glimmora "$BIN" --data-dir "$TMP/saves"
    row ltris "$LTRIS"
    row quadrapassel "$QUADRA"
}
if [ -n "${PEERS_ONLY:-}" ]; then  # the side-by-side table alone
    table
    exit 0
fi
# ---- play-scene frame time over 10,000 frames of bot play
sim_frames() {  # extra sim options...
    "$SIM" --scene --seed 1 --games 1000 --per-run 1000 --total-frames 10000 --window 720x1280 "$@" 2> "$TMP/sim.err" |
        grep '^frame time'
}
HEADLESS_LINE=$(SDL_VIDEODRIVER=dummy sim_frames)
WINDOW_LINE=$(sim_frames --windowed)

# ---- start-up, RSS at the menu, RSS after 100 games
startup_ms() {
    local t0 line
    t0=$(date +%s%N)
    GLIMMORA_TRACE_FRAMES=1 "$BIN" --data-dir "$TMP/saves" --frames 30 > /dev/null 2> "$TMP/trace"
    line=$(sed -n 's/.*first frame presented at \([0-9]*\) ns.*/\1/p' "$TMP/trace")
    [ -n "$line" ] && awk -v a="$t0" -v b="$line" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'
}
STARTUP=$(for _ in 1 2 3; do startup_ms; done | median)
"$BIN" --data-dir "$TMP/saves" > /dev/null 2>&1 &
pid=$!
sleep 3
MENU_RSS=$(rss_mib $pid)
kill $pid; wait $pid 2> /dev/null
AFTER100=$(SDL_VIDEODRIVER=dummy "$SIM" --scene --seed 1 --games 100 --per-run 100 --window 720x1280 2> /dev/null | grep '^rss\|^counts')

echo "play-scene frame time, 10,000 frames of bot play at 720x1280:"
echo "  headless: ${HEADLESS_LINE#frame time   }"
echo "  window:   ${WINDOW_LINE#frame time   }"
echo "start-up to the first menu frame (window, median of 3): ${STARTUP} ms"
echo "RSS with the menu up: ${MENU_RSS} MiB"
echo "after 100 games (glimmora-sim --scene, one process):"
echo "$AFTER100" | sed 's/^/  /'
echo
table
