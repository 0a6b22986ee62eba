#!/usr/bin/env bash
# Headless play speed with many live balls: a generated input script starts the level and throws
# THROWS balls, one every GAP frames, all with the same short pull so that they land in the level and
# stay there (no win, no fall); the run goes on to FRAMES frames. Prints simulated seconds per wall
# second (start-up and scene load included), with no window, no audio and no trace. Give one or more
# game binaries to compare them: the runs are interleaved (A B A B ...) so a busy machine slows all
# alike, and the summary is the median of each binary's runs. One extra traced run per binary (not
# timed) counts the balls launched and removed, so that a change in the game's rules that stops the
# balls from piling up shows.
#
#   bench/headless/throws_speed.sh [-n RUNS] [-l LEVEL] [-t THROWS] [-g GAP] [-f FRAMES]
#                                  [-p POWER] [-d PULL] BINARY [BINARY...]
set -euo pipefail
runs=7
level=Level01
throws=100
gap=30
frames=3600
power=40
pull=100
while getopts "n:l:t:g:f:p:d:" opt; do
    case "$opt" in
    n) runs=$OPTARG ;;
    l) level=$OPTARG ;;
    t) throws=$OPTARG ;;
    g) gap=$OPTARG ;;
    f) frames=$OPTARG ;;
    p) power=$OPTARG ;;
    d) pull=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-n RUNS] [-l LEVEL] [-t THROWS] [-g GAP] [-f FRAMES] [-p POWER] [-d PULL] BINARY [BINARY...]" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A throw is four frames: the press, a move past the drag threshold, the pull, the release.
script="$work/throws.json"
awk -v n="$throws" -v gap="$gap" -v power="$power" -v pull="$pull" 'BEGIN {
    printf "{\"events\": [\n  {\"frame\":2,\"call\":\"StartGame\"},\n  {\"frame\":2,\"call\":\"ChangePower\",\"value\":%s}", power
    for (i = 0; i < n; ++i) {
        f = 3 + i * gap
        printf ",\n  {\"frame\":%d,\"pointer\":\"down\",\"x\":540.0,\"y\":1590.0}", f
        printf ",\n  {\"frame\":%d,\"pointer\":\"move\",\"x\":540.0,\"y\":1578.0}", f + 1
        printf ",\n  {\"frame\":%d,\"pointer\":\"move\",\"x\":540.0,\"y\":%.1f}", f + 2, 1590.0 - pull
        printf ",\n  {\"frame\":%d,\"pointer\":\"up\",\"x\":540.0,\"y\":%.1f}", f + 3, 1590.0 - pull
    }
    printf "\n]}\n"
}' >"$script"

. "$(dirname "$0")/../common.sh"

i=0
for bin in "$@"; do
    data="$work/data-trace-$i"
    mkdir -p "$data"
    SDL_AUDIODRIVER=dummy "$bin" --headless --scene "$level" --script "$script" --frames "$frames" --seed 1 \
        --data-dir "$data" --trace "$work/trace-$i.jsonl" >/dev/null 2>&1
    launched=$(grep -c '"type":"launch"' "$work/trace-$i.jsonl" || true)
    removed=$(grep -c '"type":"remove"' "$work/trace-$i.jsonl" || true)
    echo "$bin: $launched balls launched, $removed removed, $((launched - removed)) left in play at frame $frames" >"$work/count-$i"
    i=$((i + 1))
done

for ((r = 0; r < runs; ++r)); do
    i=0
    for bin in "$@"; do
        data="$work/data-$i-$r"
        mkdir -p "$data"
        start=$(date +%s.%N)
        SDL_AUDIODRIVER=dummy "$bin" --headless --scene "$level" --script "$script" --frames "$frames" --seed 1 \
            --data-dir "$data" >/dev/null 2>&1
        end=$(date +%s.%N)
        echo "$frames $start $end" | awk '{printf "%.1f\n", ($1 / 60.0) / ($3 - $2)}' >>"$work/$i"
        rm -rf "$data"
        i=$((i + 1))
    done
done
i=0
for bin in "$@"; do
    cat "$work/count-$i"
    printf '%s %d throws %-40s median %7.1fx real time  (runs: %s)\n' "$level" "$throws" "$bin" "$(median <"$work/$i")" \
        "$(sort -g "$work/$i" | tr '\n' ' ')"
    i=$((i + 1))
done
