#!/usr/bin/env bash
# Fuzzes what the game reads from outside, with libFuzzer under AddressSanitizer and UBSan.
#
#   bash scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]   one target for that long
#   bash scripts/fuzz.sh smoke [SECONDS]                          every target briefly (what CI runs)
#
# TARGET is scene (scenes and prefabs), data (data assets), script (input scripts: read, write, read
# again) or settings (the settings store opened on mutated bytes). The targets are built with the fuzz
# preset (clang) outside the checkout, in $QUORVIK_FUZZ_BUILD (default: a folder of this checkout's own
# under ~/.cache/quorvik-fuzz; the build is large and is kept there between runs). Each run starts from
# the shipped files and fuzz/regressions/TARGET, and keeps what it finds new in that folder's
# corpus/TARGET. A crash is written to its crashes/TARGET/: once it is fixed, copy the file into
# fuzz/regressions/TARGET/, and the test suite's fuzz.replay tests replay it for good in the normal build.
# Exit 77 means clang or libFuzzer is missing (bash scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '4,5p' "$0" | sed 's/^# *//' >&2; exit 2; }
[ $# -ge 1 ] || usage
TARGET="$1"
shift

if ! command -v clang++ >/dev/null 2>&1 || [ ! -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
    echo "fuzz.sh: clang with libFuzzer is not installed (bash scripts/install-deps.sh)" >&2
    exit 77
fi

# One build folder per checkout, named after the checkout's path, so that two checkouts never share one.
checkout_key=$(pwd -P | sha1sum | cut -c1-12)
BUILD="${QUORVIK_FUZZ_BUILD:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvik-fuzz/$checkout_key}"
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd -P)
echo "fuzz.sh: building the fuzz targets in $BUILD"
if ! { cmake --preset fuzz -B "$BUILD" && cmake --build "$BUILD" --target fuzz_targets -j "${FUZZ_JOBS:-$(nproc)}"; } \
        >"$BUILD/build.log" 2>&1; then
    echo "fuzz.sh: the fuzz build failed; the end of $BUILD/build.log:" >&2
    tail -40 "$BUILD/build.log" >&2
    exit 1
fi

seeds_for() {
    case "$1" in
        scene) echo assets/scenes assets/prefabs ;;
        data) echo assets/data assets/animations ;;
        script) echo assets/plans tests/e2e/scripts ;;
        settings) echo fuzz/seeds/settings ;;
        *) echo "fuzz.sh: unknown target \"$1\" (scene, data, script, settings)" >&2; exit 2 ;;
    esac
}

# run_target TARGET SECONDS [options]: prints how many inputs ran, and how many a second. The smoke run
# keeps its own corpus and log, so that it may run beside a long run.
run_target() {
    local target="$1" seconds="$2"
    shift 2
    local seeds
    seeds=$(seeds_for "$target")
    local work="$BUILD${SMOKE:+/smoke}"
    local corpus="$work/corpus/$target" crashes="$work/crashes/$target" log="$work/$target.log"
    mkdir -p "$corpus" "$crashes"
    local status=0
    # shellcheck disable=SC2086
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
        "$BUILD/fuzz/fuzz_$target" -max_total_time="$seconds" -dict=fuzz/quorvik.dict -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" "$@" \
        "$corpus" "fuzz/regressions/$target" $seeds >"$log" 2>&1 || status=$?
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    echo "$target: ${runs:-0} inputs in ${seconds} s, ${rate:-0} per second, corpus $(ls "$corpus" | wc -l) files"
    if [ "$status" -ne 0 ]; then
        echo "fuzz.sh: $target failed (exit $status); the end of $log:" >&2
        tail -40 "$log" >&2
        return 1
    fi
}

if [ "$TARGET" = smoke ]; then
    SMOKE=1
    SECONDS_EACH="${1:-5}"
    failed=0
    for t in scene data script settings; do run_target "$t" "$SECONDS_EACH" || failed=1; done
    exit "$failed"
fi

[ $# -ge 1 ] || usage
DURATION="$1"
shift
run_target "$TARGET" "$DURATION" "$@"
