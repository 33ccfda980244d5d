#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
build_dir=${PERISTALSIS_BUILD_DIR:-build}
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
ctest --test-dir "$build_dir" --output-on-failure -j "${PERISTALSIS_JOBS:-$(nproc)}"
