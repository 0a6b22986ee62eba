#!/usr/bin/env bash
# The level bot's scaling: `quorvik levelcheck` on a few levels with a fixed seed, at 1 worker and at N,
# timed as a whole process (its workers and replays included) by /usr/bin/time. For each binary and
# worker count it prints the median wall time, the speed-up over 1 worker, and the figures a busy
# machine does not change much: CPU per play (user + system), the system share, page faults per play.
# Runs are interleaved (every binary and worker count once, then again) so that a change of load
# hits all alike. Every run's table must be the same as the first one's (the seconds column apart):
# the worker count and the binary may change how fast the bot plays, never what it finds.
#
#   bench/levelcheck/levelcheck_scaling.sh [-n RUNS] [-j "1 4 15"] [-l "Level01 Level06"] [-s SEED]
#                                          [-a "more levelcheck args"] BINARY [BINARY...]
set -euo pipefail
runs=3
jobs="1 4"
levels="Level01 Level06 Level12"
seed=7
extra=""
while getopts "n:j:l:s:a:" opt; do
    case "$opt" in
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    l) levels=$OPTARG ;;
    s) seed=$OPTARG ;;
    a) extra=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-n RUNS] [-j JOBS] [-l LEVELS] [-s SEED] [-a ARGS] BINARY [BINARY...]" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/../common.sh"
level_args=()
for level in $levels; do level_args+=(--level "$level"); done
# The table without its seconds column (the 10th field of a level's row).
table() { awk '/^[A-Za-z0-9_]+  (loop|hoop|-) /{$10=""} {print}' "$1"; }

first=""
for ((r = 0; r < runs; ++r)); do
    i=0
    for bin in "$@"; do
        for j in $jobs; do
            tag="$i-$j-$r"
            # shellcheck disable=SC2086
            SDL_AUDIODRIVER=dummy /usr/bin/time -o "$work/time-$tag" -f "%e %U %S %R" \
                "$bin" levelcheck "${level_args[@]}" --jobs "$j" --seed "$seed" $extra \
                >"$work/out-$tag" 2>"$work/err-$tag" || true
            # Plays per level, from the progress lines ("... 1537 plays in 3.8 s").
            plays=$(tr '\r' '\n' <"$work/err-$tag" | grep -o '[0-9]* plays in' | awk '{n += $1} END {print n + 0}')
            read -r wall user sys faults <"$work/time-$tag"
            echo "$wall $user $sys $faults $plays" >>"$work/runs-$i-$j"
            if [ -z "$first" ]; then
                first="$work/out-$tag"
            elif ! diff -q <(table "$first") <(table "$work/out-$tag") >/dev/null; then
                echo "DIFFERENT TABLE: $bin --jobs $j (run $r) against the first run:" >&2
                diff <(table "$first") <(table "$work/out-$tag") >&2 || true
            fi
        done
        i=$((i + 1))
    done
done

echo "levels: $levels; seed $seed; $runs runs each${extra:+; extra: $extra}"
i=0
for bin in "$@"; do
    base=""
    for j in $jobs; do
        f="$work/runs-$i-$j"
        wall=$(awk '{print $1}' "$f" | median)
        [ -n "$base" ] || base=$wall
        cpu=$(awk '$5 > 0 {print ($2 + $3) * 1000 / $5}' "$f" | median)
        share=$(awk '{print (($2 + $3) > 0 ? 100 * $3 / ($2 + $3) : 0)}' "$f" | median)
        faults=$(awk '$5 > 0 {print $4 / $5}' "$f" | median)
        plays=$(awk '{print $5}' "$f" | median)
        printf '%-40s jobs %2s  wall %7.1f s  speed-up %5.2fx  plays %6.0f  CPU/play %6.2f ms  system %4.1f%%  faults/play %7.0f\n' \
            "$bin" "$j" "$wall" "$(echo "$base $wall" | awk '{print $1 / $2}')" "$plays" "$cpu" "$share" "$faults"
    done
    i=$((i + 1))
done
