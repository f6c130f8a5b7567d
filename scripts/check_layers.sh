#!/usr/bin/env bash
# Checks that every #include "folder/..." under src/, and every folder
# library's DEPS, follow the layering: higher folders include lower ones,
# never the reverse.
#
#   app -> shell -> play -> board_view, progress, widgets, host -> model, audio
#
# Every folder but model may include the engine; audio only the engine's
# SDL-free base and platform. base (the random source) is below everything.
# Folders of the same rank do not include each other, except that audio reads
# the model's GameConfig switches. The engine includes no game folder.
#
# Usage: scripts/check_layers.sh [SRC_DIR]   (default: src/ beside this script)
# Prints one line per include or library link that breaks the rule, and the
# count; exits 1 if there is any.
set -u
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
src=${src%/}
name=${src##*/}  # as the lines name it

# What each top folder may include besides itself.
allowed_for() {
    local lower_game="model audio engine base"
    case $1 in
        base) echo "" ;;
        engine) echo "base" ;;
        model) echo "base" ;;
        audio) echo "model base engine/base engine/platform" ;;
        board_view | progress | widgets | host) echo "$lower_game" ;;
        play) echo "board_view progress widgets host $lower_game" ;;
        shell) echo "play board_view progress widgets host $lower_game" ;;
        app) echo "shell play board_view progress widgets host $lower_game" ;;
        *) return 1 ;;
    esac
}

# may_use TOP ALLOWED PATH: whether folder TOP may use PATH (a header path or
# a library's folder), given what TOP may include.
may_use() {
    local first=${3%%/*} a
    [[ $first == "$1" ]] && return 0
    for a in $2; do
        if [[ $a == */* ]]; then
            [[ $3 == "$a" || $3 == "$a"/* ]] && return 0
        elif [[ $first == "$a" ]]; then
            return 0
        fi
    done
    return 1
}

# Includes that break the rule but are known and waiting for a fix:
# "FILE -> INCLUDED" lines, paths from src/.
known_exceptions=""

violations=0
while IFS= read -r dir; do
    top=$(basename "$dir")
    if ! allowed=$(allowed_for "$top"); then
        echo "$name/$top: a folder the layering does not place; add it to scripts/check_layers.sh"
        violations=$((violations + 1))
        continue
    fi
    while IFS=: read -r file line text; do
        [[ $text =~ \"([^\"]*)\" ]] || continue
        target=${BASH_REMATCH[1]}
        [[ $target == */* ]] || continue  # a header beside the file
        may_use "$top" "$allowed" "$target" && continue
        rel=${file#"$src"/}
        if [[ $'\n'$known_exceptions$'\n' == *$'\n'"$rel -> $target"$'\n'* ]]; then
            echo "$name/$rel:$line: known exception: $top includes $target"
            continue
        fi
        echo "$name/$rel:$line: $top may not include $target"
        violations=$((violations + 1))
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' "$dir")
done < <(find "$src" -mindepth 1 -maxdepth 1 -type d | sort)

# The folder libraries' DEPS follow the same order: a library links only what
# its folder may include.
folder_of_library() {
    case $1 in
        glimmora_engine_base) echo engine/base ;;
        glimmora_platform) echo engine/platform ;;
        glimmora_app_lib | glimmora_gallery) echo app ;;
        glimmora_*) echo "${1#glimmora_}" ;;
    esac
}
while IFS= read -r cmake_file; do
    rel=${cmake_file#"$src"/}
    top=${rel%%/*}
    allowed=$(allowed_for "$top") || continue
    # Quoted text (EXCLUDE patterns) may hold parentheses; drop it and the
    # comments first.
    while IFS= read -r call; do
        deps=${call#*DEPS}
        [[ $deps == "$call" ]] && continue
        for dep in ${deps%)}; do
            [[ $dep == glimmora_* ]] || continue
            target=$(folder_of_library "$dep")
            may_use "$top" "$allowed" "$target" && continue
            echo "$name/$rel: the $top library may not link $dep"
            violations=$((violations + 1))
        done
    done < <(sed -E 's/"[^"]*"//g; s/#.*$//' "$cmake_file" | tr '\n' ' ' | grep -oE 'glimmora_library\([^)]*\)')
done < <(find "$src" -mindepth 2 -name CMakeLists.txt | sort)

echo "$violations include(s) or library link(s) against the layering"
[[ $violations == 0 ]]
