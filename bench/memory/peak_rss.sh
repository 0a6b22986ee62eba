#!/usr/bin/env bash
# The windowed game's peak memory against a bare SDL + OpenGL program's (bench_first_frame_bare), as
# whole processes: each run's peak resident set (the kernel's own count, via /usr/bin/time), runs in turns
# (game, bare, game, bare, ...) so that a busy machine weighs on both alike, medians printed with the
# difference. The game plays the first level in a window for FRAMES frames (audio open, the level drawn)
# from a fresh data folder each run (a first start: nothing kept, the shader programs compiled), or with
# -k from one data folder kept between the runs (the programs linked from the files the warm-up run kept).
# Also prints each side's median wall time: with -f 1 that is exec to the first presented frame and exit,
# against the bare program's one cleared frame. When libbench_present_clock.so sits beside BARE (it is
# built with the render benchmarks), both programs run with it preloaded and the script also prints the
# median time from exec to the return of each one's first SDL_GL_SwapWindow, which leaves out how each exits.
#
#   bench/memory/peak_rss.sh [-n RUNS] [-f FRAMES] [-s SCENE] [-k] GAME BARE
#   bench/memory/peak_rss.sh -n 7 build-rel/app/quorvik build-rel/bench/render/bench_first_frame_bare
#
# Without a display it starts itself again under xvfb-run, on a screen big enough that the game's window
# is the bare program's 1080x1920.
set -euo pipefail

runs=5
frames=300
scene=Level01
keep=0
usage() { echo "usage: $0 [-n RUNS] [-f FRAMES] [-s SCENE] [-k] GAME BARE" >&2; exit 2; }
while getopts "n:f:s:kh" opt; do
    case "$opt" in
        n) runs=$OPTARG ;;
        f) frames=$OPTARG ;;
        s) scene=$OPTARG ;;
        k) keep=1 ;;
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
    flags=(-n "$runs" -f "$frames" -s "$scene")
    [ "$keep" = 1 ] && flags+=(-k)
    exec xvfb-run -a -s "-screen 0 1280x2200x24" "$0" "${flags[@]}" "$game" "$bare"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clock=$(dirname "$bare")/libbench_present_clock.so
[ -f "$clock" ] || clock=

# One run: prints "peak_kb wall_s present_s" for the command (present_s is 0 without the clock library).
measure() {
    local out="$work/time.txt" presented="$work/present.txt" start end
    rm -f "$presented"
    start=$(date +%s.%N)
    if [ -n "$clock" ]; then
        PRESENT_CLOCK_FILE="$presented" LD_PRELOAD="$clock" /usr/bin/time -o "$out" -f "%M" "$@" >/dev/null 2>&1 || true
    else
        /usr/bin/time -o "$out" -f "%M" "$@" >/dev/null 2>&1 || true
    fi
    end=$(date +%s.%N)
    local first=$start
    [ -s "$presented" ] && first=$(head -n 1 "$presented")
    echo "$(tail -n 1 "$out") $(awk -v a="$start" -v b="$end" -v p="$first" 'BEGIN {print b - a, p - a}')"
}

# The game's data folder for one run: fresh, or with -k the one the warm-up run made.
kept="$work/kept-data"
data() {
    if [ "$keep" = 1 ]; then mkdir -p "$kept" && echo "$kept"; else mktemp -d -p "$work"; fi
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

: >"$work/game" && : >"$work/bare"
# One unmeasured run each first: the shader cache and the file cache warm for both.
measure "$game" --scene "$scene" --frames "$frames" --data-dir "$(data)" >/dev/null
measure "$bare" >/dev/null
for ((i = 0; i < runs; ++i)); do
    measure "$game" --scene "$scene" --frames "$frames" --data-dir "$(data)" >>"$work/game"
    measure "$bare" >>"$work/bare"
done

game_kb=$(cut -d' ' -f1 "$work/game" | median)
bare_kb=$(cut -d' ' -f1 "$work/bare" | median)
game_s=$(cut -d' ' -f2 "$work/game" | median)
bare_s=$(cut -d' ' -f2 "$work/bare" | median)
game_p=$(cut -d' ' -f3 "$work/game" | median)
bare_p=$(cut -d' ' -f3 "$work/bare" | median)
awk -v runs="$runs" -v scene="$scene" -v frames="$frames" -v gk="$game_kb" -v bk="$bare_kb" -v gs="$game_s" -v bs="$bare_s" \
    -v gp="$game_p" -v bp="$bare_p" -v clock="$clock" -v keep="$keep" 'BEGIN {
    printf "runs %d each, game: %s, %d frames, %s\n", runs, scene, frames, keep ? "data folder kept" : "fresh data folder each run"
    printf "game  peak %7.1f MB  wall %.3f s\n", gk / 1024, gs
    printf "bare  peak %7.1f MB  wall %.3f s\n", bk / 1024, bs
    printf "game - bare  %+.1f MB (goal: at most +30 MB)\n", (gk - bk) / 1024
    if (frames == 1) printf "game / bare wall  %.2fx (goal: at most 1.5x)\n", gs / bs
    if (clock != "") printf "exec to first present: game %.3f s, bare %.3f s, %.2fx\n", gp, bp, gp / bp
}'
