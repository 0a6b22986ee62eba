#!/usr/bin/env bash
# What a knocked-down stickman costs once it has settled: Level01 played headless for FRAMES frames with
# a script that throws THROWS balls (the same short pull as throws_speed.sh, one every 30 frames) until one
# of them knocks the figure down, against the same script on a copy of Level01 without the figure. Prints,
# per game binary, the median over the rounds of (wall time with the figure / wall time without it), and
# the frame of the knock-down read from one extra traced run (not timed), so a change that stops the
# figure from falling shows. The runs of a round go one after the other (with, without, for each binary),
# so a busy machine slows all alike.
#
#   bench/headless/figure_speed.sh [-n RUNS] [-t THROWS] [-f FRAMES] BINARY [BINARY...]
set -euo pipefail
runs=7
throws=15
frames=6000
while getopts "n:t:f:" opt; do
    case "$opt" in
    n) runs=$OPTARG ;;
    t) throws=$OPTARG ;;
    f) frames=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-n RUNS] [-t THROWS] [-f FRAMES] BINARY [BINARY...]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The level without its figure: the same assets with the stickman's line left out of the scene.
cp -r "$root/assets" "$work/bare-assets"
grep -v '"prefab": "prefabs/Stickman"' "$root/assets/scenes/Level01.json" >"$work/bare-assets/scenes/Level01.json"

script="$work/knockdown.json"
awk -v n="$throws" 'BEGIN {
    printf "{\"events\": [\n  {\"frame\":2,\"call\":\"StartGame\"},\n  {\"frame\":2,\"call\":\"ChangePower\",\"value\":40}"
    for (i = 0; i < n; ++i) {
        f = 3 + i * 30
        printf ",\n  {\"frame\":%d,\"pointer\":\"down\",\"x\":540.0,\"y\":1590.0}", f
        printf ",\n  {\"frame\":%d,\"pointer\":\"move\",\"x\":540.0,\"y\":1578.0}", f + 1
        printf ",\n  {\"frame\":%d,\"pointer\":\"move\",\"x\":540.0,\"y\":1490.0}", f + 2
        printf ",\n  {\"frame\":%d,\"pointer\":\"up\",\"x\":540.0,\"y\":1490.0}", f + 3
    }
    printf "\n]}\n"
}' >"$script"

play() {  # play BINARY ASSETS [extra options]
    local bin=$1 assets=$2 data
    shift 2
    data=$(mktemp -d -p "$work")
    SDL_AUDIODRIVER=dummy QUORVIK_ASSETS="$assets" "$bin" --headless --scene Level01 --script "$script" \
        --frames "$frames" --seed 1 --data-dir "$data" "$@" >/dev/null 2>&1
    rm -rf "$data"
}

. "$(dirname "$0")/../common.sh"

i=0
for bin in "$@"; do
    play "$bin" "$root/assets" --trace "$work/trace-$i.jsonl"
    down=$(grep '"type":"ragdoll"' "$work/trace-$i.jsonl" | grep -o '"event":"down","frame":[0-9]*' | grep -o '[0-9]*$' || true)
    echo "$bin: the figure is knocked down at frame ${down:-(never: the figure is not measured)}" >"$work/down-$i"
    i=$((i + 1))
done

for ((r = 0; r < runs; ++r)); do
    i=0
    for bin in "$@"; do
        with=$(wall_seconds play "$bin" "$root/assets")
        without=$(wall_seconds play "$bin" "$work/bare-assets")
        echo "$with $without" | awk -v f="$frames" '{printf "%.3f %.1f %.1f\n", $1 / $2, f / 60 / $1, f / 60 / $2}' >>"$work/r$i"
        i=$((i + 1))
    done
done
i=0
for bin in "$@"; do
    cat "$work/down-$i"
    printf '%-40s with / without the figure: median %.2fx  (with %.0fx real time, without %.0fx; ratios: %s)\n' "$bin" \
        "$(cut -d' ' -f1 "$work/r$i" | median)" "$(cut -d' ' -f2 "$work/r$i" | median)" "$(cut -d' ' -f3 "$work/r$i" | median)" \
        "$(cut -d' ' -f1 "$work/r$i" | sort -g | tr '\n' ' ')"
    i=$((i + 1))
done
