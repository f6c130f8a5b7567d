#!/bin/bash
# Start-up and rest figures of the main menu in a window under Xvfb, side by
# side with two Debian falling-block games (ltris, quadrapassel) that are
# only run here to be timed the same way.
#   - exec to the window being mapped, for all three, and for Glimmora exec
#     to the first presented frame of the main menu with its content
#     loaded: median of 10 runs after one warm-up run;
#   - the window left alone for 10 s after 2 s to settle: CPU (% of one
#     core) and resident memory at the end (MiB).
# Public tools only: Xvfb, a 30-line Xlib watcher built here (map_watch.c),
# /proc/PID/stat and /proc/PID/status.
#
#   bench/shell/menu_figures.sh [BUILD_DIR]     (default: build)
#   needs: apt-get install xvfb ltris quadrapassel libx11-dev
set -u
HERE=$(dirname "$(realpath "$0")")
BUILD=${1:-build}
BIN=$(realpath "$BUILD/src/app/glimmora")
[ -x "$BIN" ] || { echo "no $BIN; build first" >&2; exit 1; }
for tool in Xvfb cc; do
    command -v "$tool" > /dev/null || { echo "needs $tool (apt-get install xvfb gcc)" >&2; exit 1; }
done
TMP=$(mktemp -d)
cc -O2 -o "$TMP/map_watch" "$HERE/map_watch.c" -lX11 || { echo "needs libx11-dev" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$TMP/data HOME=$TMP/home
mkdir -p "$HOME"
unset SDL_VIDEODRIVER
TICK=$(getconf CLK_TCK)

. "$HERE/../private_display.sh"
sleep 0.3

GAMES=(glimmora ltris quadrapassel)
declare -A CMD=([glimmora]="$BIN" [ltris]=/usr/games/ltris [quadrapassel]=/usr/games/quadrapassel)

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == "") print ""; else printf "%.1f\n", (b - a) / 1000000 }'; }

# One start: prints "map_ms first_frame_ms" (the second empty for the peers).
start_once() {  # game
    local game=$1
    "$TMP/map_watch" > "$TMP/map" 2> "$TMP/watch" &
    local watch=$!
    for _ in $(seq 100); do grep -q ready "$TMP/watch" 2> /dev/null && break; sleep 0.01; done
    local t0; t0=$(date +%s%N)
    GLIMMORA_TRACE_FRAMES=1 ${CMD[$game]} > /dev/null 2> "$TMP/trace" &
    local pid=$!
    wait $watch
    if [ "$game" = glimmora ]; then
        for _ in $(seq 300); do grep -q "first frame presented" "$TMP/trace" && break; sleep 0.01; done
    else
        sleep 0.3
    fi
    kill $pid 2> /dev/null; wait $pid 2> /dev/null
    local t1 t2
    t1=$(cat "$TMP/map")
    t2=$(sed -n 's/.*first frame presented at \([0-9]*\) ns.*/\1/p' "$TMP/trace")
    echo "$(ms "$t0" "$t1") $(ms "$t0" "$t2")"
}

# The window at rest: prints "cpu_percent rss_mib".
rest() {  # game
    ${CMD[$1]} > /dev/null 2>&1 &
    local pid=$!
    sleep 2
    local a; a=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2> /dev/null)
    sleep 10
    local b; b=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2> /dev/null)
    local rss; rss=$(awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2> /dev/null)
    kill $pid 2> /dev/null; wait $pid 2> /dev/null
    if [ -z "$a" ] || [ -z "$b" ]; then echo "ended -"; return; fi  # the program did not stay up
    awk -v a="$a" -v b="$b" -v t="$TICK" -v r="$rss" 'BEGIN { printf "%.1f %s\n", (b - a) * 100 / t / 10, r }'
}

echo "Main-menu figures, $(date -u +%F\ %T) UTC, $(nproc) cores, Xvfb $DISP"
printf '%-14s %16s %18s %14s %10s\n' "program" "window mapped" "first menu frame" "CPU at rest" "RSS"
for game in "${GAMES[@]}"; do
    if [ ! -x "${CMD[$game]%% *}" ]; then
        printf '%-14s %s\n' "$game" "not installed (apt-get install $game)"
        continue
    fi
    start_once "$game" > /dev/null  # warm-up: files in the page cache, saves created
    : > "$TMP/starts"
    for _ in $(seq 10); do start_once "$game" >> "$TMP/starts"; done
    map=$(awk '{print $1}' "$TMP/starts" | median)
    first=$(awk 'NF > 1 {print $2}' "$TMP/starts" | median)
    read -r cpu rss <<< "$(rest "$game")"
    printf '%-14s %13s ms %15s ms %13s%% %6s MiB\n' "$game" "$map" "$first" "$cpu" "$rss"
done
echo "(median of 10 starts; rest: 10 s after 2 s to settle)"
