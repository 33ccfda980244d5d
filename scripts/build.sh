#!/usr/bin/env bash
# Configures and builds into build/ (or $PERISTALSIS_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${PERISTALSIS_BUILD_DIR:-build}
jobs=${PERISTALSIS_JOBS:-$(nproc)}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$jobs"
