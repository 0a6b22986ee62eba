#!/usr/bin/env bash
# Peak memory of reading a long input script: the game run headless for two frames with an empty script
# and with one of N pointer events (about 57 bytes each), in turns; prints each side's median peak
# resident set, the difference and that difference against the script file's size.
#   bench/memory/script_rss.sh [-n RUNS] [-e EVENTS] QUORVIK
set -euo pipefail
runs=5
events=400000
while getopts "n:e:" opt; do
    case "$opt" in
        n) runs="$OPTARG" ;;
        e) events="$OPTARG" ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
quorvik="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo '{"events": []}' >"$work/empty.json"
python3 - "$events" "$work/long.json" <<'PY'
import sys
n, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w") as f:
    f.write('{"events": [\n')
    f.write(",\n".join('{"frame":%d,"pointer":"move","x":540.5,"y":1200.25}' % (10 + 2 * i) for i in range(n)))
    f.write("\n]}\n")
PY
peak() {  # peak resident set of one run, in KB
    rm -rf "$work/data"
    SDL_AUDIODRIVER=dummy /usr/bin/time -f "%M" "$quorvik" --headless --scene Level01 --frames 2 --script "$1" \
        --data-dir "$work/data" 2>&1 >/dev/null | tail -1
}
empty=()
long=()
for _ in $(seq "$runs"); do
    empty+=("$(peak "$work/empty.json")")
    long+=("$(peak "$work/long.json")")
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
e=$(median "${empty[@]}")
l=$(median "${long[@]}")
size=$(stat -c %s "$work/long.json")
awk -v e="$e" -v l="$l" -v s="$size" 'BEGIN {
    printf "empty script: %.0f MB, long script (%.1f MB): %.0f MB; reading it took %.0f MB, %.1fx the file\n",
           e / 1024, s / 1048576, l / 1024, (l - e) / 1024, (l - e) * 1024 / s }'
