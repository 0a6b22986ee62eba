#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game and plays it: bash scripts/play.sh [quorvik options]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target quorvik
exec ./build/release/app/quorvik "$@"
