#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the game need and that is missing.
# Quick when everything is there. As root it installs directly, otherwise through sudo; where
# neither works it prints the one command to run and stops.
set -euo pipefail

packages=(
  g++ cmake make pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libbullet-dev libopenal-dev libopenal1
  libfreetype-dev libfontconfig-dev fontconfig fonts-wqy-microhei
  nlohmann-json3-dev libglm-dev libstb-dev
  libgl1-mesa-dri libegl-mesa0 libegl-dev libgl-dev
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
else
  echo "setup: these packages are missing; install them as root with:" >&2
  echo "  apt-get update && ${cmd[*]}" >&2
  exit 1
fi
