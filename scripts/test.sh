#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on any failure.
#   bash scripts/test.sh             the normal build in build/ and its tests
#   bash scripts/test.sh --sanitize  the game, the fuzzers and a chosen part of the tests built
#                                    with clang under AddressSanitizer and UndefinedBehaviorSanitizer
#                                    in a folder of build-sanitize/ per configuration (which part,
#                                    and why: scripts/sanitize_dir.sh), those tests run there, then
#                                    a short run of every fuzzer
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ "${1:-}" = "--sanitize" ]; then
  source scripts/sanitize_dir.sh
  build_dir=$sanitize_build_dir
  jobs=${PERISTALSIS_JOBS:-$(nproc)}
  # A folder configured otherwise (another compiler, no sanitizers) is refused, never built over.
  if [ -f "$build_dir/CMakeCache.txt" ] && ! { grep -q '^PERISTALSIS_SANITIZE:BOOL=ON$' "$build_dir/CMakeCache.txt" &&
       grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build_dir/CMakeCache.txt"; }; then
    echo "test: $build_dir was configured without the sanitizers or with another compiler; remove it" >&2
    exit 1
  fi
  echo "test: sanitizer build in $build_dir"
  cmake -S . -B "$build_dir" "${sanitize_cmake_args[@]}" >/dev/null
  cmake --build "$build_dir" -j "$jobs"
  export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Only the leaks of fontconfig's initialisation and of the Mesa driver's unload are suppressed.
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  # Mesa's EGL driver and its DRI driver are unloaded before the leak check runs, leaving what
  # they keep for the process's life unreachable and without a module name to suppress it by;
  # preloaded, they stay mapped and what they keep stays reachable.
  preload=()
  for lib in /usr/lib/*/dri/swrast_dri.so /usr/lib/*/libEGL_mesa.so.0; do [ -e "$lib" ] && preload+=("$lib"); done
  export LD_PRELOAD=$(IFS=:; echo "${preload[*]}")
  # The QA player's runs play every stage for hours of game time: several times slower under the
  # sanitizers, they would outlast CI. The scripted stage runs cover the same code there.
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" -E '^autoplay_(stages|stages_left|chain)$'
  # The fuzzers, each one process, run side by side as many at a time as there are jobs.
  mkdir -p build-sanitize/fuzz_findings
  run_fuzzer() {
    local name=$1 log="build-sanitize/fuzz_findings/$1.log"
    PERISTALSIS_SANITIZE_BUILD_DIR=$build_dir bash scripts/fuzz.sh "$name" "${PERISTALSIS_FUZZ_RUNS:-20000}" \
      -max_total_time=15 >"$log" 2>&1
  }
  report_fuzzer() {
    local name=$1 status=$2 log="build-sanitize/fuzz_findings/$1.log"
    if [ "$status" -ne 0 ]; then
      tail -n 40 "$log"
      echo "fuzz: $name found a fault (its input is in build-sanitize/fuzz_findings)"
      fuzz_failed=1
    else
      echo "fuzz: $name $(grep -E "^Done|stat::number_of_executed_units" "$log" | head -n 1)"
    fi
  }
  fuzz_failed=0
  declare -A running=()  # pid -> fuzzer
  for harness in fuzz/fuzz_*.cpp; do
    name=$(basename "$harness" .cpp)
    [ "$name" = fuzz_support ] && continue
    run_fuzzer "$name" &
    running[$!]=$name
    while [ ${#running[@]} -ge "$jobs" ]; do
      status=0; wait -n -p done_pid "${!running[@]}" || status=$?
      report_fuzzer "${running[$done_pid]}" "$status"; unset "running[$done_pid]"
    done
  done
  while [ ${#running[@]} -gt 0 ]; do
    status=0; wait -n -p done_pid "${!running[@]}" || status=$?
    report_fuzzer "${running[$done_pid]}" "$status"; unset "running[$done_pid]"
  done
  [ "$fuzz_failed" -eq 0 ] || exit 1
  exit 0
fi
bash scripts/build.sh
build_dir=${PERISTALSIS_BUILD_DIR:-build}
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
ctest --test-dir "$build_dir" --output-on-failure -j "${PERISTALSIS_JOBS:-$(nproc)}"
