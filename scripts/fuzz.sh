#!/usr/bin/env bash
# Runs one fuzzer of the sanitizer build: bash scripts/fuzz.sh NAME [RUNS] [more libFuzzer flags]
#   NAME  options, progress, preferences, language, scene, template, input_script, command_line,
#         resource_path, camera_data, camera_text, material, stage or advert_preferences (the
#         fuzz/fuzz_NAME.cpp harnesses)
#   RUNS  inputs to try (default 1000000)
# Build first with: bash scripts/test.sh --sanitize (or the same cmake line without the tests).
# The corpus grows in build-sanitize/fuzz_corpus/NAME (kept whatever the configuration), seeded
# with the shipped files of the reader's kind; a crash, a hang or a sanitizer report stops the run
# with its input saved in build-sanitize/fuzz_findings. PERISTALSIS_FUZZ_DIR=DIR keeps both in DIR
# instead (DIR/fuzz_corpus/NAME, DIR/fuzz_findings), for long runs outside the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: scripts/fuzz.sh NAME [RUNS] [libFuzzer flags...]}
name=${name#fuzz_}
runs=${2:-1000000}
shift $(( $# >= 2 ? 2 : 1 ))
source scripts/sanitize_dir.sh
build_dir=$sanitize_build_dir
bin="$build_dir/fuzz/fuzz_$name"
[ -x "$bin" ] || { echo "fuzz: no $bin; build with: bash scripts/test.sh --sanitize" >&2; exit 2; }

dict=(-dict=fuzz/json.dict)
case "$name" in
  options|progress|preferences|advert_preferences) seeds=(fuzz/seeds/$name) ;;
  language) seeds=(resources/language) ;;
  scene) seeds=(resources/scenes) ;;
  template) seeds=(resources/templates resources/things resources/particles) ;;
  camera_data) seeds=(resources/cinematic_data_json) ;;
  camera_text) seeds=(resources/cinematic_data); dict=() ;;
  material) seeds=(resources/materials) ;;
  stage) seeds=() ;;  # the shipped stage files, copied into the corpus below
  input_script|command_line|resource_path) seeds=(fuzz/seeds/$name); dict=() ;;
  *) echo "fuzz: unknown fuzzer $name" >&2; exit 2 ;;
esac
fuzz_dir=${PERISTALSIS_FUZZ_DIR:-build-sanitize}
corpus="$fuzz_dir/fuzz_corpus/$name"
findings=$fuzz_dir/fuzz_findings
mkdir -p "$corpus" "$findings"
if [ "$name" = stage ]; then
  grep -l '"stage"' resources/scenes/*.json | xargs -r cp -t "$corpus"
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
# The readers of the data folder write a file an input: in memory that is ten times quicker.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
exec "$bin" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$findings/${name}-" "${dict[@]}" "$@" "$corpus" "${seeds[@]}"
