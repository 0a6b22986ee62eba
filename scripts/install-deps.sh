#!/usr/bin/env bash
# Installs the Debian packages Quorvik builds, plays and tests with, and only those still missing:
# when every one is installed it says so and touches neither the network nor root (repeat runs are
# quick and work offline). On a fresh machine it runs apt-get as root, or with sudo.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ pkg-config git ca-certificates
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libbullet-dev
  nlohmann-json3-dev libsqlite3-dev libstb-dev fonts-dejavu-core libtweeny-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev
  xvfb xauth xdotool libgl1-mesa-dri libegl1 libegl-mesa0 libgles2 mesa-utils
)
missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages are installed"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
