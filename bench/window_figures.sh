#!/bin/bash
# Window-path figures under Xvfb, side by side with the headless path (run
# back to back, and paced at the window's 60 frames a second) and with SDL's
# GPU renderer (on this kind of machine a software GL): idle CPU
# of a still page, CPU per frame of the animated pages, peak RSS with every
# gallery page loaded, and exec to the first presented frame. Each figure is
# the median of 3 runs. Public tools only: Xvfb, xdotool, /usr/bin/time,
# /proc/PID/stat.
#
#   bench/window_figures.sh [BUILD_DIR]      (default: build)
set -u
BUILD=${1:-build}
BIN=$(realpath "$BUILD/src/app/glimmora")
[ -x "$BIN" ] || { echo "no $BIN; build first" >&2; exit 1; }
for tool in Xvfb xdotool /usr/bin/time; do
    command -v "$tool" > /dev/null || { echo "needs $tool (apt-get install xvfb xdotool time)" >&2; exit 1; }
done
TMP=$(mktemp -d)
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$TMP/data
unset SDL_VIDEODRIVER
TICK=$(getconf CLK_TCK)

# A display of our own.
. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/private_display.sh"
# The display answers requests once it is up.
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done

STILL_PAGE=4                 # content: board, items and fonts
ANIMATED_PAGES="0 5 6 7"     # sprites (fades), skeletons, particles, board demo (bot play)
PAGE_COUNT=8

median() { sort -g | sed -n 2p; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU % of a core over 10 s of a window left alone, after 2 s to settle.
idle_cpu() {  # renderer page|menu
    if [ "$2" = menu ]; then
        "$BIN" --renderer "$1" > /dev/null 2>&1 &
    else
        "$BIN" --renderer "$1" --gallery-page "$2" > /dev/null 2>&1 &
    fi
    local pid=$!
    sleep 2
    local a; a=$(cpu_ticks $pid)
    sleep 10
    local b; b=$(cpu_ticks $pid)
    kill $pid; wait $pid 2> /dev/null
    awk -v a="$a" -v b="$b" -v t="$TICK" 'BEGIN { printf "%.1f\n", (b - a) * 100 / t / 10 }'
}

# CPU seconds of a run (user + system), to the millisecond (time(1) gives
# only hundredths, a tenth of a short page's 600 frames).
run_cpu() {
    local TIMEFORMAT='%3U %3S'
    { time "$@" > /dev/null 2>&1; } 2> "$TMP/t"
    awk '{print $1 + $2}' "$TMP/t"
}

# CPU ms per frame: the difference of a long and a short run over the frames between them.
frame_cpu() {  # mode page
    # The same frames in every mode: a page's later frames may cost more.
    local short long n=600
    if [ "$1" = headless ]; then
        short=$(run_cpu "$BIN" --headless --gallery-page "$2" --frames 120)
        long=$(run_cpu "$BIN" --headless --gallery-page "$2" --frames $((120 + n)))
    elif [ "$1" = paced ]; then  # headless, frames held to 60 a second like the window's
        short=$(GLIMMORA_PACE_HEADLESS=1 run_cpu "$BIN" --headless --gallery-page "$2" --frames 120)
        long=$(GLIMMORA_PACE_HEADLESS=1 run_cpu "$BIN" --headless --gallery-page "$2" --frames $((120 + n)))
    else
        short=$(run_cpu "$BIN" --renderer "$1" --gallery-page "$2" --frames 120)
        long=$(run_cpu "$BIN" --renderer "$1" --gallery-page "$2" --frames $((120 + n)))
    fi
    awk -v s="$short" -v l="$long" -v n="$n" 'BEGIN { printf "%.3f\n", (l - s) * 1000 / n }'
}

# CPU ms per frame of the same frames in every mode: a game replayed from a
# script (fixed 1/60 s steps in the window too, where --frames would step
# by the wall clock), its pieces falling untouched.
play_script() {  # frames
    printf 'glimmora-script 1\nversion 0.1.0\nseed 7\nwindow 480x640\nstart play classic\nclock 1766580000000\nstore life 5\nstore Glimmora_Plays 4\nend %s\n' "$1" \
        > "$TMP/play$1.script"
    echo "$TMP/play$1.script"
}
script_cpu() {  # mode
    local short long n=600 a b
    a=$(play_script 120)
    b=$(play_script $((120 + n)))
    case $1 in
        headless) short=$(run_cpu "$BIN" --headless --script "$a"); long=$(run_cpu "$BIN" --headless --script "$b") ;;
        paced)
            short=$(GLIMMORA_PACE_HEADLESS=1 run_cpu "$BIN" --headless --script "$a")
            long=$(GLIMMORA_PACE_HEADLESS=1 run_cpu "$BIN" --headless --script "$b")
            ;;
        *) short=$(run_cpu "$BIN" --renderer "$1" --script "$a"); long=$(run_cpu "$BIN" --renderer "$1" --script "$b") ;;
    esac
    awk -v s="$short" -v l="$long" -v n="$n" 'BEGIN { printf "%.3f\n", (l - s) * 1000 / n }'
}

# Peak RSS (MiB) of a window that shows every gallery page in turn.
peak_rss() {  # renderer
    /usr/bin/time -f "%M" -o "$TMP/rss" "$BIN" --renderer "$1" --gallery-page 0 > /dev/null 2>&1 &
    local tpid=$!
    local wid
    wid=$(xdotool search --sync --limit 1 --name '^Glimmora$')
    xdotool windowfocus "$wid" 2> /dev/null
    sleep 0.5
    for _ in $(seq $PAGE_COUNT); do
        xdotool key --window "$wid" Right
        sleep 0.7
    done
    xdotool key --window "$wid" q
    wait $tpid
    awk '{ printf "%.1f\n", $1 / 1024 }' "$TMP/rss"
}

