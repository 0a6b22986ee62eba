#!/usr/bin/env bash
# Installs the Debian packages Quorvik builds, plays and tests with (run as root, or with sudo).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  cmake ninja-build g++ pkg-config git ca-certificates \
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libbullet-dev \
  nlohmann-json3-dev libsqlite3-dev libstb-dev fonts-dejavu-core libtweeny-dev \
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev \
  xvfb xauth xdotool libgl1-mesa-dri libegl1 libegl-mesa0 libgles2 mesa-utils
