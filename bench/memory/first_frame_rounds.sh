#!/usr/bin/env bash
# Exec to the first presented frame of several programs measured in rounds: each round runs every
# command once, in the order given, so that a busy machine weighs on all of them alike (the fair way to
# compare a build before and after a change). Prints each command's median whole-process wall time and
# median time from exec to the return of its first SDL_GL_SwapWindow (libbench_present_clock.so,
# preloaded; built with the render benchmarks), after one unmeasured run of each.
#
#   bench/memory/first_frame_rounds.sh [-n ROUNDS] CLOCK_LIB LABEL 'COMMAND' [LABEL 'COMMAND' ...]
#
# In a COMMAND, @DATA@ becomes a fresh folder for every run and @KEEP@ one folder kept for that label
# (made by the unmeasured run), e.g. the game from a first start and with its data (shader programs) kept:
#
#   bench/memory/first_frame_rounds.sh -n 15 build/ci/bench/render/libbench_present_clock.so \
#       fresh 'build/ci/app/quorvik --scene Level01 --frames 1 --data-dir @DATA@' \
#       kept  'build/ci/app/quorvik --scene Level01 --frames 1 --data-dir @KEEP@' \
#       bare  'build/ci/bench/render/bench_first_frame_bare'
#
# Without a display it starts itself again under xvfb-run on a screen big enough for a 1080x1920 window.
set -euo pipefail

rounds=15
if [ "${1:-}" = "-n" ]; then rounds=$2; shift 2; fi
[ $# -ge 3 ] && [ $(( ($# - 1) % 2 )) -eq 0 ] || { echo "usage: $0 [-n ROUNDS] CLOCK_LIB LABEL 'COMMAND' ..." >&2; exit 2; }
clock=$(realpath "$1")
[ -f "$clock" ] || { echo "$0: $1 is not the clock library" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "$0: no display and no xvfb-run" >&2; exit 2; }
    exec xvfb-run -a -s "-screen 0 1280x2200x24" "$0" -n "$rounds" "$@"
fi
shift
labels=() commands=()
while [ $# -gt 0 ]; do labels+=("$1"); commands+=("$2"); shift 2; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of command i: appends "wall_s present_s" to its results (or nothing for the unmeasured run).
run() {
    local i=$1 record=$2 label=${labels[$1]} command=${commands[$1]} start end first
    mkdir -p "$work/keep-$label"
    command=${command//@DATA@/$(mktemp -d -p "$work")}
    command=${command//@KEEP@/$work/keep-$label}
    rm -f "$work/present"
    start=$(date +%s.%N)
    PRESENT_CLOCK_FILE="$work/present" LD_PRELOAD="$clock" bash -c "$command" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    first=$end
    [ -s "$work/present" ] && first=$(head -n 1 "$work/present")
    [ "$record" = 1 ] && awk -v a="$start" -v b="$end" -v p="$first" 'BEGIN {print b - a, p - a}' >>"$work/r$i"
    return 0
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

for i in "${!labels[@]}"; do run "$i" 0; done
for ((r = 0; r < rounds; ++r)); do
    for i in "${!labels[@]}"; do run "$i" 1; done
done
echo "$rounds rounds"
for i in "${!labels[@]}"; do
    printf "%-12s whole process %.3f s  exec to first present %.3f s\n" "${labels[$i]}" \
        "$(cut -d' ' -f1 "$work/r$i" | median)" "$(cut -d' ' -f2 "$work/r$i" | median)"
done