# ms from exec to the first presented frame of the game's main menu.
first_frame() {  # renderer
    (
        date +%s%N > "$TMP/t0"
        exec env GLIMMORA_TRACE_FRAMES=1 "$BIN" --renderer "$1" --frames 30
    ) 2> "$TMP/trace"
    local t1
    t1=$(sed -n 's/.*first frame presented at \([0-9]*\) ns.*/\1/p' "$TMP/trace")
    awk -v a="$(cat "$TMP/t0")" -v b="$t1" 'BEGIN { printf "%.1f\n", (b - a) / 1000000 }'
}

# ms from exec to the first window mapped (what can be seen from outside a
# peer), and the process's CPU % over 10 s idle and its peak RSS after them.
outside() {  # command...
    local t0 t1
    t0=$(date +%s%N)
    "$@" > /dev/null 2>&1 &
    local pid=$!
    # Windows are found by the _NET_WM_PID that SDL and GTK set; polled
    # (xdotool's own --sync waits half a second between looks).
    for _ in $(seq 2000); do
        xdotool search --onlyvisible --pid $pid > /dev/null 2>&1 && break
    done
    t1=$(date +%s%N)
    sleep 2
    local a; a=$(cpu_ticks $pid)
    sleep 10
    local b; b=$(cpu_ticks $pid)
    local peak; peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    kill $pid 2> /dev/null; wait $pid 2> /dev/null
    awk -v t0="$t0" -v t1="$t1" -v a="$a" -v b="$b" -v t="$TICK" -v p="$peak" \
        'BEGIN { printf "%.1f %.1f %.1f\n", (t1 - t0) / 1e6, (b - a) * 100 / t / 10, p / 1024 }'
}
peer_row() {  # name command...
    local name=$1
    shift
    for _ in 1 2 3; do outside "$@"; done > "$TMP/peer"
    printf '%-16s %14s %14s %14s\n' "$name" "$(awk '{print $1}' "$TMP/peer" | median)" \
        "$(awk '{print $2}' "$TMP/peer" | median)%" "$(awk '{print $3}' "$TMP/peer" | median)"
}

three() { for _ in 1 2 3; do "$@"; done | median; }

echo "Glimmora window figures, $(date -u +%F\ %T) UTC, $(nproc) cores, Xvfb $DISP, median of 3"
echo "auto picks: $(GLIMMORA_TRACE_FRAMES=1 "$BIN" --gallery-page $STILL_PAGE --frames 2 2>&1 | sed -n 's/^glimmora: renderer //p')"
printf '%-44s %12s %12s %12s %12s %9s %9s\n' "figure" "software" "gpu (SDL)" "headless" "paced hl." "sw/hl." "sw/paced"
printf '%-44s %11s%% %11s%% %12s\n' "idle 10 s, still page $STILL_PAGE (CPU of a core)" \
    "$(three idle_cpu software $STILL_PAGE)" "$(three idle_cpu gpu $STILL_PAGE)" "-"
printf '%-44s %11s%% %11s%% %12s\n' "idle 10 s, main menu (CPU of a core)" \
    "$(three idle_cpu software menu)" "$(three idle_cpu gpu menu)" "-"
# What one sleep to the next frame costs this machine by itself (a window
# at 60 frames a second pays it every frame, a back-to-back headless run
# never): the part of "sw/hl." no drawing path can remove.
WAKE_BIN="$BUILD/bench/platform/bench_platform_wake_cost"
if [ -x "$WAKE_BIN" ]; then
    echo "one sleep between frames costs this machine $("$WAKE_BIN" 64 256 | awk 'NR > 1 { print $4 }' | sort -g | sed -n 1p) us of CPU (bench_platform_wake_cost)"
fi
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
for p in $ANIMATED_PAGES; do
    sw=$(three frame_cpu software "$p")
    hl=$(three frame_cpu headless "$p")
    pc=$(three frame_cpu paced "$p")
    printf '%-44s %12s %12s %12s %12s %9s %9s\n' "page $p, CPU ms per frame" \
        "$sw" "$(three frame_cpu gpu "$p")" "$hl" "$pc" "$(ratio "$sw" "$hl")" "$(ratio "$sw" "$pc")"
done
sw=$(three script_cpu software)
hl=$(three script_cpu headless)
pc=$(three script_cpu paced)
printf '%-44s %12s %12s %12s %12s %9s %9s\n' "a game replayed (script), CPU ms per frame" \
    "$sw" "$(three script_cpu gpu)" "$hl" "$pc" "$(ratio "$sw" "$hl")" "$(ratio "$sw" "$pc")"
printf '%-44s %12s %12s %12s\n' "peak RSS, every page shown (MiB)" \
    "$(three peak_rss software)" "$(three peak_rss gpu)" "-"
printf '%-44s %12s %12s %12s\n' "exec to first presented frame, menu (ms)" \
    "$(three first_frame software)" "$(three first_frame gpu)" "-"

# Beside two Debian falling-block games when they are installed (measured
# only; apt-get install ltris quadrapassel), all in their first screen.
echo
printf '%-16s %14s %14s %14s\n' "first screen" "exec to map ms" "idle CPU 10 s" "peak RSS MiB"
peer_row "glimmora" "$BIN"
for peer in ltris quadrapassel; do
    p=$(command -v $peer || echo /usr/games/$peer)
    [ -x "$p" ] && peer_row "$peer" "$p"
done
