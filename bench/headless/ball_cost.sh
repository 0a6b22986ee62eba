#!/usr/bin/env bash
# What one live ball costs a frame, with few balls and with many: Level01 played headless for FRAMES
# frames while a script throws N balls (the same short pull as throws_speed.sh, one every GAP frames),
# for each N in COUNTS, and once with no throw at all. A ball's cost per frame is the run's wall time
# beyond the run without balls, over the ball-frames it held (each ball counts from its launch to its
# removal or the end, read from one extra traced run per count, not timed). Prints, per game binary, the
# cost per ball and frame at each count and the ratio of the largest count's to the smallest's (1 when
# a ball costs the same however many share the level). Runs go in rounds (every count of every binary),
# so a busy machine slows all alike; the figures are medians over the rounds.
#
#   bench/headless/ball_cost.sh [-n RUNS] [-c "50 400"] [-g GAP] [-f FRAMES] BINARY [BINARY...]
#
# Every run lasts FRAMES frames (by default the largest count's last throw and 600 frames more), so the
# runs differ only in their balls.
set -euo pipefail
runs=5
counts="50 400"
gap=30
frames=0  # 0: the last throw plus 600 frames
while getopts "n:c:g:f:" opt; do
    case "$opt" in
    n) runs=$OPTARG ;;
    c) counts=$OPTARG ;;
    g) gap=$OPTARG ;;
    f) frames=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-n RUNS] [-c COUNTS] [-g GAP] [-f FRAMES] BINARY [BINARY...]" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$frames" = 0 ]; then
    most=$(echo $counts | tr ' ' '\n' | sort -g | tail -1)
    frames=$((3 + most * gap + 600))
fi

for n in 0 $counts; do
    awk -v n="$n" -v gap="$gap" 'BEGIN {
        printf "{\"events\": [\n  {\"frame\":2,\"call\":\"StartGame\"},\n  {\"frame\":2,\"call\":\"ChangePower\",\"value\":40}"
        for (i = 0; i < n; ++i) {
            f = 3 + i * gap
            printf ",\n  {\"frame\":%d,\"pointer\":\"down\",\"x\":540.0,\"y\":1590.0}", f
            printf ",\n  {\"frame\":%d,\"pointer\":\"move\",\"x\":540.0,\"y\":1578.0}", f + 1
            printf ",\n  {\"frame\":%d,\"pointer\":\"move\",\"x\":540.0,\"y\":1490.0}", f + 2
            printf ",\n  {\"frame\":%d,\"pointer\":\"up\",\"x\":540.0,\"y\":1490.0}", f + 3
        }
        printf "\n]}\n"
    }' >"$work/throws-$n.json"
done

play() {  # play BINARY N [extra options]
    local bin=$1 n=$2 data
    shift 2
    data=$(mktemp -d -p "$work")
    SDL_AUDIODRIVER=dummy "$bin" --headless --scene Level01 --script "$work/throws-$n.json" --frames "$frames" --seed 1 \
        --data-dir "$data" "$@" >/dev/null 2>&1
    rm -rf "$data"
}
. "$(dirname "$0")/../common.sh"

i=0
for bin in "$@"; do
    for n in $counts; do
        play "$bin" "$n" --trace "$work/trace-$i-$n.jsonl"
        # Ball-frames: from each launch to the end, less from each removal to the end.
        grep -E '"type":"(launch|remove)"' "$work/trace-$i-$n.jsonl" | grep -o '"frame":[0-9]*,\|"type":"[a-z]*"' | paste - - |
            awk -v f="$frames" '{gsub(/[^0-9]/, "", $1); if ($2 ~ /launch/) {s += f - $1; l++} else {s -= f - $1; r++}}
                                END {print s, l, r}' >"$work/ballframes-$i-$n"
    done
    i=$((i + 1))
done

for ((r = 0; r < runs; ++r)); do
    i=0
    for bin in "$@"; do
        for n in 0 $counts; do
            s=$(date +%s.%N)
            play "$bin" "$n"
            e=$(date +%s.%N)
            echo "$s $e" | awk '{print $2 - $1}' >>"$work/t-$i-$n"
        done
        i=$((i + 1))
    done
done

i=0
for bin in "$@"; do
    base=$(median <"$work/t-$i-0")
    line="$bin: no balls $(printf '%.3f' "$base") s;"
    first="" last=""
    for n in $counts; do
        read -r ballframes launched removed <"$work/ballframes-$i-$n"
        t=$(median <"$work/t-$i-$n")
        us=$(awk -v t="$t" -v b="$base" -v bf="$ballframes" 'BEGIN {printf "%.2f", (t - b) * 1e6 / bf}')
        line="$line $n throws ($launched launched, $removed removed, $ballframes ball-frames) $(printf '%.3f' "$t") s = $us us per ball and frame;"
        [ -z "$first" ] && first=$us
        last=$us
    done
    echo "$line ratio $(awk -v a="$first" -v b="$last" 'BEGIN {printf "%.2f", b / a}')x"
    i=$((i + 1))
done
