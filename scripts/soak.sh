#!/usr/bin/env bash
# Soaks the game under AddressSanitizer and UBSan: random drags (a few with hostile values: far off the
# screen, the edge of a float, powers and skin steps beyond every range) over every level and many
# seeds, played headless. It fails on any sanitizer report, any ball at a place that is not finite,
# any ball left below the kill height without a removal, and any flight line of the trace that holds a
# number that is not finite.
#
#   bash scripts/soak.sh [SEEDS [DRAGS]]    default: 10 seeds x 20 levels x 100 drags (20,000 drags)
#
# Builds the asan preset in build/asan. The test suite runs a short version (soak.short) in its own build.
set -euo pipefail
cd "$(dirname "$0")/.."
SEEDS="${1:-10}"
DRAGS="${2:-100}"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "${SOAK_JOBS:-6}" --target quorvik_soak >/dev/null
SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
    build/asan/fuzz/quorvik_soak --levels 20 --seeds "$SEEDS" --drags "$DRAGS"
