#!/usr/bin/env bash
# Headless play speed: each level's stored solution played for FRAMES frames (1/60 s each) with no
# window, no audio and no trace; prints simulated seconds per wall second. Give one or more game
# binaries to compare them: the runs are interleaved (A B A B ...) so a busy machine slows all alike,
# and the summary is the median of each binary's runs.
#
#   bench/headless/headless_speed.sh [-n RUNS] [-f FRAMES] [-l "Level01 Level10"] BINARY [BINARY...]
set -euo pipefail
runs=7
frames=6000
levels="Level01 Level10 Level20"
while getopts "n:f:l:" opt; do
    case "$opt" in
    n) runs=$OPTARG ;;
    f) frames=$OPTARG ;;
    l) levels=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-n RUNS] [-f FRAMES] [-l LEVELS] BINARY [BINARY...]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/../common.sh"

for level in $levels; do
    script="$root/assets/plans/$level.json"
    [ -f "$script" ] || { echo "no stored solution $script" >&2; exit 1; }
    for ((r = 0; r < runs; ++r)); do
        i=0
        for bin in "$@"; do
            data="$work/data-$i-$r"
            rm -rf "$data"; mkdir -p "$data"
            start=$(date +%s.%N)
            SDL_AUDIODRIVER=dummy "$bin" --headless --scene "$level" --script "$script" --frames "$frames" \
                --seed 1 --data-dir "$data" >/dev/null 2>&1
            end=$(date +%s.%N)
            echo "$frames $start $end" | awk '{printf "%.1f\n", ($1 / 60.0) / ($3 - $2)}' >>"$work/$level-$i"
            i=$((i + 1))
        done
    done
    i=0
    for bin in "$@"; do
        printf '%s %-40s median %7.1fx real time  (runs: %s)\n' "$level" "$bin" "$(median <"$work/$level-$i")" \
            "$(sort -g "$work/$level-$i" | tr '\n' ' ')"
        i=$((i + 1))
    done
done
