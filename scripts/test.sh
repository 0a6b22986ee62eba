#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs every test: bash scripts/test.sh
# PRESET=ci makes warnings errors (what CI runs); the default preset is release.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${PRESET:-release}"
bash scripts/install-deps.sh
cmake --preset "$PRESET"
cmake --build --preset "$PRESET" -j "$(nproc)"
ctest --preset "$PRESET"
