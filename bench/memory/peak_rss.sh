#!/usr/bin/env bash
# The windowed game's peak memory against a bare SDL + OpenGL program's (bench_first_frame_bare), as
# whole processes: each run's peak resident set (the kernel's own count, via /usr/bin/time), runs in turns
# (game, bare, game, bare, ...) so that a busy machine weighs on both alike, medians printed with the
# difference. The game plays the first level in a window for FRAMES frames (audio open, the level drawn)
# from a fresh data folder each run. Also prints each side's median wall time: with -f 1 that is exec to
# the first presented frame (and exit) against the bare program's one cleared frame.
#
#   bench/memory/peak_rss.sh [-n RUNS] [-f FRAMES] [-s SCENE] GAME BARE
#   bench/memory/peak_rss.sh -n 7 build-rel/app/quorvik build-rel/bench/render/bench_first_frame_bare
#
# Without a display it starts itself again under xvfb-run, on a screen big enough that the game's window
# is the bare program's 1080x1920.
set -euo pipefail

runs=5
frames=300
scene=Level01
usage() { echo "usage: $0 [-n RUNS] [-f FRAMES] [-s SCENE] GAME BARE" >&2; exit 2; }
while getopts "n:f:s:h" opt; do
    case "$opt" in
        n) runs=$OPTARG ;;
        f) frames=$OPTARG ;;
        s) scene=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 2 ] || usage
game=$(realpath "$1")
bare=$(realpath "$2")
[ -x "$game" ] && [ -x "$bare" ] || { echo "$0: GAME and BARE must be programs" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "$0: no display and no xvfb-run" >&2; exit 2; }
    exec xvfb-run -a -s "-screen 0 1280x2200x24" "$0" -n "$runs" -f "$frames" -s "$scene" "$game" "$bare"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: prints "peak_kb wall_s" for the command.
measure() {
    local out="$work/time.txt" start end
    start=$(date +%s.%N)
    /usr/bin/time -o "$out" -f "%M" "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    echo "$(tail -n 1 "$out") $(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')"
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

: >"$work/game" && : >"$work/bare"
# One unmeasured run each first: the shader cache and the file cache warm for both.
measure "$game" --scene "$scene" --frames "$frames" --data-dir "$(mktemp -d -p "$work")" >/dev/null
measure "$bare" >/dev/null
for ((i = 0; i < runs; ++i)); do
    measure "$game" --scene "$scene" --frames "$frames" --data-dir "$(mktemp -d -p "$work")" >>"$work/game"
    measure "$bare" >>"$work/bare"
done

game_kb=$(cut -d' ' -f1 "$work/game" | median)
bare_kb=$(cut -d' ' -f1 "$work/bare" | median)
game_s=$(cut -d' ' -f2 "$work/game" | median)
bare_s=$(cut -d' ' -f2 "$work/bare" | median)
awk -v runs="$runs" -v scene="$scene" -v frames="$frames" -v gk="$game_kb" -v bk="$bare_kb" -v gs="$game_s" -v bs="$bare_s" 'BEGIN {
    printf "runs %d each, game: %s, %d frames\n", runs, scene, frames
    printf "game  peak %7.1f MB  wall %.3f s\n", gk / 1024, gs
    printf "bare  peak %7.1f MB  wall %.3f s\n", bk / 1024, bs
    printf "game - bare  %+.1f MB (goal: at most +30 MB)\n", (gk - bk) / 1024
    if (frames == 1) printf "game / bare wall  %.2fx (goal: at most 1.5x)\n", gs / bs
}'
