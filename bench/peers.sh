#!/bin/bash
# This game beside two Debian falling-block games (ltris, Quadrapassel) in
# one table, all in windows under one Xvfb of our own: start-up to the
# window, peak RSS and CPU idle in the first screen for 10 s, peak RSS and
# CPU in play for 10 s, each the median of 3 runs, and this game's figure
# over each peer's. Public tools only: bash, Xvfb, xdotool, /proc/PID.
#
#   bench/peers.sh [BUILD_DIR]      (default: build)
#
# In play: this game replays a script of a classic game left to itself
# (fixed 1/60 s steps, 480x640); ltris plays its demo game (its own bot,
# 640x480, started from its menu with the mouse); Quadrapassel is sent
# Ctrl+N, and ends with a segmentation fault when a game starts under
# Xvfb, so its play columns say "-" when that happens. The peers are installed with apt-get when
# missing (root), only to be measured.
set -u
BUILD=${1:-build}
BIN=$(realpath "$BUILD/src/app/glimmora")
[ -x "$BIN" ] || { echo "no $BIN; build first" >&2; exit 1; }
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "needs $tool (apt-get install xvfb xdotool)" >&2; exit 1; }
done
. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/peer_setup.sh"
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done

median() { sort -g | sed -n 2p; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2> /dev/null; }
hwm_mib() { awk '/^VmHWM:/ {printf "%.1f\n", $2 / 1024}' "/proc/$1/status" 2> /dev/null; }

# A classic game of this one, left to itself, as a script (the same frames
# every run). It lasts two minutes at 60 frames a second, far past the
# measure (window, 2 + 2 + 10 s), which ends it: a script that ran out first
# (20 s once, and less than that after a slow window) printed "-".
printf 'glimmora-script 1\nversion 0.1.0\nseed 7\nwindow 480x640\nstart play classic\nclock 1766580000000\nstore life 5\nstore Glimmora_Plays 4\nend 7200\n' \
    > "$TMP/play.script"

# Into play, once the window is up: WINDOW is its id.
into_play() {  # name
    case $1 in
        ltris)  # "New Game", then "Start Game" (its demo game)
            xdotool mousemove --window "$WINDOW" 160 268 click 1
            sleep 0.6
            xdotool mousemove --window "$WINDOW" 160 225 click 1
            ;;
        quadrapassel)  # New Game (a click on its play button is not taken under Xvfb)
            xdotool windowfocus "$WINDOW" key ctrl+n
            ;;
    esac
}

# One run: "startup_ms cpu% peak_mib", in the first screen or in play.
measure() {  # name where command...
    local name=$1 where=$2
    shift 2
    local t0 t1
    t0=$(date +%s%N)
    "$@" > "$TMP/$name.log" 2>&1 &
    local pid=$!
    WINDOW=
    for _ in $(seq 4000); do
        WINDOW=$(xdotool search --onlyvisible --pid $pid 2> /dev/null | head -1)
        [ -n "$WINDOW" ] && break
        kill -0 $pid 2> /dev/null || break
    done
    t1=$(date +%s%N)
    sleep 2
    [ "$where" = play ] && { into_play "$name"; sleep 2; }
    local a b peak
    a=$(ticks $pid)
    sleep 10
    b=$(ticks $pid)
    peak=$(hwm_mib $pid)
    if [ -z "$b" ] || ! kill -0 $pid 2> /dev/null; then
        echo "- - -"
        wait $pid 2> /dev/null
        return
    fi
    kill $pid 2> /dev/null
    wait $pid 2> /dev/null
    awk -v t0="$t0" -v t1="$t1" -v a="$a" -v b="$b" -v t="$TICK" -v p="$peak" \
        'BEGIN { printf "%.1f %.2f %.1f\n", (t1 - t0) / 1e6, (b - a) * 100 / t / 10, p }'
}
three() {  # name where command...: the medians of 3 runs
    for _ in 1 2 3; do measure "$@"; done > "$TMP/runs"
    local col out=""
    for col in 1 2 3; do
        if grep -q -- '^-' "$TMP/runs"; then
            out="$out -"
        else
            out="$out $(awk -v c=$col '{print $c}' "$TMP/runs" | median)"
        fi
    done
    echo "$out"
}

read -r G_START G_IDLE G_MENU_RSS <<< "$(three glimmora menu "$BIN" --data-dir "$TMP/saves" --window 480x640)"
read -r _ G_PLAY G_PLAY_RSS <<< "$(three glimmora play "$BIN" --script "$TMP/play.script")"
read -r L_START L_IDLE L_MENU_RSS <<< "$(three ltris menu "$LTRIS")"
read -r _ L_PLAY L_PLAY_RSS <<< "$(three ltris play "$LTRIS")"
read -r Q_START Q_IDLE Q_MENU_RSS <<< "$(three quadrapassel menu "$QUADRA")"
read -r _ Q_PLAY Q_PLAY_RSS <<< "$(three quadrapassel play "$QUADRA")"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "-" && b != "-" && b > 0) printf "%.2f", a / b; else printf "-" }'; }
line() {  # figure glimmora ltris quadrapassel
    printf '| %-34s | %9s | %9s | %12s | %10s | %17s |\n' "$1" "$2" "$3" "$4" "$(ratio "$2" "$3")" "$(ratio "$2" "$4")"
}
echo "Glimmora beside ltris and Quadrapassel, $(date -u +%F\ %T) UTC, $(nproc) cores, one Xvfb, median of 3"
printf '| %-34s | %9s | %9s | %12s | %10s | %17s |\n' figure Glimmora ltris Quadrapassel "G / ltris" "G / Quadrapassel"
echo "| ---------------------------------- | --------- | --------- | ------------ | ---------- | ----------------- |"
line "start-up to the window (ms)" "$G_START" "$L_START" "$Q_START"
line "peak RSS, first screen (MiB)" "$G_MENU_RSS" "$L_MENU_RSS" "$Q_MENU_RSS"
line "peak RSS, in play (MiB)" "$G_PLAY_RSS" "$L_PLAY_RSS" "$Q_PLAY_RSS"
line "idle CPU, first screen 10 s (%)" "$G_IDLE" "$L_IDLE" "$Q_IDLE"
line "CPU in play, 10 s (%)" "$G_PLAY" "$L_PLAY" "$Q_PLAY"
