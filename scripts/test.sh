#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on any failure.
#   bash scripts/test.sh             the normal build in build/ and its tests
#   bash scripts/test.sh --sanitize  the game and the tests built with clang under AddressSanitizer
#                                    and UndefinedBehaviorSanitizer in build-sanitize/, the tests
#                                    run there, then a short run of every fuzzer
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=${PERISTALSIS_SANITIZE_BUILD_DIR:-build-sanitize}
  jobs=${PERISTALSIS_JOBS:-$(nproc)}
  CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DPERISTALSIS_SANITIZE=ON -DPERISTALSIS_BENCH=OFF >/dev/null
  cmake --build "$build_dir" -j "$jobs"
  export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Only the leaks of fontconfig's initialisation and of the Mesa driver's unload are suppressed.
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  # Mesa unloads its driver before the leak check runs, leaving its leaks without a module name
  # to suppress them by; preloaded, the driver stays mapped and its leaks keep its name.
  for dri in /usr/lib/*/dri/swrast_dri.so; do [ -e "$dri" ] && export LD_PRELOAD=$dri; done
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
  for harness in fuzz/fuzz_*.cpp; do
    name=$(basename "$harness" .cpp)
    [ "$name" = fuzz_support ] && continue
    echo "fuzz: $name"
    log="$build_dir/fuzz_findings/$name.log"
    mkdir -p "$build_dir/fuzz_findings"
    if ! PERISTALSIS_SANITIZE_BUILD_DIR=$build_dir bash scripts/fuzz.sh "$name" "${PERISTALSIS_FUZZ_RUNS:-20000}" -max_total_time=15 >"$log" 2>&1; then
      tail -n 40 "$log"
      echo "fuzz: $name found a fault (its input is in $build_dir/fuzz_findings)"
      exit 1
    fi
    grep -E "^Done|stat::number_of_executed_units" "$log" | head -n 1
  done
  exit 0
fi
bash scripts/build.sh
build_dir=${PERISTALSIS_BUILD_DIR:-build}
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
ctest --test-dir "$build_dir" --output-on-failure -j "${PERISTALSIS_JOBS:-$(nproc)}"
