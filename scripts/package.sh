#!/usr/bin/env bash
# Builds the game and makes its Debian package, build/peristalsis_VERSION_amd64.deb.
#   install:  sudo apt install ./build/peristalsis_*_amd64.deb
#   remove:   sudo apt remove peristalsis
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
build_dir=${PERISTALSIS_BUILD_DIR:-build}
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/peristalsis_*_amd64.deb
