# Sourced by the side-by-side figure scripts: finds (and as root installs,
# only to be measured) ltris and Quadrapassel into LTRIS and QUADRA, gives
# every program a private home under TMP, and starts a private display.
LTRIS=$(command -v ltris || echo /usr/games/ltris)
QUADRA=$(command -v quadrapassel || echo /usr/games/quadrapassel)
if [ ! -x "$LTRIS" ] || [ ! -x "$QUADRA" ]; then
    if [ "$(id -u)" = 0 ]; then
        apt-get install -y ltris quadrapassel > /dev/null 2>&1 ||
            { apt-get update > /dev/null && apt-get install -y ltris quadrapassel > /dev/null; }
    else
        echo "needs ltris and quadrapassel: sudo apt-get install ltris quadrapassel" >&2
        exit 1
    fi
    LTRIS=$(command -v ltris || echo /usr/games/ltris)
    QUADRA=$(command -v quadrapassel || echo /usr/games/quadrapassel)
fi

TMP=$(mktemp -d)
export HOME=$TMP/home XDG_DATA_HOME=$TMP/data XDG_CONFIG_HOME=$TMP/config XDG_CACHE_HOME=$TMP/cache
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
TICK=$(getconf CLK_TCK)
. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/private_display.sh"
